// ViewTestElement: stands in for the application's node extension: answers KelINavigElement on
// the nodes of the class it is bound to, and writes down the SetMarked calls it receives.
#ifndef ViewTestElement_H
#define ViewTestElement_H

#include <vector>

#include "KelINavigElement.h"
#include "KitElementOperations.h"

class ViewTestElement : public KelBaseUnknown, public KitElementOperations {
  KEL_DECLARE_CLASS(ViewTestElement)
 public:
  static KelBaseUnknown* CreateItself() { return new ViewTestElement; }
  // Binds the element to nodes of class `nodeClass`.
  static void BindTo(const char* nodeClass);

  void SetMarked(int flag) { marks.push_back(flag); }
  int GetMarked() { return marks.empty() ? 0 : marks.back(); }

  std::vector<int> marks;
};

#endif
