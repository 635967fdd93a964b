// What cd-info prints of a disc: its track list and its CD-TEXT.
#include "CdInfoText.h"

#include <stdio.h>

std::vector<CueTrack> ParseTrackList(const std::string& text)
{
    std::vector<CueTrack> tracks;
    size_t pos = 0;
    // Each pass goes on just behind a newline, so the text's first line is not tried, while a last
    // line without a newline still is.
    while ((pos = text.find('\n', pos)) != std::string::npos) {
        ++pos;
        int number = 0;
        unsigned m = 0, s = 0, f = 0, lsn = 0;
        char type[32] = {}, green[16] = {}, copy[16] = {}, channels[16] = {}, pre[16] = {};
        // The count tells how far the line matched; the widths leave room for the terminating
        // zero.
        int n = sscanf(text.c_str() + pos, "%d: %u:%u:%u %u %31s %15s %15s %15s %15s", &number, &m, &s, &f, &lsn,
                       type, green, copy, channels, pre);
        // Six fields reach as far as the type. The range drops lines with other numbers, such as
        // 170.
        if (n >= 6 && number >= 1 && number <= 99) {
            CueTrack t;
            t.number = number;
            t.lsn = lsn;
            t.type = type;
            t.copy = n >= 8 ? copy : "";
            t.preemphasis = n >= 10 ? pre : "";
            tracks.push_back(t);
        }
    }
    return tracks;
}

std::map<std::string, std::string> ParseCdText(const std::string& text)
{
    std::map<std::string, std::string> fields;
    // Both carry over from line to line: block holds the language prefix, empty for block 0, and
    // item the disc or track that the indented lines belong to. An unrecognised line clears item,
    // so indented lines after it are ignored.
    std::string item, block;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        int number = 0;
        if (sscanf(line.c_str(), "Language %d ", &number) == 1)
            block = number > 0 ? std::to_string(number) + ":" : std::string();
        else if (line == "CD-TEXT for Disc:")
            item = "0";
        else if (sscanf(line.c_str(), "CD-TEXT for Track %d:", &number) == 1)
            item = std::to_string(number);
        else if (!item.empty() && line.size() > 1 && line[0] == '\t') {
            // The first ": " splits the line: in block 1 under the disc, "TITLE: A: B" gives key
            // "1:0 TITLE" and text "A: B".
            size_t colon = line.find(": ");
            if (colon != std::string::npos)
                fields[block + item + " " + line.substr(1, colon - 1)] = line.substr(colon + 2);
        } else
            item.clear();
    }
    return fields;
}
