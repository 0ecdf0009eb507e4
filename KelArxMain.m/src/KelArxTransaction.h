// KelArxTransaction: a bracket that client code opens around a batch of navigation work; while
// one is started on a controller, the expanded-node memory uses its fast lookup.
//
//   KelArxTransaction transaction(element);
//   transaction.Start();
//   ... rebuild the tree ...
//   transaction.End();        // or let the destructor close it
#ifndef KelArxTransaction_H
#define KelArxTransaction_H

#include "KelVar.h"

class KelINavigElement;
class KelNavigControllerPrivateData;

class KelArxTransaction {
 public:
  // Opens a transaction on the element's controller (when it has one) and closes it when it goes.
  explicit KelArxTransaction(KelINavigElement* element);
  KelArxTransaction(const KelArxTransaction& other) = default;
  KelArxTransaction& operator=(const KelArxTransaction& other) = default;
  ~KelArxTransaction();
  // The fast-lookup counter after opening (unchanged when already open); -1 without controller.
  int Start();
  // The counter after closing (unchanged when not open); -1 without controller.
  int End();

 private:
  KelNavigControllerPrivateData* _privateData = nullptr;
  KelBaseUnknown_var _controller;
  bool _started = false;
};

#endif
