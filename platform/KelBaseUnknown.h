// KelBaseUnknown: the root class of every component object.
//
// A component is one main object plus the extensions the runtime attached to it, and the TIE
// objects that forward interfaces to those extensions. New objects start with one reference,
// owned by their creator. AddRef/Release on an extension forward to its main object, so a
// component lives while any pointer into it is held; a TIE has its own count and holds one
// reference on its implementation. The main object deletes its extensions, newest first, when
// it dies.
//
//   KelBaseUnknown* p = ...;                 // any pointer into a component
//   p->GetImpl(0);                           // the main object
//   p->GetImpl(1);                           // the object implementing the interface p stands for
//   KelINavigElement_var e(p);               // queries the interface (null when unanswered)
//
// Classes declare their identity with KEL_DECLARE_CLASS in the class body and
// KEL_IMPLEMENT_CLASS in the source file; that also routes their allocation through the runtime's
// pool (KelObjectPool), which counts live objects per class (KelLiveObjectClasses).
#ifndef KelBaseUnknown_H
#define KelBaseUnknown_H

#include <cstddef>
#include <cstdint>

#include "KelMetaClass.h"
#include "KelObjectPool.h"
#include "KelTypes.h"

class KelComponent;
struct KelResolution;
struct KelClassAnswer;
struct KelCallbackRecord;

extern const IID IID_KelBaseUnknown;

