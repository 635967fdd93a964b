// An independent check of a UDF 1.02 volume in an image of 2048-byte sectors, written from
// ECMA-167 and the OSTA UDF 1.02 profile: the volume recognition sequence, the anchors, both
// volume descriptor sequences, the integrity descriptor, the file set and every file entry and
// file identifier below the root. Each descriptor's tag is checked: identifier, version 2,
// checksum, CRC over its CRC length, and the location of the block it lies in.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

struct UdfVolumeFacts {
    std::vector<std::string> faults;       // empty for a sound volume
    size_t tagsChecked = 0;
    std::string logicalVolume;             // UTF-8
    uint16_t revision = 0;                 // of the domain identifier
    uint32_t integrityFiles = 0, integrityFolders = 0;   // as the integrity descriptor counts them
    std::vector<std::string> folders;      // "/Sub/Inner", UTF-8, below the root
    std::map<std::string, std::string> files;  // path -> data
};

// Checks the volume whose session starts at sector start of the image.
UdfVolumeFacts CheckUdfVolume(const std::string& image, uint32_t start = 0);
