#include "KelComponent.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "KelDictionary.h"

struct KelComponentLayout {
  struct Extension {
    KelMetaClass* meta;
    std::size_t offset;  // from the block's start
    KelComponent::PlaceFunction place;
  };
  KelMetaClass* standsFor;
  std::size_t mainBytes;
  std::vector<IID> interfaces;
  std::uint64_t generation;  // the dictionary's when the layout was made
  std::size_t recordOffset;
  std::size_t bytes;
  std::vector<Extension> extensions;
  // Their classes, and where each object's KelBaseUnknown is from the record: the same for every
  // object of the class, learnt from the first one placed.
  mutable std::vector<KelComponent::BlockKey> keys;
  std::uint32_t number;  // its place in the layout table, plus one
};

namespace {

struct Placeable {
  std::size_t size;
  std::size_t alignment;
  KelComponent::PlaceFunction place;
};

// Layouts and placeable classes are registered on the runtime's thread and live for the process.
struct Layouts {
  std::unordered_map<const KelMetaClass*, Placeable> placeable;
  std::unordered_map<const KelMetaClass*, std::vector<KelComponentLayout*>> byClass;
  std::vector<KelComponentLayout*> all;
  std::vector<const KelComponent::BlockKey*> keys;  // each layout's, by number less one
  std::vector<std::size_t> bytes;                   // each layout's, by number less one
};

Layouts& TheLayouts() {
  static Layouts* layouts = new Layouts;
  return *layouts;
}

std::size_t RoundUp(std::size_t offset, std::size_t alignment) {
  return (offset + alignment - 1) / alignment * alignment;
}

}  // namespace

const KelComponent::BlockKey* const* KelComponent::blockKeys = nullptr;
const std::size_t* KelComponent::blockBytes = nullptr;

KelBaseUnknown* KelComponent::FindExtension(const KelMetaClass* extensionMeta, KelBlockPlace& place) const {
  for (std::size_t i = 0; i < _blockParts; ++i) {
    const BlockKey& key = blockKeys[_layout - 1][i];
    if (key.meta != extensionMeta) continue;
    // A place holds a distance of 32 bits, far more than any block spans; should one not fit, the
    // place stays unknown and queries look as before.
    if (key.fromRecord >= INT32_MIN && key.fromRecord <= INT32_MAX)
      place = KelBlockPlace{_layout, static_cast<std::int32_t>(key.fromRecord), static_cast<std::uint8_t>(i)};
    return BlockPart(key);
  }
  return Find(Packed(extensionMeta, false));
}

void KelComponent::ForgetTie(const KelBaseUnknown* tie) {
  // A short-lived TIE is usually the newest part: look from the newest end.
  for (std::size_t i = _partCount; i-- > 0;)
    if ((_parts[i].keyAndKind & 1u) && _parts[i].object == tie) {
      EraseAt(i);
      return;
    }
}

bool KelComponent::PopNewestSlot(Part& part) {
  const Slot& newest = _parts[_partCount - 1];
  // The key's low bit tags the part's kind; clearing it gives back the key's address.
  part =
      Part{reinterpret_cast<const void*>(newest.keyAndKind & ~std::uintptr_t{1}),  // NOLINT(performance-no-int-to-ptr)
           newest.object, (newest.keyAndKind & 1u) != 0, false};
  EraseAt(_partCount - 1u);
  return true;
}

void KelComponent::Add(const void* key, KelBaseUnknown* object, bool isTie) {
  if (_partCount == kMostSlotParts)
    throw std::length_error(
        "KelComponent: a component holds at most 65535 extensions and TIEs besides its block's; "
        "release the TIEs no longer used");
  if (_partCount == Capacity()) Grow();
  _parts[_partCount++] = Slot{Packed(key, isTie), object};
}

void KelComponent::Grow() {
  const std::uint8_t log = _parts ? static_cast<std::uint8_t>(_capacityLog + 1) : 0;
  auto* grown = static_cast<Slot*>(KelObjectPool::Allocate(sizeof(Slot) << log));
  if (_partCount) std::memcpy(grown, _parts, _partCount * sizeof(Slot));
  if (_parts) KelObjectPool::Free(_parts, sizeof(Slot) << _capacityLog);
  _parts = grown;
  _capacityLog = log;
}

void KelComponent::FreeParts() {
  KelObjectPool::Free(_parts, sizeof(Slot) << _capacityLog);
  _parts = nullptr;
  _capacityLog = 0;
}

void KelComponent::EraseAt(std::size_t index) {
  // Later parts move down one place, keeping the order; the array goes with the last part.
  for (std::size_t i = index + 1; i < _partCount; ++i) _parts[i - 1] = _parts[i];
  if (--_partCount == 0) FreeParts();
}

