// Little-endian fields and descriptor tags of UDF volumes, shared by the UDF builder and the
// UDF reader.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace udf {

inline void Put16(uint8_t* p, uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void Put32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }
inline void Put64(uint8_t* p, uint64_t v) { for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i)); }
inline uint32_t Get16(const uint8_t* p) { return p[0] | (p[1] << 8); }
inline uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
inline uint64_t Get64(const uint8_t* p) { return Get32(p) | (uint64_t(Get32(p + 4)) << 32); }

// CRC-16 of the descriptor body (polynomial x^16 + x^12 + x^5 + 1, initial value 0).
inline uint16_t Crc(const uint8_t* data, size_t length)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= uint16_t(data[i]) << 8;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

inline uint8_t TagChecksum(const uint8_t* d)
{
    uint8_t sum = 0;
    for (int i = 0; i < 16; ++i) {
        if (i != 4)
            sum = uint8_t(sum + d[i]);
    }
    return sum;
}

// Completes the 16-byte tag of a descriptor of the given total length at a logical block.
inline void Tag(uint8_t* d, uint16_t id, uint32_t location, size_t length)
{
    Put16(d, id);
    Put16(d + 2, 2);
    Put16(d + 6, 1);
    size_t body = length - 16;
    Put16(d + 8, Crc(d + 16, body));
    Put16(d + 10, uint32_t(body));
    Put32(d + 12, location);
    d[4] = TagChecksum(d);
}

// The tag's identifier is id and its checksum holds.
inline bool TagValid(const uint8_t* d, uint16_t id)
{
    return TagChecksum(d) == d[4] && Get16(d) == id;
}

// Allocation descriptor forms of an ICB tag's flags (bits 0-2).
enum { kShortAd = 0, kLongAd = 1, kExtendedAd = 2, kInlineData = 3 };

} // namespace udf