class KelBaseUnknown {
 public:
  KelBaseUnknown() = default;
  // A copy is a new object of its own: count 1, no extension, alive.
  KelBaseUnknown(const KelBaseUnknown&) : KelBaseUnknown() {}
  // Assigning keeps the object's own count and extensions, so a self-assignment changes nothing.
  KelBaseUnknown& operator=(const KelBaseUnknown&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
  // Reached directly (not through Release) only for objects deleted by their owner; their
  // extensions and callbacks still go with them. Inline: every part's destruction passes here.
  virtual ~KelBaseUnknown() {
    if (_role == MainObject && _link && !(_flags & Destroying)) DestroyComponent();
  }

  // Gives the interface pointer in *out with one reference; a negative result on failure.
  virtual HRESULT QueryInterface(const IID& iid, void** out);
  // Whether a query for `iid` would be answered, told without making a TIE or an extension.
  bool Answers(const IID& iid);
  // The object that answers `iid` on this component: the extension its binding names (made if
  // the component has none yet), else the main object; null when nothing answers. No TIE is made
  // and no count is added: the component owns what it gives.
  KelBaseUnknown* Answerer(const IID& iid);
  // One reference more or less on the component (on a TIE: on the TIE). Inline: every handle
  // copy pays them. A change that could be a misuse or a last release (a count of 0 or 1) goes
  // out of line, where checked builds stop a misuse.
  ULONG AddRef() {
    KelBaseUnknown* counted = Counted();
    if (counted->_refCount == 0) return counted->AddRefAtZero();
    return ++counted->_refCount;
  }
  ULONG Release() {
    KelBaseUnknown* counted = Counted();
    if (counted->_refCount > 1) return --counted->_refCount;
    return counted->ReleaseLast();
  }
  // 0: the main object of the component; 1: the object that implements the interface this
  // pointer stands for (the extension behind a TIE, or the object itself).
  virtual KelBaseUnknown* GetImpl(int level = 0);

  // The class of the object, its name, and whether it is of the class `name` or derives from it.
  virtual KelMetaClass* GetMetaObject() const;
  virtual const char* IsA() const;
  virtual int IsAKindOf(const char* name) const;

  // Nonzero when both pointers lead to the same component.
  int IsEqual(const KelBaseUnknown* other) const;
  // Nonzero once the component was marked dead (MarkNull).
  int IsNull() const;
  void MarkNull();

  // Class identity of KelBaseUnknown itself: its meta-class, name and class id; CreateItself makes none.
  static KelMetaClass* MetaObject();
  static const char* ClassName();
  static const CLSID& ClassId();
  static KelBaseUnknown* CreateItself() { return nullptr; }

  // Objects of the runtime live in the object pool, which counts them per class (KelLiveObjectClasses).
  static void* operator new(std::size_t size) { return KelObjectPool::AllocateObject(size, MetaObject()); }
  static void operator delete(void* object, std::size_t size) { KelObjectPool::FreeObject(object, size, MetaObject()); }

 private:
  friend class KelComponent;
  friend class KelTieSupport;
  friend class KelCallbackManager;

  enum Role : std::uint8_t { MainObject = 0, Extension = 1, Tie = 2 };
  // Destroying: the parts are dying; balanced reference changes are allowed meanwhile.
  // Subscribes: on the object itself (a KelEventSubscriber), it has callbacks registered, which
  // the callback manager keeps for it.
  enum Flags : std::uint8_t { Dead = 1, Destroying = 2, Subscribes = 4 };

  KelBaseUnknown* Main() const {
    // A main object is told by one test, an extension by two.
    if (_role == MainObject) return const_cast<KelBaseUnknown*>(this);
    if (_role == Extension) return static_cast<KelBaseUnknown*>(_link);
    const auto* implementation = static_cast<const KelBaseUnknown*>(_link);  // a TIE's: the main object or an extension
    return implementation->_role == Extension ? static_cast<KelBaseUnknown*>(implementation->_link)
                                              : const_cast<KelBaseUnknown*>(implementation);
  }
  // The object whose count a reference change moves: an extension's main object, else the object.
  KelBaseUnknown* Counted() { return _role == Extension ? static_cast<KelBaseUnknown*>(_link) : this; }
  ULONG AddRefAtZero();
  ULONG ReleaseLast();
  // The rest of a query that the usual way did not answer at once: the root interface, a creator
  // to call, a part to look for or to make; on the main object.
  HRESULT QueryAnswered(const KelClassAnswer& answer, void** out);
  // The rest of a query whose answer needs a new extension or TIE; on the main object.
  HRESULT QueryMakingParts(const KelResolution& resolution, void** out);
  // Makes the TIE `creator` gives over `implementation` and caches it on the component under
  // `boundInterface`: S_OK with it in *out (the caller's reference), E_FAIL when the creator declines.
  HRESULT MakeTie(KelBaseUnknown* (*creator)(KelBaseUnknown*), KelMetaClass* boundInterface,
                  KelBaseUnknown* implementation, void** out);
  // The component record of the object's main object; made when asked to create and there is none.
  KelComponent* Component(bool create) {
    KelBaseUnknown* main = Main();
    if (!main->_link && create) return main->NewComponentRecord();
    return static_cast<KelComponent*>(main->_link);
  }
  KelComponent* NewComponentRecord();
  // The main object's extension of class `extension`, made if there is none yet: S_OK with it in
  // `found`, E_NOINTERFACE when none may be made, E_FAIL when its making gave nothing.
  HRESULT ExtensionOf(const KelMetaClass* extension, KelBaseUnknown*& found);
  void DestroyComponent();

  // Main object: its component record (extensions, cached TIEs, published callbacks), or null.
  // Extension: its main object. TIE: its implementation.
  void* _link = nullptr;
  std::uint32_t _refCount = 1;
  Role _role = MainObject;
  std::uint8_t _flags = 0;
};

// Declares a class's identity and routes its allocation through the runtime's pool, which counts
// its live objects.
#define KEL_DECLARE_CLASS(Class)                                                                            \
 public:                                                                                                    \
  static KelMetaClass* MetaObject();                                                                        \
  static const char* ClassName();                                                                           \
  static const CLSID& ClassId();                                                                            \
  KelMetaClass* GetMetaObject() const override;                                                             \
  const char* IsA() const override;                                                                         \
  int IsAKindOf(const char* name) const override;                                                           \
  static void* operator new(std::size_t size) {                                                             \
    static_assert(alignof(Class) <= KelObjectPool::kAlignment, "pooled objects are aligned as new aligns"); \
    return KelObjectPool::AllocateObject(size, Class::MetaObject());                                        \
  }                                                                                                         \
  static void operator delete(void* object, std::size_t size) {                                             \
    KelObjectPool::FreeObject(object, size, Class::MetaObject());                                           \
  }

// Defines what KEL_DECLARE_CLASS declares; the meta-object is made on first use.
#define KEL_IMPLEMENT_CLASS(Class, Base, TypeOfClass, LateTypeName, ModuleName)                                 \
  KelMetaClass* Class::MetaObject() {                                                                           \
    static KelMetaClass* meta = [] {                                                                            \
      std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());                                         \
      KelMetaClass* made =                                                                                      \
          RetrieveMetaObject(#Class, TypeOfClass, Base::MetaObject(), LateTypeName, ModuleName, sizeof(Class)); \
      made->SetCreateItself(&Class::CreateItself);                                                              \
      return made;                                                                                              \
    }();                                                                                                        \
    return meta;                                                                                                \
  }                                                                                                             \
  const char* Class::ClassName() { return MetaObject()->GetName(); }                                            \
  const CLSID& Class::ClassId() { return MetaObject()->GetClassId(); }                                          \
  KelMetaClass* Class::GetMetaObject() const { return MetaObject(); }                                           \
  const char* Class::IsA() const { return ClassName(); }                                                        \
  int Class::IsAKindOf(const char* name) const { return MetaObject()->IsAKindOf(name); }

// Declares an interface's identity: its identifier is available before any meta-object exists.
// `Interface` names the class itself, where parentheses would not compile.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define KEL_DECLARE_INTERFACE(Interface)            \
 public:                                            \
  static const IID& ClassId();                      \
  static const char* ClassName();                   \
  static KelMetaClass* MetaObject();                \
  Interface() = default;                            \
  Interface(const Interface&) = default;            \
  Interface(Interface&&) = default;                 \
  Interface& operator=(const Interface&) = default; \
  Interface& operator=(Interface&&) = default;
// NOLINTEND(bugprone-macro-parentheses)

// Defines an interface's identity; `IdentifierSymbol` is its exported IID_ constant.
#define KEL_IMPLEMENT_INTERFACE(Interface, BaseInterface, IdentifierSymbol, ModuleName)                              \
  const IID& Interface::ClassId() { return IdentifierSymbol; }                                                       \
  KelMetaClass* Interface::MetaObject() {                                                                            \
    static KelMetaClass* meta = [] {                                                                                 \
      std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());                                              \
      KelMetaClass* made = InitMetaObjectItf(IdentifierSymbol, BaseInterface::MetaObject(), #Interface, ModuleName); \
      InitMetaObjectItfEpilog(made, ModuleName, IdentifierSymbol);                                                   \
      return made;                                                                                                   \
    }();                                                                                                             \
    return meta;                                                                                                     \
  }                                                                                                                  \
  const char* Interface::ClassName() { return MetaObject()->GetName(); }

#endif
