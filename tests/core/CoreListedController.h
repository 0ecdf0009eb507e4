// A controller without container or father command, holding the count of each instance it lists.
#ifndef CoreListedController_H
#define CoreListedController_H

#include "KelNavigController.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KitModelObject.h"

// The wrapper owns the reference made with the controller, and Destroy gives it back. A test can
// call Destroy early: the pointer is then null and the destructor's call does nothing more, but
// List and Data may no longer be used. Copying is barred, since two wrappers would release one
// controller twice.
class ListedController {
 public:
  ListedController() : _controller(new KelNavigController(KelINavigContainer_var(), nullptr)) {}
  ~ListedController() { Destroy(); }
  ListedController(const ListedController&) = delete;
  ListedController& operator=(const ListedController&) = delete;
  KelNavigInstance* List(const KitModelObject_var& model) {
    auto* instance = new KelNavigInstance(KelBaseUnknown_var(model), nullptr);
    _controller->GetInstancesList()->Insert(instance, nullptr);
    return instance;
  }
  KelNavigControllerPrivateData* Data() { return _controller->GetPvtData(); }
  void Destroy() {
    if (_controller) _controller->Release();
    _controller = nullptr;
  }

 private:
  KelNavigController* _controller;
};

#endif
