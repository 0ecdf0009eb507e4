// KelNavigSONotification: sent by a controller to its parent command when it is attached to a
// highlighted or preselected object set; it carries the set.
#ifndef KelNavigSONotification_H
#define KelNavigSONotification_H

#include "KelNotification.h"

class KelNavigSONotification : public KelNotification {
  KEL_DECLARE_CLASS(KelNavigSONotification)
 public:
  // A notification that carries the selection set the tree is bound to (not owned); the set.
  explicit KelNavigSONotification(void* set) : KelNotification(0), _XSO(set) {}
  KelNavigSONotification(const KelNavigSONotification&) = default;
  KelNavigSONotification& operator=(const KelNavigSONotification&) = default;
  ~KelNavigSONotification() override { _XSO = nullptr; }
  void* GetXSO() const { return _XSO; }
  void PutXSO(void* set) { _XSO = set; }

 private:
  void* _XSO;  // NOLINT(bugprone-reserved-identifier): a documented name
};

#endif
