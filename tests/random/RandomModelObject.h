// RandomModelObject: the random test's model object: the kit's, with a hook that runs at the start
// of every read the engine makes of it (GetIdentifiers, GetChildren), before the answer. A step of
// the test sets what the hook does: throw, or call back into the engine, as an application's
// model may.
#ifndef RandomModelObject_H
#define RandomModelObject_H

#include <functional>
#include <string>

#include "KitModelObject.h"

enum class RandomRead { Identifiers, Children };

class RandomModelObject : public KitModelObject {
 public:
  // The object's number in the model and the hook it calls (the model's, which outlives it).
  using ReadHook = std::function<void(int id, RandomRead read)>;
  RandomModelObject(int id, const std::string& name, const ReadHook& hook)
      : KitModelObject({name}), _id(id), _hook(hook) {}

  KelListValKelUnicodeString* GetIdentifiers() override;
  KelListValKelBaseUnknown_var* GetChildren() override;

 private:
  int _id;
  const ReadHook& _hook;
};
using RandomModelObject_var = KelVar<RandomModelObject>;

#endif
