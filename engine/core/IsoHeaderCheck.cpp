// Check of a data track's volume information against the ISO 9660 character sets before a
// write: identifiers of d-characters or a-characters, file identifiers of d-characters with at
// most one dot, dates of digits.
#include <string.h>

#include "EngineInternal.h"
#include "OvEngine.h"

namespace
{
struct TextField {
    size_t offset;
    size_t size;
    int kind;
};
enum { kD, kA, kFile };

const TextField kFields[] = {
    {533, 33, kA},    // system identifier
    {566, 33, kD},    // volume identifier
    {599, 129, kD},   // volume set identifier
    {728, 129, kA},   // publisher identifier
    {857, 129, kA},   // data preparer identifier
    {986, 129, kA},   // application identifier
    {1115, 38, kFile}, // copyright file identifier
    {1153, 38, kFile}, // abstract file identifier
    {1191, 38, kFile}, // bibliographic file identifier
};
const size_t kDateOffsets[] = {1229, 1246, 1263, 1280};
const size_t kDateDigits = 16;

bool IsDCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsACharacter(char c)
{
    return IsDCharacter(c) || (c != 0 && strchr(" !\"%&'()*+,-./:;<=>?", c) != nullptr);
}

bool FieldIsValid(const uint8_t* header, const TextField& field)
{
    const char* text = reinterpret_cast<const char*>(header + field.offset);
    const size_t length = strnlen(text, field.size);
    if (length == field.size)
        return false;   // no terminator
    int dots = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (field.kind == kFile && c == '.' && ++dots == 1)
            continue;
        if (field.kind == kA ? !IsACharacter(c) : !IsDCharacter(c))
            return false;
    }
    return true;
}

bool DateIsValid(const uint8_t* header, size_t offset)
{
    // An unset date is all zero bytes; a set one is 16 digits and the zone byte.
    const uint8_t* date = header + offset;
    if (date[0] == 0)
        return true;
    for (size_t i = 0; i < kDateDigits; ++i) {
        if (date[i] < '0' || date[i] > '9')
            return false;
    }
    const int8_t zone = static_cast<int8_t>(date[kDateDigits]);
    return zone >= -48 && zone <= 52;
}
}

int OVAPI Iso9660CheckPVDInfo(const void* record)
{
    if (record == nullptr)
        return 0;
    const uint8_t* header = static_cast<const uint8_t*>(record);
    for (const TextField& field : kFields) {
        if (!FieldIsValid(header, field))
            return 0;
    }
    for (size_t offset : kDateOffsets) {
        if (!DateIsValid(header, offset))
            return 0;
    }
    return 1;
}
