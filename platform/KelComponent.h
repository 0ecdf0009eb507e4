// KelComponent: what the runtime keeps for one main object: its extensions (in creation order),
// the TIEs it caches (one per interface) and the callbacks it publishes. Internal to the runtime.
// The parts live in one array from the pool, made with the first part, doubled as it fills and
// given back once the last part is gone, so a short-lived TIE leaves nothing behind and a view's
// node or link, whose own extensions are in its block, keeps no array at all: the record is 32
// bytes.
//
// A view's node or link is made in one block (MakeBlock): its main object, its record, then the
// extensions its class's layout (Layout) lists, each constructed in place. The layout is shared
// by every component of the class, so those extensions take no part slot; the slots keep the
// TIEs and any extension made later. Deleting the main object gives back the whole block
// (FreeBlock); the extensions in it die with the others, newest first, without being freed.
//
//   const KelComponentLayout* layout = KelComponent::Layout(nodeClass, sizeof(MyMain), {&IID_MyView, &IID_Other});
//   KelBaseUnknown* node = KelComponent::MakeBlock(layout, [](void* at, void* cls) { ... }, nodeClass);
#ifndef KelComponent_H
#define KelComponent_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <vector>

#include "KelBaseUnknown.h"
#include "KelDictionary.h"
#include "KelObjectPool.h"

struct KelCallbackRecord;
struct KelComponentLayout;

class KelComponent {
 public:
  static void* operator new(std::size_t size) { return KelObjectPool::Allocate(size); }
  static void operator delete(void* record, std::size_t size) { KelObjectPool::Free(record, size); }

  // An empty record; it owns its parts array, so it is not copied.
  KelComponent() = default;
  KelComponent(const KelComponent&) = delete;
  KelComponent& operator=(const KelComponent&) = delete;
  // Inline: a record mostly has no array left when it goes.
  ~KelComponent() {
    if (_parts) FreeParts();
  }

  struct Part {
    const void* key;  // extension: its meta-class; TIE: the interface meta-class it answers
    KelBaseUnknown* object;
    bool isTie;
    bool inBlock = false;  // an extension made in its main object's block: destroyed, not freed
  };

  // Inline: every query that an extension or a TIE answers looks here.
  KelBaseUnknown* FindExtension(const KelMetaClass* extensionMeta) const {
    if (_blockParts) {
      const BlockKey* keys = blockKeys[_layout - 1];
      for (std::size_t i = 0; i < _blockParts; ++i)
        if (keys[i].meta == extensionMeta) return BlockPart(keys[i]);
    }
    return Find(Packed(extensionMeta, false));
  }
  // The extension at `place`, when this record is in a block of that layout and the extension is
  // still alive; else null. Inline: a query that learnt the place takes its extension so.
  KelBaseUnknown* AtPlace(const KelBlockPlace& place) const {
    if (_layout != place.layout || place.index >= _blockParts) return nullptr;
    return reinterpret_cast<KelBaseUnknown*>(reinterpret_cast<char*>(const_cast<KelComponent*>(this)) +
                                             place.fromRecord);
  }
  // FindExtension that also tells, in `place`, where an extension made with the block sits (left
  // as it was for any other).
  KelBaseUnknown* FindExtension(const KelMetaClass* extensionMeta, KelBlockPlace& place) const;
  KelBaseUnknown* FindTie(const KelMetaClass* interfaceMeta) const { return Find(Packed(interfaceMeta, true)); }
  void Add(const void* key, KelBaseUnknown* object, bool isTie);
  void ForgetTie(const KelBaseUnknown* tie);
  // Takes the newest part out, or gives false when there is none. Inline: a block's teardown
  // takes its extensions so, one by one.
  bool PopNewest(Part& part) {
    // The extensions made with the block are older than any other part.
    if (_partCount != 0) return PopNewestSlot(part);
    if (_blockParts == 0) return false;
    --_blockParts;
    const BlockKey& key = blockKeys[_layout - 1][_blockParts];
    part = Part{key.meta, BlockPart(key), false, true};
    return true;
  }
  // Ends an extension the record gave back (PopNewest): one made in the block is destroyed in
  // place, any other deleted.
  static void DeleteExtension(const Part& part) {
    if (!part.inBlock) {
      delete part.object;
      return;
    }
    // The key of a part made in a block is the placeable class's own meta-class, which counted it.
    static_cast<KelMetaClass*>(const_cast<void*>(part.key))->CountDestroyed();
    part.object->~KelBaseUnknown();
  }
  // Ends a record once its parts are gone; one in a block stays until the block goes (FreeBlock).
  static void Discard(KelComponent* record) {
    if (!record->_layout) delete record;
  }

