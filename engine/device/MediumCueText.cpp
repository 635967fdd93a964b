// The CD-TEXT of a virtual CD as its cue sheet carries it: the whole sheet read back for the
// engine, and the text keywords of another sheet put into a medium's sheet (a disc copy).
#include "DeviceLayer.h"

#include "OvDevice.h"

#include <string.h>

#include <vector>

namespace {

bool ReadWholeFile(const std::string& path, std::string& text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < (1 << 24);
    if (ok) {
        text.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = text.empty() || (ReadFile(file, &text[0], static_cast<DWORD>(text.size()), &read, nullptr) &&
                              read == text.size());
    }
    CloseHandle(file);
    return ok;
}

bool WriteWholeFile(const std::string& path, const std::string& text)
{
    std::string temp = path + ".new";
    HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
              written == text.size();
    CloseHandle(file);
    if (!ok || !MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temp.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

std::string FirstWord(const std::string& line)
{
    size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::string();
    size_t end = line.find_first_of(" \t", begin);
    return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

bool IsTextKeyword(const std::string& word)
{
    static const char* const kWords[] = {"TITLE", "PERFORMER", "SONGWRITER", "COMPOSER", "ARRANGER", "MESSAGE"};
    for (const char* keyword : kWords) {
        if (word == keyword)
            return true;
    }
    return false;
}

// The text lines of a sheet: index 0 the disc's, index n those of track n.
std::vector<std::vector<std::string>> TextLines(const std::string& sheet)
{
    std::vector<std::vector<std::string>> texts(1);
    for (const std::string& line : Lines(sheet)) {
        std::string word = FirstWord(line);
        if (word == "TRACK")
            texts.emplace_back();
        else if (IsTextKeyword(word))
            texts.back().push_back(line.substr(line.find(word)));
    }
    return texts;
}

} // namespace

extern "C" {

// Copies the medium's cue sheet into the buffer (terminated); its length, 0 without a sheet, or
// -(length + 1) when the buffer is too small.
int OVAPI OvdReadCueSheet(int handle, char* buffer, int size)
{
    DEVICE_TRY
    std::string folder;
    {
        DeviceLock lock;
        RecorderSlot* slot = FindOpenRecorder(handle);
        if (!slot)
            return 0;
        MediumState medium = MediumState::Read(slot->spec.mediumFolder);
        if (!medium.HasUsableMedium() || medium.IsDvd())
            return 0;
        folder = slot->spec.mediumFolder;
    }
    std::string text;
    if (!ReadWholeFile(MediumState::CueSheetPath(folder), text))
        return 0;
    if (!buffer || size <= static_cast<int>(text.size()))
        return -static_cast<int>(text.size()) - 1;
    memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
    DEVICE_CATCH(0)
}

// Puts the CD-TEXT keywords of another sheet into the medium's sheet: the disc's before the
// FILE line, each track's after its TRACK line. Earlier text lines of the medium are replaced.
int OVAPI OvdMergeCueTexts(int handle, const char* sheet)
{
    DEVICE_TRY
    if (!sheet)
        return 0;
    DeviceLock lock;
    RecorderSlot* slot = FindOpenRecorder(handle);
    if (!slot)
        return 0;
    std::string path = MediumState::CueSheetPath(slot->spec.mediumFolder);
    std::string own;
    if (!ReadWholeFile(path, own))
        return 0;
    std::vector<std::vector<std::string>> texts = TextLines(sheet);
    std::string merged;
    size_t track = 0;
    bool discDone = false;
    for (const std::string& line : Lines(own)) {
        std::string word = FirstWord(line);
        if (IsTextKeyword(word))
            continue;
        if (word == "FILE" && !discDone) {
            for (const std::string& text : texts[0])
                merged += text + "\r\n";
            discDone = true;
        }
        merged += line + "\r\n";
        if (word == "TRACK") {
            ++track;
            if (track < texts.size())
                for (const std::string& text : texts[track])
                    merged += "    " + text + "\r\n";
        }
    }
    return WriteWholeFile(path, merged) ? 1 : 0;
    DEVICE_CATCH(0)
}

} // extern "C"
