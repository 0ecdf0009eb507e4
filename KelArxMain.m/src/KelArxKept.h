// KelArxKept: puts a value back on every way out of a scope, an error included. The tree's code
// sets some values for the length of a call into code it does not control (the controller's
// depth, an element's marked flag, the update type, the controller in lock for redraw): the
// application's code may throw, and the value must not stay changed.
//
//   const KelArxKept depth(controller.GetDepth(), [&controller](int kept) { controller.SetDepth(kept); });
//   element->Update();              // may change the depth, or throw: the depth is put back
//
//   const KelArxKept type = KelArxKeptVariable(KelNavigControllerUpdateType, int{KelNavigVisualUpdate});
//
// The put-back function is called once, from the destructor; what it touches must outlive the
// scope (declare the handle that holds it before the scope).
#ifndef KelArxKept_H
#define KelArxKept_H

#include <utility>

template <class Value, class PutBack>
class KelArxKept {
 public:
  KelArxKept(Value kept, PutBack putBack) : _kept(std::move(kept)), _putBack(std::move(putBack)) {}
  ~KelArxKept() { _putBack(_kept); }
  KelArxKept(const KelArxKept&) = delete;
  KelArxKept& operator=(const KelArxKept&) = delete;

  const Value& Kept() const { return _kept; }

 private:
  Value _kept;
  PutBack _putBack;
};

// Sets `variable` to `value` for the length of the scope and puts its earlier value back after.
template <class Value>
auto KelArxKeptVariable(Value& variable, Value value) {
  Value earlier = std::exchange(variable, std::move(value));
  auto putBack = [&variable](const Value& kept) { variable = kept; };
  return KelArxKept<Value, decltype(putBack)>(std::move(earlier), putBack);
}

#endif
