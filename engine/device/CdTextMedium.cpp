// CD-TEXT of the virtual media: the recorder's capability, the texts kept in "Medium.ini" and
// the cue-sheet keywords and raw packs that outside tools read.
#include "CdTextMedium.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "DeviceLayer.h"

namespace {

// The index is the field number used in every text array here, so this table and kPackTypes must
// keep the same order.
const char* const kKeywords[kCdTextFieldCount] = {"TITLE", "PERFORMER", "SONGWRITER",
                                                  "COMPOSER", "ARRANGER", "MESSAGE"};
// Pack types of the fields, in the order above.
const uint8_t kPackTypes[kCdTextFieldCount] = {0x80, 0x81, 0x82, 0x83, 0x84, 0x85};

// A cue-sheet text has no escapes: control characters go, a double quote becomes a single one.
std::string CueSafe(const std::string& text)
{
    std::string safe;
    for (char c : text) {
        // The cast matters where char is signed: bytes from 0x80 up, such as accented letters or
        // the lead bytes of code page 932, would compare as negative and be dropped.
        if (static_cast<unsigned char>(c) < 0x20)
            continue;
        safe += c == '"' ? '\'' : c;
    }
    return safe;
}

// A 16-bit CRC with polynomial 0x1021, starting at 0 and taking the highest bit first, with the
// result inverted. The callers pass the first 16 bytes of a pack and store the result high byte
// first.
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
    // Reads pairs of digits until the field limit, and stops at a zero byte, at a pair that is not
    // hexadecimal or at a single digit left over: "41420043" gives "AB".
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
        // The emptiness test works on the cleaned text, so a field of control characters alone
        // writes no line.
        std::string text = CueSafe(fields[f]);
        if (!text.empty())
            lines += std::string(indent) + kKeywords[f] + " \"" + text + "\"\r\n";
    }
    return lines;
}

namespace {

bool AnyText(const std::string* fields)
{
    for (int f = 0; f < kCdTextFieldCount; ++f)
        if (!fields[f].empty())
            return true;
    return false;
}

// The texts of a language block by track number (0 the disc).
std::vector<const std::string*> BlockItems(const MediumState& medium, bool second)
{
    // Each item points to the first of a set of kCdTextFieldCount strings inside the medium, so
    // the list must not outlive the medium or a change to its sessions. Tracks count on across
    // sessions, which makes the index the track number.
    std::vector<const std::string*> items(1, second ? medium.secondDiscText : medium.discText);
    for (const MediumSession& session : medium.sessions)
        for (const MediumTrack& track : session.tracks)
            items.push_back(second ? track.secondText : track.text);
    return items;
}

bool BlockUsed(const std::vector<const std::string*>& items)
{
    for (const std::string* item : items)
        if (AnyText(item))
            return true;
    return false;
}

} // namespace

bool CdTextPresent(const MediumState& medium)
{
    return BlockUsed(BlockItems(medium, false)) || BlockUsed(BlockItems(medium, true));
}

