/*
 * Decides how objects of a class answer a request for an interface, and remembers the decision per
 * class. Registrations fill two maps, bindings by class and extensions by extended class name, and
 * empty the remembered answers. AnswerFirstTime has Compute search those maps, then Remember
 * stores the outcome, refusals included, in a hash table hung on the meta-class.
 */
#include "KelDictionary.h"

#include <algorithm>
#include <cstring>

#include "KelBaseUnknown.h"

namespace {
// Climbs from the bound interface to its bases, so one binding for a derived interface also
// answers the identifiers of the interfaces it derives from.
bool Answers(const KelMetaClass* boundInterface, const IID& iid) {
  for (const KelMetaClass* m = boundInterface; m; m = m->GetMetaObjectOfBaseClass())
    if (m->GetClassId() == iid) return true;
  return false;
}
}  // namespace

void KelFillDictionary::Register(const IID& iid, KelMetaClass* interfaceMeta) {
  KelDictionary::Get().AddInterface(iid, interfaceMeta);
}

void KelFillDictionary::Register(KelMetaClass* implementationClass, KelMetaClass* interfaceMeta,
                                 KelInterfaceCreator creator, const char* bindingName, int kind) {
  (void)bindingName;  // bindings are found by class and interface, never by name
  KelDictionary::Get().AddImplementation(implementationClass, interfaceMeta, creator, kind);
}

void KelFillDictionary::RegisterExtension(const char* extendedClassName, KelMetaClass* extensionMeta) {
  KelDictionary::Get().AddExtension(extendedClassName, extensionMeta);
}

std::atomic<KelDictionary*> KelDictionary::_made{nullptr};

KelDictionary& KelDictionary::Make() {
  static KelDictionary* dictionary = new KelDictionary;  // lives until the process ends
  // Stored only once construction is complete; the release order lets a thread that acquires the
  // pointer see a finished dictionary.
  _made.store(dictionary, std::memory_order_release);
  return *dictionary;
}

void KelDictionary::AddInterface(const IID& iid, KelMetaClass* interfaceMeta) {
  InitMetaObjectItfEpilog(interfaceMeta, interfaceMeta ? interfaceMeta->GetModuleName() : "", iid);
  ClearCache();
}

void KelDictionary::AddImplementation(KelMetaClass* implementationClass, KelMetaClass* interfaceMeta,
                                      KelInterfaceCreator creator, int kind) {
  // With null creators refused here, a Resolution without a creator can only mean that no binding
  // was found; Way relies on this.
  if (!implementationClass || !interfaceMeta || !creator) return;
  std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());
  std::vector<Binding>& bindings = _implementations[implementationClass];
  auto same = std::find_if(bindings.begin(), bindings.end(),
                           [&](const Binding& b) { return b.interfaceMeta == interfaceMeta; });
  // Binding the same interface again replaces the entry where it stands, so its rank in
  // FindBinding's search does not change.
  if (same != bindings.end())
    *same = Binding{interfaceMeta, creator, kind};
  else
    bindings.push_back(Binding{interfaceMeta, creator, kind});
  ClearCache();
}

void KelDictionary::AddExtension(const char* extendedClassName, KelMetaClass* extensionMeta) {
  if (!extendedClassName || !*extendedClassName || !extensionMeta) return;
  std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());
  std::vector<KelMetaClass*>& extensions = _extensions[extendedClassName];
  if (std::find(extensions.begin(), extensions.end(), extensionMeta) == extensions.end())
    extensions.push_back(extensionMeta);
  // Without this, a refusal remembered earlier would go on hiding the new extension.
  ClearCache();
}

void KelDictionary::OnLateTypeKnown(KelMetaClass* meta) {
  const int type = meta->GetTypeOfClass();
  if (type != KelTypeOfClass_DataExtension && type != KelTypeOfClass_CodeExtension) return;
  // "KelNull" stands for no extended class.
  if (std::strcmp(meta->GetLateTypeName(), "KelNull") == 0) return;
  AddExtension(meta->GetLateTypeName(), meta);
}

// Gives the first match in registration order, so of two bindings whose interfaces both derive
// from the one asked for, the earlier wins.
const KelDictionary::Binding* KelDictionary::FindBinding(KelMetaClass* cls, const IID& iid) const {
  auto found = _implementations.find(cls);
  if (found == _implementations.end()) return nullptr;
  for (const Binding& b : found->second)
    if (Answers(b.interfaceMeta, iid)) return &b;
  return nullptr;
}

KelDictionary::Resolution KelDictionary::Compute(KelMetaClass* mainClass, const IID& iid) const {
  // Every interface derives from the root one, which the main object answers itself: no binding
  // stands for it.
  if (iid == IID_KelBaseUnknown) return Resolution{};
  // The main object's own classes first, then, class by class, the extensions bound to them.
  for (KelMetaClass* cls = mainClass; cls; cls = cls->GetMetaObjectOfBaseClass()) {
    if (const Binding* b = FindBinding(cls, iid)) return Resolution{b->creator, b->kind, nullptr, b->interfaceMeta};
    auto extensions = _extensions.find(cls->GetName());
    if (extensions == _extensions.end()) continue;
    // The extension's own bases are searched too, but the resolution names the registered
    // extension, not the base that held the binding. As this runs before the next class up, an
    // extension of a derived class wins over a binding of its base class.
    for (KelMetaClass* extension : extensions->second)
      for (KelMetaClass* e = extension; e; e = e->GetMetaObjectOfBaseClass())
        if (const Binding* b = FindBinding(e, iid)) return Resolution{b->creator, b->kind, extension, b->interfaceMeta};
  }
  return Resolution{};
}

