// Outside disc tools run from the tests (cd-info, cd-read, isoinfo) and helpers to make and
// compare the media they check.
#pragma once

#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "CdInfoText.h"
#include "HostCommand.h"

void Put16(std::string& s, uint16_t v);
void Put32(std::string& s, uint32_t v);
// A WAVE file; samples are a pattern of the frame and channel. Returns the file's data chunk.
std::string MakeWave(const std::string& path, uint16_t tag, uint16_t channels, uint32_t rate,
                     uint16_t bits, uint32_t frames);
// Byte comparison that reports sizes and the first difference instead of the bytes.
::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual);
// Audio bytes padded with silence to whole sectors.
std::string PadToSector(std::string pcm);
// Audio bytes as a CD track holds them: padded with silence to whole sectors, and to 4 seconds.
std::string PadToTrack(std::string pcm);

