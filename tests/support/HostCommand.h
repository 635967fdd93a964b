// Host programs run from the tests under Wine, and host paths of Windows paths.
#pragma once

#include <windows.h>

#include <string>

// The host path of a Windows path ("" when Wine cannot name it).
std::string UnixPath(const std::string& path);
// The host path in double quotes for a host command line (test folders' names hold blanks);
// "" when Wine cannot name it.
std::string QuotedUnixPath(const std::string& path);
// Runs a command line of the host system's shell; its output (stdout and stderr) as text,
// also kept in outputFile. Waits for the end of the command for waitMs at the most.
std::string RunHost(const std::string& commandLine, const std::string& outputFile, DWORD waitMs = 120000);

// The same for paths held in text buffers (CString and the like).
inline std::string UnixPath(const char* path) { return UnixPath(std::string(path)); }
inline std::string QuotedUnixPath(const char* path) { return QuotedUnixPath(std::string(path)); }
inline std::string RunHost(const std::string& commandLine, const char* outputFile, DWORD waitMs = 120000)
{
    return RunHost(commandLine, std::string(outputFile), waitMs);
}
