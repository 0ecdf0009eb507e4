// Basic types of the component runtime: result codes and 128-bit identifiers.
#ifndef KelTypes_H
#define KelTypes_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

using HRESULT = std::int32_t;  // 32 bits, so that failure codes are negative
// The reference count type of the runtime.
using ULONG = std::uint32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

// A 128-bit identifier in the usual 16-byte layout: a 32-bit field, two 16-bit fields, eight bytes.
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
// Interface ids and class ids are GUIDs.
using IID = GUID;
using CLSID = GUID;

// GUIDs compare by their bytes.
inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

// Hash of a GUID, for unordered containers.
struct KelGUIDHash {
  std::size_t operator()(const GUID& g) const {
    std::uint64_t halves[2];
    std::memcpy(halves, &g, sizeof halves);
    return std::hash<std::uint64_t>()(halves[0] * 0x9E3779B97F4A7C15ull ^ halves[1]);
  }
};

// A new class identifier, unique in the process.
CLSID fct_CreateCLSID();

#endif