void KelComponent::RegisterPlaceable(KelMetaClass* extensionMeta, std::size_t size, std::size_t alignment,
                                     PlaceFunction place) {
  TheLayouts().placeable[extensionMeta] = Placeable{size, alignment, place};
}

const KelComponentLayout* KelComponent::Layout(KelMetaClass* standsFor, std::size_t mainBytes,
                                               std::initializer_list<const IID*> interfaces) {
  Layouts& layouts = TheLayouts();
  const std::uint64_t generation = KelDictionary::Get().Generation();
  std::vector<KelComponentLayout*>& ofClass = layouts.byClass[standsFor];
  for (KelComponentLayout* each : ofClass)
    if (each->generation == generation && each->mainBytes == mainBytes &&
        std::equal(interfaces.begin(), interfaces.end(), each->interfaces.begin(), each->interfaces.end(),
                   [](const IID* asked, const IID& known) { return *asked == known; }))
      return each;

  // A registration since the class's last layout may bind other extensions: a new layout is
  // made, and the old one stays for the blocks made with it.
  auto* layout = new KelComponentLayout{standsFor, mainBytes, {}, generation, RecordOffset(mainBytes), 0, {}, {}, 0};
  for (const IID* iid : interfaces) layout->interfaces.push_back(*iid);
  std::size_t offset = layout->recordOffset + sizeof(KelComponent);
  std::size_t alignment = alignof(KelComponent);
  // The count of a record's block parts is one byte.
  constexpr std::size_t kMostParts = 255;
  for (const IID* iid : interfaces) {
    const KelDictionary::Resolution how = KelDictionary::Get().Resolve(standsFor, *iid);
    if (!how.creator || !how.extension || layout->extensions.size() == kMostParts) continue;
    const auto placeable = layouts.placeable.find(how.extension);
    if (placeable == layouts.placeable.end()) continue;
    bool listed = false;
    for (const KelComponentLayout::Extension& each : layout->extensions) listed = listed || each.meta == how.extension;
    if (listed) continue;
    offset = RoundUp(offset, placeable->second.alignment);
    alignment = std::max(alignment, placeable->second.alignment);
    layout->extensions.push_back({how.extension, offset, placeable->second.place});
    layout->keys.push_back({how.extension, 0});
    offset += placeable->second.size;
  }
  // A pooled block is aligned as its size allows.
  layout->bytes = RoundUp(offset, alignment);
  layouts.all.push_back(layout);
  layouts.keys.push_back(layout->keys.data());
  blockKeys = layouts.keys.data();
  layouts.bytes.push_back(layout->bytes);
  blockBytes = layouts.bytes.data();
  layout->number = static_cast<std::uint32_t>(layouts.all.size());
  ofClass.push_back(layout);
  return layout;
}

KelBaseUnknown* KelComponent::MakeBlock(const KelComponentLayout* layout, PlaceMainFunction placeMain, void* context) {
  const std::size_t bytes = layout->bytes;
  void* block = KelObjectPool::Allocate(bytes);
  KelBaseUnknown* main = nullptr;
  try {
    main = placeMain(block, context);
  } catch (...) {
    KelObjectPool::Free(block, bytes);
    throw;
  }
  return PlaceParts(layout, main);
}

std::size_t KelComponent::BlockBytes(const KelComponentLayout* layout) { return layout->bytes; }

KelBaseUnknown* KelComponent::PlaceParts(const KelComponentLayout* layout, KelBaseUnknown* main) {
  char* const block = reinterpret_cast<char*>(main);
  auto* record = ::new (block + layout->recordOffset) KelComponent;
  record->_layout = layout->number;
  main->_link = record;
  // The layout's table, taken once: a straight run of placements, each at its known offset.
  const KelComponentLayout::Extension* const extensions = layout->extensions.data();
  BlockKey* const keys = layout->keys.data();
  const std::size_t count = layout->extensions.size();
  try {
    for (std::size_t i = 0; i < count; ++i) {
      KelBaseUnknown* extension = extensions[i].place(block + extensions[i].offset);
      keys[i].fromRecord = reinterpret_cast<char*>(extension) - reinterpret_cast<char*>(record);
      extensions[i].meta->CountCreated();
      extension->_role = KelBaseUnknown::Extension;
      extension->_link = main;
      // Each one is found as soon as it is made, should the next one's making ask for it.
      record->_blockParts = static_cast<std::uint8_t>(i + 1);
    }
  } catch (...) {
    main->Release();  // the extensions made so far die with it, and the block goes
    throw;
  }
  return main;
}
