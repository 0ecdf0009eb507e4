/*
 * Raises a controller's fast-lookup counter in Start and lowers it in End, or in the destructor if
 * still started.
 */
#include "KelArxTransaction.h"

#include "KelINavigElement.h"
#include "KelNavigController.h"
#include "KelNavigControllerPrivateData.h"

KelArxTransaction::KelArxTransaction(KelINavigElement* element) {
  // Without an element or controller, _privateData stays null, which makes Start and End return
  // -1.
  if (!element) return;
  auto* controller = const_cast<KelNavigController*>(element->GetController());
  if (!controller) return;
  _privateData = KelNavigControllerPrivateData::GetPrivateDataFromController(controller);
  _controller = controller;
}

KelArxTransaction::~KelArxTransaction() {
  if (_privateData && _started) _privateData->DecrementFastLookupCounter();
  _privateData = nullptr;
}

int KelArxTransaction::Start() {
  if (!_privateData) return -1;
  // A repeated Start raises nothing, so one End balances it: from 0, two Starts both give 1 and
  // End gives 0.
  if (_started) return _privateData->GetFastLookupCounter();
  _started = true;
  return _privateData->IncrementFastLookupCounter();
}

int KelArxTransaction::End() {
  if (!_privateData) return -1;
  if (!_started) return _privateData->GetFastLookupCounter();
  _started = false;
  return _privateData->DecrementFastLookupCounter();
}
