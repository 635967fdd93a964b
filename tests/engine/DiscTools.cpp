// Outside disc tools run from the tests, and the test media they compare with.
#include "DiscTools.h"

#include <stdio.h>
#include <string.h>

#include "EngineFixture.h"


std::string UnixPath(const std::string& path)
{
    typedef char*(CDECL * ToUnix)(LPCWSTR);
    ToUnix toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return std::string();
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    char* unixName = toUnix(wide);
    if (!unixName)
        return std::string();
    std::string result = unixName;
    HeapFree(GetProcessHeap(), 0, unixName);
    return result;
}

// Runs a program of the host system; its output (stdout and stderr) as text.
// Wine hands a host program over to the system, so its process handle is signalled before the
// program has ended (on a loaded machine, before it has even begun). The program runs under a
// shell that leaves a marker file once it has ended, and the marker is awaited.
std::string RunHost(const std::string& commandLine, const std::string& outputFile)
{
    const std::string marker = outputFile + ".done";
    DeleteFileA(marker.c_str());
    const std::string unixMarker = UnixPath(marker);
    if (unixMarker.empty())
        return std::string();
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE file = CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    STARTUPINFOA si;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = file;
    si.hStdError = file;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi;
    // The marker is written whole (renamed into place) after the program's end.
    std::string script = commandLine + "; echo $? >'" + unixMarker + ".part' && mv '" + unixMarker + ".part' '" +
                         unixMarker + "'";
    std::string command = "/bin/sh -c \"";
    for (char c : script)
        command += c == '"' ? std::string("\\\"") : std::string(1, c);
    command += "\"";
    BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(file);
    if (!started)
        return std::string();
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    for (int i = 0; i < 3000 && GetFileAttributesA(marker.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(20);
    DeleteFileA(marker.c_str());
    return ReadFileText(outputFile);
}

void Put16(std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); }
void Put32(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }

// A WAVE file; samples are a pattern of the frame and channel. Returns the file's data chunk.
std::string MakeWave(const std::string& path, uint16_t tag, uint16_t channels, uint32_t rate,
                     uint16_t bits, uint32_t frames)
{
    std::string data;
    const uint32_t width = bits / 8;
    for (uint32_t f = 0; f < frames; ++f) {
        for (uint16_t c = 0; c < channels; ++c) {
            uint32_t value = f * 97 + c * 31000 + (f >> 3);
            for (uint32_t b = 0; b < width; ++b)
                data += static_cast<char>((value >> (8 * b)) ^ (b * 0x5A));
        }
    }
    std::string file = "RIFF";
    Put32(file, static_cast<uint32_t>(36 + data.size()));
    file += "WAVEfmt ";
    Put32(file, 16);
    Put16(file, tag);
    Put16(file, channels);
    Put32(file, rate);
    Put32(file, rate * channels * width);
    Put16(file, static_cast<uint16_t>(channels * width));
    Put16(file, bits);
    file += "data";
    Put32(file, static_cast<uint32_t>(data.size()));
    file += data;
    WriteFileText(path, file);
    return data;
}

// Byte comparison that reports sizes and the first difference instead of the bytes.
::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    return ::testing::AssertionFailure() << "expected " << expected.size() << " bytes, got " << actual.size()
                                         << ", first difference at " << i;
}

std::string PadToSector(std::string pcm)
{
    pcm.resize((pcm.size() + 2351) / 2352 * 2352, '\0');
    return pcm;
}

std::string PadToTrack(std::string pcm)
{
    pcm = PadToSector(pcm);
    if (pcm.size() < 300 * 2352)
        pcm.resize(300 * 2352, '\0');
    return pcm;
}


// The track list cd-info prints: "  1: 00:02:00  000000 data   false  no" and so on.
std::vector<CueTrack> ParseTrackList(const std::string& text)
{
    std::vector<CueTrack> tracks;
    size_t pos = 0;
    while ((pos = text.find('\n', pos)) != std::string::npos) {
        ++pos;
        int number = 0;
        unsigned m = 0, s = 0, f = 0, lsn = 0;
        char type[32] = {}, green[16] = {}, copy[16] = {}, channels[16] = {}, pre[16] = {};
        int n = sscanf(text.c_str() + pos, "%d: %u:%u:%u %u %31s %15s %15s %15s %15s", &number, &m, &s, &f, &lsn,
                       type, green, copy, channels, pre);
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

