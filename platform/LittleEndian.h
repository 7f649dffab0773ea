#pragma once
// Little-endian fields of picture files (BMP, icon, WMF), read from bytes
// that the caller has already checked to hold them.
#include <cstddef>
#include <cstdint>
#include <span>

namespace zn::le {

inline uint16_t U16(std::span<const uint8_t> d, size_t off) { return static_cast<uint16_t>(d[off] | (d[off + 1] << 8)); }

inline uint32_t U32(std::span<const uint8_t> d, size_t off)
{
    return static_cast<uint32_t>(d[off]) | (static_cast<uint32_t>(d[off + 1]) << 8) |
           (static_cast<uint32_t>(d[off + 2]) << 16) | (static_cast<uint32_t>(d[off + 3]) << 24);
}

} // namespace zn::le
