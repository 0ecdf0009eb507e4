// KitElementOperations and KitContainerOperations: the navigation element and container
// operations, each doing nothing. A test extension inherits them next to its runtime base and
// defines only the operations it watches; the library's TIE templates call the most derived one.
//
//   class MyTestElement : public KelBaseUnknown, public KitElementOperations {
//     void Update() { ++updates; }   // the rest do nothing
//   };
#ifndef KitElementOperations_H
#define KitElementOperations_H

#include "KelVar.h"

class KelINavigContainer;
class KelNavigController;
class KelNavigInstance;

class KitElementOperations {
 public:
  void ProcessAfterSelect() {}
  void ProcessAfterExtSelect() {}
  void ProcessAfterAction() {}
  void ProcessAfterExpand() {}
  void ProcessAfterMethod() {}
  KelINavigContainer* GetFatherContainer() { return nullptr; }
  void Update() {}
  const KelNavigController* GetController() { return nullptr; }
  KelNavigInstance* GetAssociatedInstance() { return nullptr; }
  void Remove(int) {}
  void SetMarked(int) {}
  int GetMarked() { return 0; }
};

class KitContainerOperations : public KitElementOperations {
 public:
  void AddRoot(const KelBaseUnknown_var&) {}
  void RemoveRoot(const KelBaseUnknown_var&) {}
  void RemoveAllRoots() {}
  KelListValKelBaseUnknown_var* GetAllRoots() { return nullptr; }
  void SetController(const KelNavigController*) {}
  void UpdateAll() {}
};

#endif
