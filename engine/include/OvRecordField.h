// 32-bit fields of the engine's records (elements, track and ISO 9660 headers, disc and track
// information), in the order the records hold them in memory. The engine and its callers read
// and write them through these two.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

inline uint32_t GetRecordDword(const void* record, size_t offset)
{
    uint32_t value;
    memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof(value));
    return value;
}

inline void PutRecordDword(void* record, size_t offset, uint32_t value)
{
    memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof(value));
}
