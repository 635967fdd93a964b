// The image file of a virtual recorder's medium, read and changed in place by tests, and the
// descriptor tags of the UDF sessions in it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

// The 2048-byte sectors of the medium folder's disc (a CD's user data, taken from its raw
// image); writes them back.
std::string Image(const std::string& mediumFolder);
void SetImage(const std::string& mediumFolder, const std::string& image);

// Every sector-aligned offset of a descriptor with the tag identifier and a valid tag checksum.
std::vector<size_t> FindTags(const std::string& image, uint16_t id);
// Recomputes the checksum of the descriptor tag at the offset after its first bytes changed.
void FixTagChecksum(std::string& image, size_t at);
