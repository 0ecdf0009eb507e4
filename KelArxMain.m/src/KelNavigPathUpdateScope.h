// KelNavigPathUpdateScope: opened by each entry point of a controller; only the outermost scope
// on a controller's private data invalidates node paths, so nested entry points do it once.
//
//   KelNavigPathUpdateScope scope(controller->GetPvtData());
//   if (scope.IsOutermost()) controller->GetPvtData()->NotifyAllPathsToUpdate();
#ifndef KelNavigPathUpdateScope_H
#define KelNavigPathUpdateScope_H

class KelNavigControllerPrivateData;

class KelNavigPathUpdateScope {
 public:
  // A null private data is a programming error (fatal).
  explicit KelNavigPathUpdateScope(KelNavigControllerPrivateData* controllerPrivateData);
  ~KelNavigPathUpdateScope();
  KelNavigPathUpdateScope(const KelNavigPathUpdateScope&) = delete;
  KelNavigPathUpdateScope& operator=(const KelNavigPathUpdateScope&) = delete;
  bool IsOutermost() const;

 private:
  KelNavigControllerPrivateData* _controllerPrivateData;
};

#endif
