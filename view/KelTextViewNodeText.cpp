#include "KelTextViewNodeText.h"

#include <new>

#include "KelObjectPool.h"

namespace {

std::size_t LengthBytes(std::size_t size) {
  std::size_t bytes = 1;
  while (size >>= 7) ++bytes;
  return bytes;
}

unsigned char* WriteLength(unsigned char* at, std::size_t size) {
  while (size >= 0x80) {
    *at++ = static_cast<unsigned char>(size | 0x80);
    size >>= 7;
  }
  *at++ = static_cast<unsigned char>(size);
  return at;
}

}  // namespace

const unsigned char* KelTextViewNodeText::ReadLength(const unsigned char* at, std::size_t& size) {
  size = 0;
  for (unsigned shift = 0;; shift += 7) {
    const unsigned char byte = *at++;
    size |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) return at;
  }
}

std::size_t KelTextViewNodeText::PackedSize(const KelListValKelUnicodeString& strings) {
  std::size_t total = 0;
  for (const KelUnicodeString& each : strings) total += LengthBytes(each.Str().size()) + each.Str().size();
  return total;
}

bool KelTextViewNodeText::HoldsPacked(const KelListValKelUnicodeString& strings) const {
  const unsigned char* at = Bytes();
  const unsigned char* end = at + Size();
  for (const KelUnicodeString& each : strings) {
    if (at == end) return false;
    std::size_t size = 0;
    at = ReadLength(at, size);
    const std::string& text = each.Str();
    if (size != text.size() || std::memcmp(at, text.data(), size) != 0) return false;
    at += size;
  }
  return at == end;
}

void KelTextViewNodeText::Assign(const KelListValKelUnicodeString& strings) {
  // The sizes first, while the old text stays whole: a text that does not fit inside the node,
  // which a usual name does, goes to the heap.
  std::size_t size = 0;
  for (const KelUnicodeString& each : strings) {
    const std::size_t length = each.Str().size();
    // One length byte holds up to 0x7F.
    if (length >= 0x80 || length >= kInlineBytes - size) {
      AssignOnHeap(strings);
      return;
    }
    size += 1 + length;
  }
  FreeHeap();
  unsigned char* at = _bytes;
  for (const KelUnicodeString& each : strings) {
    const std::string& text = each.Str();
    *at++ = static_cast<unsigned char>(text.size());
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): lengths, not terminators, end the strings
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at += text.size();
  }
  _size = static_cast<std::uint8_t>(size);
}

void KelTextViewNodeText::AssignOnHeap(const KelListValKelUnicodeString& strings) {
  const std::size_t size = PackedSize(strings);
  // Made before the old text goes, so a failed allocation leaves the old text whole.
  auto* heap = new (KelObjectPool::Allocate(sizeof(Heap) + size)) Heap{size};
  FreeHeap();
  std::memcpy(_bytes, &heap, kAddressBytes);
  _size = kOnHeap;
  auto* at = reinterpret_cast<unsigned char*>(heap + 1);
  for (const KelUnicodeString& each : strings) {
    const std::string& text = each.Str();
    at = WriteLength(at, text.size());
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): lengths, not terminators, end the strings
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at += text.size();
  }
}

KelListValKelUnicodeString KelTextViewNodeText::Listed() const {
  KelListValKelUnicodeString strings;
  ForEach([&](const char* bytes, std::size_t size) { strings.Append(KelUnicodeString(std::string(bytes, size))); });
  return strings;
}

void KelTextViewNodeText::FreeHeapBlock() {
  Heap* heap = HeapBlock();
  KelObjectPool::Free(heap, sizeof(Heap) + heap->size);
  _size = 0;
}
