// A virtual recorder's medium state file, changed by a test while a program uses the recorder.
#pragma once

#include <string>

// Writes the medium state file whole under the recorders' own lock, so that a change the program
// makes at the same time (the tray, the lock) is made before or after it, never from the state
// read before it.
bool WriteMediumFile(const std::string& path, const std::string& text);
inline bool WriteMediumFile(const char* path, const std::string& text) { return WriteMediumFile(std::string(path), text); }