// Works in two passes: the first turns the texts of each block into packs and counts them, the
// second adds the size information and joins the blocks. For a medium without any text the result
// still holds the three size packs of block 0, so CdTextPresent is the test for whether there is
// text.
std::string CdTextPacks(const MediumState& medium)
{
    // Block 0 holds the texts of the medium's character code (ISO 8859-1 in English, or code page
    // 932 in Japanese when it has no others); block 1 the second language's, code page 932 in
    // Japanese. Each block's sequence numbers start at 0; its size information names every block.
    struct Block {
        std::vector<const std::string*> items;
        uint8_t charCode;
        uint8_t language;
        std::string packs;
        uint8_t packCount[16];
        uint8_t lastSequence;
    };
    std::vector<Block> blocks;
    const uint8_t firstCode = static_cast<uint8_t>(medium.cdTextCharCode == 0x80 ? 0x80 : 0);
    blocks.push_back({BlockItems(medium, false), firstCode, static_cast<uint8_t>(firstCode ? 0x69 : 0x09), {}, {}, 0});
    std::vector<const std::string*> second = BlockItems(medium, true);
    if (BlockUsed(second)) {
        // When only the second language has texts, the empty first block is dropped and the second
        // language becomes block 0.
        if (!BlockUsed(blocks[0].items))
            blocks.clear();
        blocks.push_back({second, 0x80, 0x69, {}, {}, 0});
    }
    const uint8_t firstTrack = 1, lastTrack = static_cast<uint8_t>(blocks[0].items.size() - 1);
    for (size_t b = 0; b < blocks.size(); ++b) {
        Block& block = blocks[b];
        const bool doubleByte = block.charCode == 0x80;
        uint8_t sequence = 0;
        // A pack is 18 bytes: 4 of header, 12 of text and 2 of CRC. The CRC covers the first 16,
        // so it is computed last.
        auto addPack = [&](uint8_t type, uint8_t track, uint8_t position, const uint8_t* data) {
            uint8_t pack[18];
            pack[0] = type;
            pack[1] = track;
            pack[2] = sequence++;
            // The low four bits hold the character position, capped at 15, the next bits the block
            // number, and the top bit marks double-byte text. Position 3 in double-byte block 1
            // gives 0x80 + 0x10 + 0x03 = 0x93.
            pack[3] = static_cast<uint8_t>((doubleByte ? 0x80 : 0) | (b << 4) | (position > 15 ? 15 : position));
            memcpy(pack + 4, data, 12);
            uint16_t crc = PackCrc(pack, 16);
            pack[16] = static_cast<uint8_t>(crc >> 8);
            pack[17] = static_cast<uint8_t>(crc);
            block.packs.append(reinterpret_cast<char*>(pack), 18);
            ++block.packCount[type & 15];
        };
        for (int f = 0; f < kCdTextFieldCount; ++f) {
            // A field that is empty for the disc and all tracks gets no packs. If a single item
            // has it, the others still add their terminators, so a reader can count its way to the
            // right track.
            bool any = false;
            for (const std::string* item : block.items)
                any = any || !item[f].empty();
            if (!any)
                continue;
            // Every item's text with its terminator (two in double-byte text), packed 12 bytes a pack.
            std::string stream;
            std::vector<std::pair<size_t, uint8_t>> starts; // stream offset, track number
            for (size_t i = 0; i < block.items.size(); ++i) {
                starts.emplace_back(stream.size(), static_cast<uint8_t>(i));
                stream += block.items[i][f];
                stream += std::string(doubleByte ? 2 : 1, '\0');
            }
            // Texts run on across packs. The disc title "Best" takes bytes 0 to 4 with its
            // terminator, and track 1's "Overture" bytes 5 to 13. The second pack starts at offset
            // 12, so it belongs to track 1 at position 12 - 5 = 7.
            for (size_t offset = 0; offset < stream.size(); offset += 12) {
                uint8_t data[12] = {};
                memcpy(data, stream.data() + offset, std::min<size_t>(12, stream.size() - offset));
                // The pack belongs to the item whose text is running at its first byte.
                size_t owner = 0;
                // The starts rise from item to item, so the last one not beyond the offset is the
                // owner.
                for (size_t i = 0; i < starts.size(); ++i)
                    if (starts[i].first <= offset)
                        owner = i;
                size_t position = offset - starts[owner].first;
                // The position counts characters, and a double-byte character takes two bytes.
                if (doubleByte)
                    position /= 2;
                addPack(kPackTypes[f], starts[owner].second, static_cast<uint8_t>(position), data);
            }
        }
        // The size information follows in three packs.
        block.packCount[15] = 3;
        // The counter now stands at the next free number, and the three size packs take it and the
        // two after it. Ten text packs use 0 to 9, the size packs 10 to 12, and the last number is
        // 12.
        block.lastSequence = static_cast<uint8_t>(sequence + 2);
    }
    std::string packs;
    // This needs a pass of its own, since the size information of each block names the last
    // sequence number of every block, known only when all texts are packed.
    for (size_t b = 0; b < blocks.size(); ++b) {
        Block& block = blocks[b];
        uint8_t info[36] = {};
        info[0] = block.charCode;
        info[1] = firstTrack;
        info[2] = lastTrack;
        info[3] = 0;
        for (int i = 0; i < 16; ++i)
            info[4 + i] = block.packCount[i];
        for (size_t other = 0; other < blocks.size(); ++other) {
            info[20 + other] = blocks[other].lastSequence;   // last sequence number of each block
            info[28 + other] = blocks[other].language;
        }
        uint8_t sequence = static_cast<uint8_t>(block.lastSequence - 2);
        for (int p = 0; p < 3; ++p) {
            uint8_t pack[18];
            pack[0] = 0x8F;
            // In a size pack the track byte holds the pack's index, 0 to 2, which tells which 12
            // of the 36 bytes it carries.
            pack[1] = static_cast<uint8_t>(p);
            pack[2] = sequence++;
            pack[3] = static_cast<uint8_t>(b << 4);
            memcpy(pack + 4, info + 12 * p, 12);
            uint16_t crc = PackCrc(pack, 16);
            pack[16] = static_cast<uint8_t>(crc >> 8);
            pack[17] = static_cast<uint8_t>(crc);
            block.packs.append(reinterpret_cast<char*>(pack), 18);
        }
        packs += block.packs;
    }
    return packs;
}

std::string CdTextPacksPath(const std::string& folder)
{
    return folder + "\\Disc.cdt";
}

void TakeCdText(const OvdCdText& item, std::string* fields)
{
    // A text that fills its whole field may have no terminator, so its length is bounded by the
    // field size.
    for (int f = 0; f < kCdTextFieldCount; ++f)
        fields[f] = std::string(item.field[f], strnlen(item.field[f], kCdTextFieldBytes));
}

// Clears the disc's texts in both languages, the character code and the stored pack file. The
// texts of the tracks stay with their sessions, and the changed medium is not saved here.
void ClearCdText(MediumState& medium, const std::string& folder)
{
    medium.cdTextCharCode = 0;
    for (std::string& field : medium.discText)
        field.clear();
    for (std::string& field : medium.secondDiscText)
        field.clear();
    DeleteFileA(CdTextPacksPath(folder).c_str());
}

extern "C" {

int OVAPI CdrGetCdTextCap(int handle)
{
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    // An unknown handle answers 0 before the record is read. Otherwise the recorder must have the
    // CD-TEXT setting and at least one of the two lowest bits of its write mask.
    return slot && slot->spec.cdText && (slot->spec.record.dwWriteMediumMask & 3u) != 0 ? 1 : 0;
}

int OVAPI CdrPreEmphasisCap(int handle, int)
{
    DeviceLock lock;
    return FindOpenRecorder(handle) ? 1 : 0;
}

} // extern "C"
