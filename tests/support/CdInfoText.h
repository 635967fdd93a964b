// What cd-info prints of a disc: its track list and its CD-TEXT.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

struct CueTrack {
    int number = 0;
    uint32_t lsn = 0;
    std::string type;
    std::string copy;
    std::string preemphasis;
};

// The track list cd-info prints: "  1: 00:02:00  000000 data   false  no" and so on.
std::vector<CueTrack> ParseTrackList(const std::string& text);
// The CD-TEXT cd-info prints in its analysis: "CD-TEXT for Disc:" or "CD-TEXT for Track  n:"
// followed by tab-indented "FIELD: text" lines; key "0 TITLE" is the disc's title, "2 PERFORMER"
// the second track's performer. Texts of a later language block ("Language 1 '...':" and on)
// have the block's number in front: "1:0 TITLE".
std::map<std::string, std::string> ParseCdText(const std::string& text);
