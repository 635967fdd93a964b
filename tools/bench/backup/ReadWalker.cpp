// The backup benchmark's reference: a minimal walk that opens, reads and closes every file below a
// folder with plain Win32 calls, and prints its time:
//   read_walker.exe <folder>
#include <windows.h>
#include <stdio.h>
#include <string.h>

namespace
{
// Shared by all levels of the recursion, which keeps 64 KiB off each stack frame. This works
// because a file is read to its end before the walk moves on.
char g_buffer[65536];

void Walk(const char* folder, unsigned long long& files, unsigned long long& bytes)
{
    char pattern[MAX_PATH * 2];
    snprintf(pattern, sizeof(pattern), "%s\\*", folder);
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(pattern, &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0)
            continue;
        char path[MAX_PATH * 2];
        snprintf(path, sizeof(path), "%s\\%s", folder, data.cFileName);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            Walk(path, files, bytes);
            continue;
        }
        // Sharing reads and writes lets the walk open files that another program holds open for
        // writing. A file that still cannot be opened is skipped and not counted.
        HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        DWORD read = 0;
        // At the end of a file ReadFile succeeds with 0 bytes, so a file of 100,000 bytes takes
        // reads of 65,536, 34,464 and 0.
        while (::ReadFile(file, g_buffer, sizeof(g_buffer), &read, NULL) && read > 0)
            bytes += read;
        ::CloseHandle(file);
        ++files;
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
}
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: read_walker folder\n");
        return 2;
    }
    unsigned long long files = 0, bytes = 0;
    const DWORD start = ::GetTickCount();
    Walk(argv[1], files, bytes);
    const DWORD elapsed = ::GetTickCount() - start;
    printf("%-16s files %8llu  bytes %12llu  seconds %7.2f\n", "read walker", files, bytes, elapsed / 1000.0);
    // A missing folder or one without readable files ends with 1.
    return files > 0 ? 0 : 1;
}
