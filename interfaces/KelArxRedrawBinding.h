// KelArxRedrawBinding: the module's last registration binds KelIRedrawEvent to the redraw object,
// which lives in a layer above the interfaces. That layer hands its binder over here when the
// library is loaded; whichever comes second, the module's request or the hand-over, runs it, so
// the order in which the library's static objects are built does not matter.
//
//   KelArxRedrawBinding::Provide(&BindRedrawObject);   // the redraw layer, at load
//   KelArxRedrawBinding::Request();                    // the module's registration table
#ifndef KelArxRedrawBinding_H
#define KelArxRedrawBinding_H

class KelArxRedrawBinding {
 public:
  using Binder = void (*)();
  static void Provide(Binder binder);
  static void Request();
  // True once the binder ran.
  static bool IsBound();
};

#endif
