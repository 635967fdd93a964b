// The restore benchmark's reference: reads every file below a source folder into memory (not
// timed), then creates the same folders and files below an empty target folder and writes them
// with plain Win32 calls, and prints the time of that:
//   write_walker.exe <source folder> <target folder>
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace
{
// Copies a folder tree in two phases, so that reading the source stays out of the measured time.
// Gather walks the source depth first and fills one flat list of entries, file contents included,
// so the whole tree must fit in memory. main then replays that list in order below the target, and
// the order matters because a folder has to exist before anything is created in it.
struct Entry
{
    std::string path;   // below the source folder, with a leading separator
    bool folder;
    std::string data;
};

void Gather(const std::string& root, const std::string& relative, std::vector<Entry>& entries)
{
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA((root + relative + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0)
            continue;
        Entry entry;
        entry.path = relative + "\\" + data.cFileName;
        entry.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (entry.folder)
        {
            // The folder goes into the list before its content, so "\a" precedes "\a\b.txt" and
            // the writing loop needs no sorting or creation of missing parents.
            entries.push_back(entry);
            Gather(root, entry.path, entries);
            continue;
        }
        HANDLE file = ::CreateFileA((root + entry.path).c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        entry.data.resize(data.nFileSizeLow);
        DWORD read = 0;
        // An empty file skips the read but is still listed, so it gets created and counted like
        // the others.
        if (!entry.data.empty())
            ::ReadFile(file, &entry.data[0], static_cast<DWORD>(entry.data.size()), &read, NULL);
        // Cuts the buffer to what was really read; a failed read leaves an empty entry.
        entry.data.resize(read);
        ::CloseHandle(file);
        entries.push_back(entry);
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
}
}

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        fprintf(stderr, "usage: write_walker source target\n");
        return 2;
    }
    std::vector<Entry> entries;
    Gather(argv[1], "", entries);
    const std::string target = argv[2];
    unsigned long long files = 0, bytes = 0;
    const DWORD start = ::GetTickCount();
    ::CreateDirectoryA(target.c_str(), NULL);
    for (const Entry& entry : entries)
    {
        // The entry path brings its own leading separator, so "D:\out" and "\a\b.txt" join without
        // adding one.
        const std::string path = target + entry.path;
        if (entry.folder)
        {
            ::CreateDirectoryA(path.c_str(), NULL);
            continue;
        }
        HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        DWORD written = 0;
        ::WriteFile(file, entry.data.data(), static_cast<DWORD>(entry.data.size()), &written, NULL);
        ::CloseHandle(file);
        bytes += written;
        ++files;
    }
    // Unsigned subtraction stays right even if the tick counter wraps once during the run.
    const DWORD elapsed = ::GetTickCount() - start;
    printf("%-16s files %8llu  bytes %12llu  seconds %7.2f\n", "write walker", files, bytes, elapsed / 1000.0);
    return files > 0 ? 0 : 1;
}
