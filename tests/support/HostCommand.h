// Host programs run from the tests under Wine, and host paths of Windows paths.
#pragma once

#include <string>

// The host path of a Windows path ("" when Wine cannot name it).
std::string UnixPath(const std::string& path);
// Runs a command line of the host system's shell; its output (stdout and stderr) as text,
// also kept in outputFile.
std::string RunHost(const std::string& commandLine, const std::string& outputFile);
