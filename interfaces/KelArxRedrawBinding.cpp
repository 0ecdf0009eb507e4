#include "KelArxRedrawBinding.h"

namespace {
// Constant-initialised, so they hold before any static object of the library is built.
KelArxRedrawBinding::Binder providedBinder = nullptr;
bool requested = false;
bool bound = false;

void BindWhenBothArrived() {
  if (bound || !requested || !providedBinder) return;
  bound = true;
  providedBinder();
}
}  // namespace

void KelArxRedrawBinding::Provide(Binder binder) {
  providedBinder = binder;
  BindWhenBothArrived();
}

void KelArxRedrawBinding::Request() {
  requested = true;
  BindWhenBothArrived();
}

bool KelArxRedrawBinding::IsBound() { return bound; }
