// What one main class answers, learnt once and kept while the dictionary's resolutions stay. The
// children of one father are mostly of one class, so an operation over them asks the dictionary
// once rather than once per child:
//
//   KelArxLastClass nodeClass;
//   const unsigned answers = nodeClass.Of(main->GetMetaObject(), [](KelMetaClass* c) { return ...; });
#ifndef KelArxLastClass_H
#define KelArxLastClass_H

#include <cstdint>

#include "KelDictionary.h"

class KelArxLastClass {
 public:
  // The answers `learn(mainClass)` gives, asked again only for another class or after a
  // registration.
  template <class Learn>
  unsigned Of(KelMetaClass* mainClass, Learn&& learn) {
    // Read before learning: a registration made meanwhile makes the next call learn again.
    const std::uint64_t generation = KelDictionary::Get().Generation();
    if (mainClass != _class || generation != _generation) {
      _answers = learn(mainClass);
      _class = mainClass;
      _generation = generation;
    }
    return _answers;
  }

 private:
  KelMetaClass* _class = nullptr;
  std::uint64_t _generation = 0;
  unsigned _answers = 0;
};

#endif
