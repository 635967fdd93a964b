/*
 * Works on a whole disc image held in one string: Image loads it, FindTags steps through it by
 * sector, FixTagChecksum repairs a tag in place, and SetImage stores it again. Whether Disc.bin
 * exists decides in both directions between raw CD sectors and plain user data.
 */
#include "DiscImageFile.h"

#include "EngineFixture.h"
#include "CdUserImage.h"

namespace {

const size_t kSectorSize = 2048;
const size_t kTagSize = 16;
const size_t kChecksumByte = 4;

unsigned char TagChecksum(const unsigned char* tag)
{
    // The sum wraps at 256 and leaves out byte 4, where the checksum itself is stored.
    unsigned char sum = 0;
    for (size_t i = 0; i < kTagSize; i++) {
        if (i != kChecksumByte)
            sum = (unsigned char)(sum + tag[i]);
    }
    return sum;
}

} // namespace

std::string Image(const std::string& mediumFolder)
{
    // A CD keeps its sectors raw.
    const std::string raw = mediumFolder + "\\Disc.bin";
    if (GetFileAttributesA(raw.c_str()) != INVALID_FILE_ATTRIBUTES)
        return CdUserData(FileBytes(raw));
    return FileBytes(mediumFolder + "\\Disc.img");
}

void SetImage(const std::string& mediumFolder, const std::string& image)
{
    const std::string raw = mediumFolder + "\\Disc.bin";
    if (GetFileAttributesA(raw.c_str()) != INVALID_FILE_ATTRIBUTES)
        WriteFileBytes(raw, CdWithUserData(FileBytes(raw), image));
    else
        WriteFileBytes(mediumFolder + "\\Disc.img", image);
}

std::vector<size_t> FindTags(const std::string& image, uint16_t id)
{
    std::vector<size_t> found;
    // A partial sector at the end is not examined. The identifier is little-endian, so bytes 02 01
    // match 0x0102.
    for (size_t at = 0; at + kSectorSize <= image.size(); at += kSectorSize) {
        const unsigned char* d = reinterpret_cast<const unsigned char*>(image.data()) + at;
        if ((d[0] | (d[1] << 8)) == id && TagChecksum(d) == d[kChecksumByte])
            found.push_back(at);
    }
    return found;
}

void FixTagChecksum(std::string& image, size_t at)
{
    image[at + kChecksumByte] = char(TagChecksum(reinterpret_cast<const unsigned char*>(image.data()) + at));
}
