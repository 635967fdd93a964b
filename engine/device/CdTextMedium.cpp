// CD-TEXT of the virtual media: the recorder's capability, the texts kept in "Medium.ini" and
// the cue-sheet keywords and raw packs that outside tools read.
#include "CdTextMedium.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "DeviceLayer.h"

namespace {

const char* const kKeywords[kCdTextFieldCount] = {"TITLE", "PERFORMER", "SONGWRITER",
                                                  "COMPOSER", "ARRANGER", "MESSAGE"};
// Pack types of the fields, in the order above.
const uint8_t kPackTypes[kCdTextFieldCount] = {0x80, 0x81, 0x82, 0x83, 0x84, 0x85};

// A cue-sheet text has no escapes: control characters go, a double quote becomes a single one.
std::string CueSafe(const std::string& text)
{
    std::string safe;
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20)
            continue;
        safe += c == '"' ? '\'' : c;
    }
    return safe;
}

uint16_t PackCrc(const uint8_t* data, size_t size)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<uint16_t>(data[i] << 8);
        for (int b = 0; b < 8; ++b)
            crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return static_cast<uint16_t>(~crc);
}

} // namespace

std::string CdTextToHex(const std::string& text)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : text) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

std::string CdTextFromHex(const std::string& hex)
{
    std::string text;
    for (size_t i = 0; i + 1 < hex.size() && text.size() < kCdTextFieldBytes; i += 2) {
        unsigned value = 0;
        if (sscanf(hex.c_str() + i, "%2x", &value) != 1 || value == 0)
            break;
        text += static_cast<char>(value);
    }
    return text;
}

std::string CdTextCueLines(const std::string* fields, const char* indent)
{
    std::string lines;
    for (int f = 0; f < kCdTextFieldCount; ++f) {
        std::string text = CueSafe(fields[f]);
        if (!text.empty())
            lines += std::string(indent) + kKeywords[f] + " \"" + text + "\"\r\n";
    }
    return lines;
}

bool CdTextPresent(const MediumState& medium)
{
    for (const std::string& text : medium.discText)
        if (!text.empty())
            return true;
    for (const MediumSession& session : medium.sessions)
        for (const MediumTrack& track : session.tracks)
            for (const std::string& text : track.text)
                if (!text.empty())
                    return true;
    return false;
}

std::string CdTextPacks(const MediumState& medium)
{
    // The texts by track number (0 the disc).
    std::vector<const std::string*> items(1, medium.discText);
    for (const MediumSession& session : medium.sessions)
        for (const MediumTrack& track : session.tracks)
            items.push_back(track.text);
    const uint8_t charCode = static_cast<uint8_t>(medium.cdTextCharCode);
    const bool doubleByte = charCode == 0x80;
    std::string packs;
    uint8_t sequence = 0;
    uint8_t packCount[16] = {};
    auto addPack = [&](uint8_t type, uint8_t track, uint8_t position, const uint8_t* data) {
        uint8_t pack[18];
        pack[0] = type;
        pack[1] = track;
        pack[2] = sequence++;
        pack[3] = static_cast<uint8_t>((doubleByte ? 0x80 : 0) | (position > 15 ? 15 : position));
        memcpy(pack + 4, data, 12);
        uint16_t crc = PackCrc(pack, 16);
        pack[16] = static_cast<uint8_t>(crc >> 8);
        pack[17] = static_cast<uint8_t>(crc);
        packs.append(reinterpret_cast<char*>(pack), 18);
        ++packCount[type & 15];
    };
    uint8_t firstTrack = 1, lastTrack = static_cast<uint8_t>(items.size() - 1);
    for (int f = 0; f < kCdTextFieldCount; ++f) {
        bool any = false;
        for (const std::string* item : items)
            any = any || !item[f].empty();
        if (!any)
            continue;
        // Every item's text with its terminator (two in double-byte text), packed 12 bytes a pack.
        std::string stream;
        std::vector<std::pair<size_t, uint8_t>> starts; // stream offset, track number
        for (size_t i = 0; i < items.size(); ++i) {
            starts.emplace_back(stream.size(), static_cast<uint8_t>(i));
            stream += items[i][f];
            stream += std::string(doubleByte ? 2 : 1, '\0');
        }
        for (size_t offset = 0; offset < stream.size(); offset += 12) {
            uint8_t data[12] = {};
            memcpy(data, stream.data() + offset, std::min<size_t>(12, stream.size() - offset));
            // The pack belongs to the item whose text is running at its first byte.
            size_t owner = 0;
            for (size_t i = 0; i < starts.size(); ++i)
                if (starts[i].first <= offset)
                    owner = i;
            size_t position = offset - starts[owner].first;
            if (doubleByte)
                position /= 2;
            addPack(kPackTypes[f], starts[owner].second, static_cast<uint8_t>(position), data);
        }
    }
    // The size information in three packs.
    uint8_t info[36] = {};
    info[0] = charCode;
    info[1] = firstTrack;
    info[2] = lastTrack;
    info[3] = 0;
    packCount[15] = 3;
    for (int i = 0; i < 16; ++i)
        info[4 + i] = packCount[i];
    info[20] = static_cast<uint8_t>(sequence + 2); // last sequence number of block 0
    info[28] = doubleByte ? 0x69 : 0x09;           // language: Japanese or English
    for (int p = 0; p < 3; ++p)
        addPack(0x8F, static_cast<uint8_t>(p), 0, info + 12 * p);
    return packs;
}

std::string CdTextPacksPath(const std::string& folder)
{
    return folder + "\\Disc.cdt";
}

void TakeCdText(const OvdCdText& item, std::string* fields)
{
    for (int f = 0; f < kCdTextFieldCount; ++f)
        fields[f] = std::string(item.field[f], strnlen(item.field[f], kCdTextFieldBytes));
}

void ClearCdText(MediumState& medium, const std::string& folder)
{
    medium.cdTextCharCode = 0;
    for (std::string& field : medium.discText)
        field.clear();
    DeleteFileA(CdTextPacksPath(folder).c_str());
}

extern "C" {

int OVAPI CdrGetCdTextCap(int handle)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    return slot && slot->spec.cdText && (slot->spec.record.dwWriteMediumMask & 3u) != 0 ? 1 : 0;
}

int OVAPI CdrPreEmphasisCap(int handle, int)
{
    DeviceLock lock;
    return FindOpenRecorder(handle) ? 1 : 0;
}

} // extern "C"
