// The dictionary: which interfaces exist, which classes answer which interface, and which
// extension classes extend which classes.
//
//   Implementation binding: asking an object of class K for interface I is answered by a creator
//   function, which builds the interface pointer on an object of K (a TIE, or the object itself).
//   Extension binding: class C is extended by extension class E; a query on a component of class C
//   may then be answered by E's bindings, on an E created once per component.
//
//   KelFillDictionary::Register(MyExt::MetaObject(), KelIMyItf::MetaObject(),
//                               &KelSelfCreator<MyExt, KelIMyItf>, nullptr, KelBinding_Self);
//   KelFillDictionary::RegisterExtension("MyNodeClass", MyExt::MetaObject());
#ifndef KelDictionary_H
#define KelDictionary_H

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "KelMetaClass.h"
#include "KelTypes.h"

class KelBaseUnknown;

// Builds the interface pointer on `implementation`; a TIE creator returns a new TIE (count 1).
using KelInterfaceCreator = KelBaseUnknown* (*)(KelBaseUnknown* implementation);

// How a binding answers an interface: the object itself, a TIE made for it, or an extension of its class.
enum KelBindingKind {
  KelBinding_Self = 0,  // the creator returns the implementation itself, as the interface
  KelBinding_Tie = 1,   // the creator returns a new TIE; the component caches one per interface
};

// A creator for a binding where the implementation answers the interface itself, with one more
// reference.
template <class Implementation, class Interface>
KelBaseUnknown* KelSelfCreator(KelBaseUnknown* implementation) {
  return static_cast<Interface*>(static_cast<Implementation*>(implementation));
}

// The creator KelBindSelf registers. An object has one KelBaseUnknown, which every interface it
// derives from shares, so the answer is the implementation as given. Queries know this creator
// and answer without calling it.
KelBaseUnknown* KelItselfCreator(KelBaseUnknown* implementation);

class KelFillDictionary {
 public:
  // Makes an interface known under its identifier.
  static void Register(const IID& iid, KelMetaClass* interfaceMeta);
  // Binds `interfaceMeta` on objects of `implementationClass` to `creator` (kind: KelBindingKind).
  static void Register(KelMetaClass* implementationClass, KelMetaClass* interfaceMeta, KelInterfaceCreator creator,
                       const char* bindingName, int kind);
  // Binds the extension class to the class named `extendedClassName`.
  static void RegisterExtension(const char* extendedClassName, KelMetaClass* extensionMeta);
};

// Binds `Interface` on `Implementation` objects to the object itself.
template <class Implementation, class Interface>
void KelBindSelf() {
  static_assert(std::is_convertible<Implementation*, Interface*>::value &&
                    std::is_convertible<Implementation*, KelBaseUnknown*>::value,
                "the implementation is one object of the interface, with one KelBaseUnknown");
  KelFillDictionary::Register(Implementation::MetaObject(), Interface::MetaObject(), &KelItselfCreator, nullptr,
                              KelBinding_Self);
}

// What a query finds: how to make the answer, and which binding gave it (KelDictionary::Resolve).
struct KelResolution {
  KelInterfaceCreator creator = nullptr;  // null: the query is not answered
  int kind = KelBinding_Self;
  KelMetaClass* extension = nullptr;       // the extension class that answers, or null for the main object
  KelMetaClass* boundInterface = nullptr;  // the interface of the binding (the queried one or a derived one)
};

// Where an extension made with its component's block sits: the block's layout (its number; 0 for
// none), the extension's index in that layout and its distance from the component record. The
// same for every block of the layout (KelComponent::AtPlace).
struct KelBlockPlace {
  std::uint32_t layout = 0;
  std::int32_t fromRecord = 0;
  std::uint8_t index = 0;
};

// How a query goes with a resolution, told once when the class resolves it. Free marks an unused
// entry of a class's table.
enum class KelAnswerWay : std::uint8_t {
  Free = 0,
  Declines,  // nothing answers
  Root,      // the root interface: the main object answers it itself
  Itself,    // the implementation answers itself (KelItselfCreator)
  Tie,       // a TIE over the implementation, made once and cached by the component
  Creator,   // what the binding's creator gives
};

// One resolution as the main class keeps it (KelDictionary::Answer): the identifier asked, what
// the dictionary resolved, and where the answering extension was last found in a block, so that
// the next query on a block of that layout takes it without a look through the block's parts.
struct KelClassAnswer {
  std::uint64_t iidLow = 0;  // the identifier's two halves
  std::uint64_t iidHigh = 0;
  KelResolution resolution;
  mutable KelBlockPlace place;  // learnt by queries; a hint, checked against the block before use
  KelAnswerWay way = KelAnswerWay::Free;
};

