// KelTextViewNodeText: a node's text, its strings packed one after the other (each behind its
// length) in one buffer: inside the node while they fit, which a usual name does, else in one
// block of the object pool. So a node's text costs no allocation of its own.
//
//   KelTextViewNodeText text;
//   text.Assign(strings);                           // strings: a KelListValKelUnicodeString
//   text.Holds(strings);                            // true
//   text.ForEach([](const char* bytes, std::size_t size) { ... });
#ifndef KelTextViewNodeText_H
#define KelTextViewNodeText_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "KelListValKelUnicodeString.h"

class KelTextViewNodeText {
 public:
  // An empty text; it has one owner, the node, so it is not copied.
  KelTextViewNodeText() = default;
  KelTextViewNodeText(const KelTextViewNodeText&) = delete;
  KelTextViewNodeText& operator=(const KelTextViewNodeText&) = delete;
  ~KelTextViewNodeText() { FreeHeap(); }

  // Whether the text is exactly these strings, in this order. A node's first text meets an
  // empty one: told at once.
  bool Holds(const KelListValKelUnicodeString& strings) const {
    return _size == 0 ? strings.Size() == 0 : HoldsPacked(strings);
  }
  // Takes these strings as the text.
  void Assign(const KelListValKelUnicodeString& strings);
  // The text as a list of strings.
  KelListValKelUnicodeString Listed() const;
  // Calls visit(bytes, size) on each string in order.
  template <class Visit>
  void ForEach(Visit visit) const {
    const unsigned char* at = Bytes();
    const unsigned char* end = at + Size();
    while (at < end) {
      std::size_t size = 0;
      at = ReadLength(at, size);
      visit(reinterpret_cast<const char*>(at), size);
      at += size;
    }
  }

 private:
  // A name, its length byte included, fits in here; the last byte is the packed size, or kOnHeap.
  static constexpr std::size_t kInlineBytes = 15;
  static constexpr std::uint8_t kOnHeap = 0xFF;
  // Lengths are written 7 bits a byte, low bits first, the high bit telling that more follow.
  static const unsigned char* ReadLength(const unsigned char* at, std::size_t& size);
  static std::size_t PackedSize(const KelListValKelUnicodeString& strings);
  bool HoldsPacked(const KelListValKelUnicodeString& strings) const;
  // Assign for a text that does not fit inside the node: it goes to a block of the pool.
  void AssignOnHeap(const KelListValKelUnicodeString& strings);
  // A block on the heap: its size, then the packed bytes.
  struct Heap {
    std::size_t size;
  };
  // The block's address, kept in the inline bytes while the text is on the heap.
  static constexpr std::size_t kAddressBytes = sizeof(void*);
  Heap* HeapBlock() const {
    Heap* heap;
    std::memcpy(&heap, _bytes, kAddressBytes);
    return heap;
  }
  const unsigned char* Bytes() const {
    return _size == kOnHeap ? reinterpret_cast<const unsigned char*>(HeapBlock() + 1) : _bytes;
  }
  std::size_t Size() const { return _size == kOnHeap ? HeapBlock()->size : _size; }
  void FreeHeap() {
    if (_size == kOnHeap) FreeHeapBlock();
  }
  void FreeHeapBlock();

  unsigned char _bytes[kInlineBytes] = {};
  std::uint8_t _size = 0;
};

#endif
