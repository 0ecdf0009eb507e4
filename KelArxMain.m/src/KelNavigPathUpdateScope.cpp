/*
 * Keeps the fatal report out of line, leaving the inline constructor a test and a call.
 */
#include "KelNavigPathUpdateScope.h"

#include "KelErrorReport.h"

void KelNavigPathUpdateScope::FailOnNullPrivateData() {
  KelFatalErrorSimple("_controllerPrivateData", "KelArxMain.m/src/KelNavigPathUpdateScope", __LINE__);
}
