// KelNodeInstanceHold: one count on a KelNavigInstance, given back on every way out of a scope.
// Node operations hold the instance of the node they work on across their calls into the model,
// which may take the node out of its view and let the controller give its count back.
//
//   KelNodeInstanceHold held(instance, KelNodeInstanceHold::Take);   // the caller's count
//   controller->AddElement(instance, node, 0);  held.Release();      // the registration keeps it
#ifndef KelNodeInstanceHold_H
#define KelNodeInstanceHold_H

#include <utility>

#include "KelNavigInstance.h"

class KelNodeInstanceHold {
 public:
  enum Kind { Take, AddOne };
  KelNodeInstanceHold() = default;
  // Take: holds the count the caller hands over; AddOne: takes a count of its own.
  KelNodeInstanceHold(KelNavigInstance* instance, Kind kind) : _instance(instance) {
    if (_instance && kind == AddOne) _instance->AddRef();
  }
  ~KelNodeInstanceHold() { Reset(); }
  KelNodeInstanceHold(KelNodeInstanceHold&& other) noexcept : _instance(std::exchange(other._instance, nullptr)) {}
  KelNodeInstanceHold& operator=(KelNodeInstanceHold&& other) noexcept {
    if (this != &other) {
      Reset();
      _instance = std::exchange(other._instance, nullptr);
    }
    return *this;
  }
  KelNodeInstanceHold(const KelNodeInstanceHold&) = delete;
  KelNodeInstanceHold& operator=(const KelNodeInstanceHold&) = delete;

  KelNavigInstance* Get() const { return _instance; }
  // The count passes to whoever keeps it now (a registration); nothing is given back.
  KelNavigInstance* Release() { return std::exchange(_instance, nullptr); }
  void Reset() {
    if (KelNavigInstance* held = std::exchange(_instance, nullptr)) held->Release();
  }

 private:
  KelNavigInstance* _instance = nullptr;
};

#endif
