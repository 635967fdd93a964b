// The 2048-byte user data of a virtual CD, which keeps every sector raw (2352 bytes, sector n at
// byte n * 2352) in "Disc.bin" of its medium folder.
#pragma once

#include <string>

// Sector n at byte n * 2048: the user bytes of mode 1 and mode 2 form 1 sectors, as their
// sync and header say; zeros for every other sector (audio, mode 2 form 2, never written).
std::string CdUserData(const std::string& raw);
// The raw sectors with the user bytes of the image put in: a data sector keeps its header and
// gets its EDC and P and Q parity again; a sector that was no data sector becomes a mode 1
// sector where the image holds anything but zeros.
std::string CdWithUserData(const std::string& raw, const std::string& image);

// The 2336 bytes behind the header of a mode 2 sector of either form: the sub-header (file 1,
// channel 0, submode data or form 2) and its copy, the user bytes (2048 or 2324, zeros after
// the given ones), the EDC and, in form 1, the P and Q parity, which count the header as zeros.
std::string Mode2SectorBody(bool form2, const std::string& user);

// The 2048-byte image of a medium folder for outside readers: a CD's user data in a file
// beside the folder, which goes with the object; a DVD's own "Disc.img".
class CdUserImage {
public:
    explicit CdUserImage(const std::string& mediumFolder);
    ~CdUserImage();
    CdUserImage(const CdUserImage&) = delete;
    CdUserImage& operator=(const CdUserImage&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_made = false;
};
