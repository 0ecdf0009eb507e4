// KelComponent: what the runtime keeps for one main object: its extensions (in creation order),
// the TIEs it caches (one per interface) and the callbacks it publishes. Internal to the runtime.
// The first parts live inside the record, so a usual component (a node's or a link's: two
// extensions and the TIEs in use at once) costs one pooled block for them all; only parts beyond
// those go to the heap, and that memory is given back once they are gone, so a short-lived TIE
// leaves nothing behind.
#ifndef KelComponent_H
#define KelComponent_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "KelBaseUnknown.h"
#include "KelObjectPool.h"

struct KelCallbackRecord;

class KelComponent {
 public:
  static void* operator new(std::size_t size) { return KelObjectPool::Allocate(size); }
  static void operator delete(void* record, std::size_t size) { KelObjectPool::Free(record, size); }

  struct Part {
    const void* key;  // extension: its meta-class; TIE: the interface meta-class it answers
    KelBaseUnknown* object;
    bool isTie;
  };

  // Inline: every query that an extension or a TIE answers looks here.
  KelBaseUnknown* FindExtension(const KelMetaClass* extensionMeta) const { return Find(Packed(extensionMeta, false)); }
  KelBaseUnknown* FindTie(const KelMetaClass* interfaceMeta) const { return Find(Packed(interfaceMeta, true)); }
  void Add(const void* key, KelBaseUnknown* object, bool isTie);
  void ForgetTie(const KelBaseUnknown* tie);
  // Takes the newest part out, or gives false when there is none.
  bool PopNewest(Part& part);

  // The callbacks this component publishes, oldest first; kept by the callback manager.
  KelCallbackRecord* firstCallback = nullptr;
  KelCallbackRecord* lastCallback = nullptr;

 private:
  // A part as stored: the key's lowest bit (keys are meta-class addresses, never odd) tells a TIE.
  struct Slot {
    std::uintptr_t keyAndKind;
    KelBaseUnknown* object;
  };
  // A node's or a link's component: two extensions and the two TIEs a children update holds at
  // once. Each slot more would cost 16 bytes on every component for good.
  static constexpr std::size_t kInlineParts = 4;
  static std::uintptr_t Packed(const void* key, bool isTie) {
    return reinterpret_cast<std::uintptr_t>(key) | (isTie ? 1u : 0u);
  }
  std::size_t Count() const { return _inlineCount + (_moreParts ? _moreParts->size() : 0); }
  Slot& At(std::size_t index) {
    return index < kInlineParts ? _inlineParts[index] : (*_moreParts)[index - kInlineParts];
  }
  const Slot& At(std::size_t index) const {
    return index < kInlineParts ? _inlineParts[index] : (*_moreParts)[index - kInlineParts];
  }
  void EraseAt(std::size_t index);
  KelBaseUnknown* Find(std::uintptr_t keyAndKind) const {
    for (std::uint32_t i = 0; i < _inlineCount; ++i)
      if (_inlineParts[i].keyAndKind == keyAndKind) return _inlineParts[i].object;
    return _moreParts ? FindBeyondInline(keyAndKind) : nullptr;
  }
  KelBaseUnknown* FindBeyondInline(std::uintptr_t keyAndKind) const;

  Slot _inlineParts[kInlineParts] = {};
  std::uint32_t _inlineCount = 0;
  std::unique_ptr<std::vector<Slot>> _moreParts;  // beyond the inline ones, in order; null when none
};

#endif
