#include "KelNavigPathUpdateScope.h"

#include "KelErrorReport.h"
#include "KelNavigControllerPrivateData.h"

KelNavigPathUpdateScope::KelNavigPathUpdateScope(KelNavigControllerPrivateData* controllerPrivateData)
    : _controllerPrivateData(controllerPrivateData) {
  if (!_controllerPrivateData)
    KelFatalErrorSimple("_controllerPrivateData", "KelArxMain.m/src/KelNavigPathUpdateScope", __LINE__);
  ++_controllerPrivateData->_pathUpdateDepth;
}

KelNavigPathUpdateScope::~KelNavigPathUpdateScope() {
  if (_controllerPrivateData) --_controllerPrivateData->_pathUpdateDepth;
  _controllerPrivateData = nullptr;
}

bool KelNavigPathUpdateScope::IsOutermost() const {
  return _controllerPrivateData && _controllerPrivateData->_pathUpdateDepth == 1;
}