  // An extension class that blocks may hold: its objects are constructed in place by `place`.
  using PlaceFunction = KelBaseUnknown* (*)(void* at);
  static void RegisterPlaceable(KelMetaClass* extensionMeta, std::size_t size, std::size_t alignment,
                                PlaceFunction place);
  // The layout of the blocks of components whose main object (`mainBytes` long) stands for
  // `standsFor`: the main object, the record, then the extensions answering `interfaces` on that
  // class whose classes are placeable, in that order, as the dictionary binds the class at the
  // call. Made on the first call for the class and kept for the process; made again after a
  // registration in the dictionary (KelDictionary::Generation). Callers that make many
  // components keep the layout while the generation stays, rather than ask again: the look-up
  // hashes.
  static const KelComponentLayout* Layout(KelMetaClass* standsFor, std::size_t mainBytes,
                                          std::initializer_list<const IID*> interfaces);
  // Makes a component in one block: `placeMain(at, context)` constructs the main object at the
  // block's start (counting it for its class), then the record and the layout's extensions are
  // made, each counted for its class. Gives the main object, with its one reference.
  using PlaceMainFunction = KelBaseUnknown* (*)(void* at, void* context);
  static KelBaseUnknown* MakeBlock(const KelComponentLayout* layout, PlaceMainFunction placeMain, void* context);
  // MakeBlock in two steps, for a caller that makes many blocks of one layout and constructs the
  // main object itself: the block's size (to allocate from the pool), then, with the main object
  // constructed and counted at the block's start, the record and the extensions. Should an
  // extension's making throw, the main object is released, which gives back the block.
  static std::size_t BlockBytes(const KelComponentLayout* layout);
  static KelBaseUnknown* PlaceParts(const KelComponentLayout* layout, KelBaseUnknown* main);
  // For the operator delete of a block's main object (`mainBytes` long, its object already
  // destroyed): ends the record and gives back the block. Inline: a block's size is known from
  // its layout's number, with no look-up.
  static void FreeBlock(void* main, std::size_t mainBytes) noexcept {
    auto* record = reinterpret_cast<KelComponent*>(static_cast<char*>(main) + RecordOffset(mainBytes));
    const std::size_t bytes = blockBytes[record->_layout - 1];
    record->~KelComponent();
    KelObjectPool::Free(main, bytes);
  }

  // What a block's layout tells of each of its extensions: the class, and where its object is from
  // the record.
  struct BlockKey {
    const KelMetaClass* meta;
    std::ptrdiff_t fromRecord;
  };

  // The callbacks this component publishes, oldest first; kept by the callback manager.
  KelCallbackRecord* firstCallback = nullptr;
  KelCallbackRecord* lastCallback = nullptr;

 private:
  // A part as stored: the key's lowest bit (keys are meta-class addresses, never odd) tells a TIE.
  struct Slot {
    std::uintptr_t keyAndKind;
    KelBaseUnknown* object;
  };
  // Each part has its own key (it is added only when a look-up for the key found none), so a
  // component holds at most one part per extension class and interface.
  static constexpr std::size_t kMostSlotParts = UINT16_MAX;
  static std::uintptr_t Packed(const void* key, bool isTie) {
    return reinterpret_cast<std::uintptr_t>(key) | (isTie ? 1u : 0u);
  }
  std::size_t Capacity() const { return _parts ? std::size_t{1} << _capacityLog : 0; }
  void EraseAt(std::size_t index);
  KelBaseUnknown* Find(std::uintptr_t keyAndKind) const {
    for (std::size_t i = 0; i < _partCount; ++i)
      if (_parts[i].keyAndKind == keyAndKind) return _parts[i].object;
    return nullptr;
  }
  // Moves the parts to an array of twice the room (one slot for the first part).
  void Grow();
  void FreeParts();
  bool PopNewestSlot(Part& part);
  // What FindExtension reads of each block layout, by layout number less one; set whenever a
  // layout is added.
  static const BlockKey* const* blockKeys;
  // Each block layout's size in bytes, by layout number less one; set whenever a layout is added.
  static const std::size_t* blockBytes;
  // Where a block's record starts after its main object of `mainBytes`.
  static constexpr std::size_t RecordOffset(std::size_t mainBytes) {
    return (mainBytes + alignof(KelComponent) - 1) / alignof(KelComponent) * alignof(KelComponent);
  }
  // The extension of the block this record is in that `key` tells of.
  KelBaseUnknown* BlockPart(const BlockKey& key) const {
    return reinterpret_cast<KelBaseUnknown*>(reinterpret_cast<char*>(const_cast<KelComponent*>(this)) + key.fromRecord);
  }

  Slot* _parts = nullptr;         // the parts beyond the block's, oldest first; null when none
  std::uint32_t _layout = 0;      // the block's layout (its number; 0: the record is not in a block)
  std::uint16_t _partCount = 0;   // the parts in _parts
  std::uint8_t _capacityLog = 0;  // _parts has room for 2 to this power
  std::uint8_t _blockParts = 0;   // the layout's extensions still alive, the oldest first
};

#endif
