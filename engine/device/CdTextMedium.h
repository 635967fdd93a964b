// CD-TEXT of the virtual media (CdTextMedium.cpp).
#pragma once

#include <string>

#include "OvDevice.h"
#include "VirtualRecorder.h"

const int kCdTextFieldCount = 6;      // title, performer, songwriter, composer, arranger, message
const size_t kCdTextFieldBytes = 160;

// Texts in "Medium.ini" as hexadecimal digits, so any byte survives the file.
std::string CdTextToHex(const std::string& text);
std::string CdTextFromHex(const std::string& hex);
// The cue-sheet keyword lines of the non-empty fields.
std::string CdTextCueLines(const std::string* fields, const char* indent);
// The medium carries CD-TEXT.
bool CdTextPresent(const MediumState& medium);
// The raw CD-TEXT packs of the medium (18 bytes each): one language block, or two when the
// second language has texts.
std::string CdTextPacks(const MediumState& medium);
// The raw packs beside the cue sheet ("Disc.cdt").
std::string CdTextPacksPath(const std::string& folder);
// Forgets the medium's CD-TEXT (blanking, removal).
void ClearCdText(MediumState& medium, const std::string& folder);
// The fields of an item handed over by the engine, each cut at its terminator.
void TakeCdText(const OvdCdText& item, std::string* fields);
