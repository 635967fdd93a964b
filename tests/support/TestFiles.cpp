// Whole files and folder trees of the tests.
#include "TestFiles.h"

#include <windows.h>

// Reads and writes files whole and makes, copies and removes folder trees through the Win32 calls.
// Reading shares the file with other programs and retries a refused open, while writing takes the
// file for itself and tries once. The tree functions call themselves for each subfolder.
// FreshTempFolder joins TempPath and RemoveTree to give a test an empty place to work in.
std::string FileBytes(const std::string& path)
{
    std::string bytes;
    // A program that replaces the file at that moment can refuse the open briefly.
    HANDLE file = INVALID_HANDLE_VALUE;
    // Up to 20 tries 50 ms apart, about a second in all; a file or folder that does not exist ends
    // them at once.
    for (int attempt = 0; attempt < 20; ++attempt) {
        file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                             OPEN_EXISTING, 0, NULL);
        // Read directly after the open, before another call can change it.
        const DWORD error = ::GetLastError();
        if (file != INVALID_HANDLE_VALUE || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            break;
        ::Sleep(50);
    }
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    LARGE_INTEGER size;
    if (::GetFileSizeEx(file, &size) && size.QuadPart > 0) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        if (!::ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, NULL))
            read = 0;
        // Cut to what was really read: the file may have become shorter since its size was taken,
        // and a failed read leaves nothing.
        bytes.resize(read);
    }
    ::CloseHandle(file);
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // CREATE_ALWAYS has already emptied the file, so empty content needs no write. Otherwise a
    // partial write counts as failure.
    const BOOL whole = bytes.empty() ||
                       (::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL) &&
                        written == bytes.size());
    ::CloseHandle(file);
    return whole != FALSE;
}

void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            // Following these entries would lead back into this folder or up into its parent.
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // The content goes first, since RemoveDirectory only removes an empty folder.
                RemoveTree(path);
            } else {
                ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileA(path.c_str());
            }
        } while (::FindNextFileA(find, &entry));
        ::FindClose(find);
    }
    ::RemoveDirectoryA(folder.c_str());
}

void MakeFolderPath(const std::string& folder)
{
    // Starts behind the root, such as "C:\". For "C:\a\b" the loop makes "C:\a" and the last call
    // "C:\a\b"; a level that exists makes its call fail, which is ignored.
    for (size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1))
        ::CreateDirectoryA(folder.substr(0, at).c_str(), NULL);
    ::CreateDirectoryA(folder.c_str(), NULL);
}

void CopyTree(const std::string& from, const std::string& to)
{
    // Made before the copying, as CopyFile creates no folders; a missing source therefore still
    // leaves an empty target.
    MakeFolderPath(to);
    WIN32_FIND_DATAA entry;
    HANDLE find = ::FindFirstFileA((from + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = entry.cFileName;
        if (name == "." || name == "..")
            continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyTree(from + "\\" + name, to + "\\" + name);
        else
            ::CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
    } while (::FindNextFileA(find, &entry));
    ::FindClose(find);
}

std::string TempPath(const std::string& name)
{
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    // GetTempPath ends its result with a backslash, so the name follows directly.
    return temp + name;
}

std::string FreshTempFolder(const std::string& name)
{
    const std::string folder = TempPath(name);
    RemoveTree(folder);
    ::CreateDirectoryA(folder.c_str(), NULL);
    return folder;
}