// Its address also serves as a mark: Way compares creators with it to recognise objects that
// implement the interface themselves.
KelBaseUnknown* KelItselfCreator(KelBaseUnknown* implementation) { return implementation; }

KelAnswerWay KelDictionary::Way(IdentifierHalves iid, const Resolution& resolution) {
  if (!resolution.creator) {
    const IdentifierHalves root = Halves(IID_KelBaseUnknown);
    return iid.low == root.low && iid.high == root.high ? KelAnswerWay::Root : KelAnswerWay::Declines;
  }
  // The kind is tested before the creator, so a TIE binding stays a TIE whatever its creator.
  if (resolution.kind == KelBinding_Tie) return KelAnswerWay::Tie;
  return resolution.creator == &KelItselfCreator ? KelAnswerWay::Itself : KelAnswerWay::Creator;
}

// The shared table of classes that have remembered nothing. Remember moves a class off it before
// writing, so its entries stay free.
KelClassAnswer* KelDictionary::NoAnswers() {
  static KelClassAnswer none[2];
  return none;
}

// Tables are emptied but kept for reuse. The new generation makes KelComponent::Layout build fresh
// layouts instead of reusing those from older bindings.
void KelDictionary::ClearCache() {
  for (KelMetaClass* cls : _answering) {
    std::fill(cls->_answers, cls->_answers + cls->_answerMask + 1, KelClassAnswer{});
    cls->_answersUsed = 0;
  }
  ++_generation;
}

void KelDictionary::Grow(KelMetaClass* mainClass) {
  const KelClassAnswer* old = mainClass->_answers;
  const std::size_t oldLength = mainClass->_answersUsed ? mainClass->_answerMask + 1 : 0;
  const std::size_t length = std::max<std::size_t>(16, 2 * (mainClass->_answerMask + 1));
  // The old table stays owned by _tables, so the entries copied below, and references given out
  // earlier, remain readable.
  _tables.push_back(std::make_unique<KelClassAnswer[]>(length));
  if (old == NoAnswers()) _answering.push_back(mainClass);
  mainClass->_answers = _tables.back().get();
  mainClass->_answerMask = length - 1;
  // Leaves as many top bits of the hash as the table needs: length 16 halves four times, giving
  // shift 60 and indexes 0 to 15.
  std::uint8_t shift = 64;
  for (std::size_t n = length; n > 1; n /= 2) --shift;
  mainClass->_answerShift = shift;
  mainClass->_answersUsed = 0;
  for (std::size_t i = 0; i < oldLength; ++i)
    if (old[i].way != KelAnswerWay::Free)
      Remember(mainClass, IdentifierHalves{old[i].iidLow, old[i].iidHigh}, old[i].resolution);
}

const KelClassAnswer& KelDictionary::Remember(KelMetaClass* mainClass, IdentifierHalves iid,
                                              const Resolution& resolution) {
  // Keeps tables at most a quarter full: with 16 entries the fifth answer gives 4 * 5 > 16 and
  // doubles the table. A free entry therefore always exists, which ends the probing below. No
  // search is made for an existing entry, so the identifier must not be in the table yet.
  if (mainClass->_answers == NoAnswers() || 4 * (mainClass->_answersUsed + 1) > mainClass->_answerMask + 1)
    Grow(mainClass);
  KelClassAnswer* entries = mainClass->_answers;
  std::size_t index = Mix(iid) >> mainClass->_answerShift;
  while (entries[index].way != KelAnswerWay::Free) index = (index + 1) & mainClass->_answerMask;
  ++mainClass->_answersUsed;
  KelClassAnswer& entry = entries[index];
  entry.iidLow = iid.low;
  entry.iidHigh = iid.high;
  entry.resolution = resolution;
  // The place starts unknown, also for answers moved by Grow, and has to be learnt again.
  entry.place = KelBlockPlace{};
  entry.way = Way(iid, resolution);
  return entry;
}

// The reference points into the class's table, so a later ClearCache resets the entry behind it.
const KelClassAnswer& KelDictionary::AnswerFirstTime(KelMetaClass* mainClass, const IID& iid) {
  if (!mainClass) {
    // An object without a class answers the root interface only.
    static const KelClassAnswer root = [] {
      KelClassAnswer answer;
      answer.way = KelAnswerWay::Root;
      return answer;
    }();
    static const KelClassAnswer unanswered = [] {
      KelClassAnswer answer;
      answer.way = KelAnswerWay::Declines;
      return answer;
    }();
    return iid == IID_KelBaseUnknown ? root : unanswered;
  }
  return Remember(mainClass, Halves(iid), Compute(mainClass, iid));
}
