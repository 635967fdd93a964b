// The disc a copy reads (a CD or a DVD): sessions and tracks as the source drive reports them, the catalog
// number, the ISRCs and the cue sheet that carries the CD-TEXT.
#pragma once

#include "EngineInternal.h"

struct CopyTrack {
    int form = 1;             // OVD_FORM_*
    uint32_t start = 0;       // first sector of index 1
    uint32_t length = 0;
    uint32_t pregap = 0;
    uint32_t control = 0;
    std::string isrc;
};

struct CopySession {
    uint32_t start = 0;
    uint32_t length = 0;
    bool complete = true;
    std::vector<CopyTrack> tracks;
};

struct CopyDisc {
    std::vector<CopySession> sessions;
    std::string mcn;
    std::string cueSheet;
    bool closed = false;
    bool dvd = false;         // data sectors only: a DVD has no raw sectors
    uint32_t End() const;     // first sector after the last session
};

// Reads the layout of the CD or DVD in the drive; FALSE with the reason when it has none or cannot be read.
bool ReadCopyDisc(int handle, CopyDisc& disc, std::string& why);

// The album texts of a CD-Extra disc's data session and the number of its audio tracks.
struct CdExtraInfo {
    std::string album;
    std::string performer;
    int audioTracks = 0;
};

// Reads them from the ISO 9660 volume of the data session that follows the audio session;
// FALSE when the disc is not a CD-Extra disc (no "CDPLUS" folder in that volume's root).
bool ReadCdExtraInfo(int handle, const CopyDisc& disc, CdExtraInfo& info);
// The "en" block of "cdtext.txt" for that information; FALSE without an album text.
bool CdTextBlockOfCdExtra(const CdExtraInfo& info, std::string& block);