// KelDictionary: the process-wide table of interfaces, implementations and extensions that QueryInterface
// reads.
class KelDictionary {
 public:
  // What a query finds: how to make the answer, and which binding gave it.
  using Resolution = KelResolution;

  // The process's dictionary, made on first use and kept until exit. Inline: every query asks.
  static KelDictionary& Get() {
    KelDictionary* made = _made.load(std::memory_order_acquire);
    return made ? *made : Make();
  }

  // How a component whose main object answers as `mainClass` answers `iid`. A resolution stays
  // where it is until the next registration, even as more are resolved.
  const Resolution& Resolve(KelMetaClass* mainClass, const IID& iid) { return Answer(mainClass, iid).resolution; }
  // The same, as the class keeps it. Each class keeps its resolutions in its own open-addressed
  // table (linear probing, a power of two long, at most a quarter full, so that a second probe is
  // rare), and a query that was resolved before costs one multiplication of the identifier and
  // two comparisons. Inline: every query asks.
  static const KelClassAnswer& Answer(KelMetaClass* mainClass, const IID& iid) {
    if (mainClass) {
      const IdentifierHalves asked = Halves(iid);
      const KelClassAnswer* entries = mainClass->_answers;
      for (std::size_t index = Mix(asked) >> mainClass->_answerShift; entries[index].way != KelAnswerWay::Free;
           index = (index + 1) & mainClass->_answerMask) {
        const KelClassAnswer& entry = entries[index];
        if (entry.iidLow == asked.low && entry.iidHigh == asked.high) return entry;
      }
    }
    return Get().AnswerFirstTime(mainClass, iid);
  }
  // Changes whenever a registration may change a resolution: a caller that keeps what it learnt
  // from resolutions keeps it while the generation stays.
  std::uint64_t Generation() const { return _generation; }

  // Registration, for KelFillDictionary: an interface by id, an implementation of one, an extension of a
  // class.
  void AddInterface(const IID& iid, KelMetaClass* interfaceMeta);
  void AddImplementation(KelMetaClass* implementationClass, KelMetaClass* interfaceMeta, KelInterfaceCreator creator,
                         int kind);
  void AddExtension(const char* extendedClassName, KelMetaClass* extensionMeta);
  // Called when a class's type or late type is set: an extension class with a late type other
  // than "KelNull" extends that class.
  void OnLateTypeKnown(KelMetaClass* meta);

  // The table of a class that has resolved nothing yet: two free entries, so that a probe ends at
  // once whatever the identifier's hash. Shared by every such class and never written.
  static KelClassAnswer* NoAnswers();

 private:
  struct Binding {
    KelMetaClass* interfaceMeta;
    KelInterfaceCreator creator;
    int kind;
  };
  struct IdentifierHalves {
    std::uint64_t low;
    std::uint64_t high;
  };
  static IdentifierHalves Halves(const IID& iid) {
    IdentifierHalves halves;
    std::memcpy(&halves, &iid, sizeof halves);
    return halves;
  }
  // A table's index is the product's upper bits, which depend on every bit of the identifier.
  static std::uint64_t Mix(IdentifierHalves iid) { return (iid.low ^ iid.high) * 0x9E3779B97F4A7C15ull; }
  static KelDictionary& Make();
  const KelClassAnswer& AnswerFirstTime(KelMetaClass* mainClass, const IID& iid);
  void ClearCache();
  const KelClassAnswer& Remember(KelMetaClass* mainClass, IdentifierHalves iid, const Resolution& resolution);
  void Grow(KelMetaClass* mainClass);
  static KelAnswerWay Way(IdentifierHalves iid, const Resolution& resolution);

  const Binding* FindBinding(KelMetaClass* cls, const IID& iid) const;
  Resolution Compute(KelMetaClass* mainClass, const IID& iid) const;

  std::unordered_map<KelMetaClass*, std::vector<Binding>> _implementations;
  std::unordered_map<std::string, std::vector<KelMetaClass*>> _extensions;
  // Every table the classes were given, the outgrown ones too: a resolution a caller holds stays
  // readable when its class's table grows.
  std::vector<std::unique_ptr<KelClassAnswer[]>> _tables;
  std::vector<KelMetaClass*> _answering;  // the classes that have a table of their own
  std::uint64_t _generation = 1;

  static std::atomic<KelDictionary*> _made;  // null until the first Get
};

#endif
