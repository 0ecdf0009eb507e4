// KelNavigPathUpdateScope: opened by each entry point of a controller; only the outermost scope
// on a controller's private data invalidates node paths, so nested entry points do it once.
// Inline: every view callback and element removal opens one.
//
//   KelNavigPathUpdateScope scope(controller->GetPvtData());
//   if (scope.IsOutermost()) controller->GetPvtData()->NotifyAllPathsToUpdate();
#ifndef KelNavigPathUpdateScope_H
#define KelNavigPathUpdateScope_H

#include "KelNavigControllerPrivateData.h"

class KelNavigPathUpdateScope {
 public:
  // A null private data is a programming error (fatal).
  explicit KelNavigPathUpdateScope(KelNavigControllerPrivateData* controllerPrivateData)
      : _controllerPrivateData(controllerPrivateData) {
    if (!_controllerPrivateData) FailOnNullPrivateData();
    ++_controllerPrivateData->_pathUpdateDepth;
  }
  ~KelNavigPathUpdateScope() { --_controllerPrivateData->_pathUpdateDepth; }
  KelNavigPathUpdateScope(const KelNavigPathUpdateScope&) = delete;
  KelNavigPathUpdateScope& operator=(const KelNavigPathUpdateScope&) = delete;
  bool IsOutermost() const { return _controllerPrivateData->_pathUpdateDepth == 1; }

 private:
  [[noreturn]] static void FailOnNullPrivateData();

  KelNavigControllerPrivateData* _controllerPrivateData;
};

#endif
