// Host programs run from the tests under Wine, and host paths of Windows paths.
#include "HostCommand.h"

#include <windows.h>

#include <string.h>

#include "StateWait.h"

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

std::string QuotedUnixPath(const std::string& path)
{
    const std::string unixPath = UnixPath(path);
    return unixPath.empty() ? std::string() : "\"" + unixPath + "\"";
}

// Wine hands a host program over to the system, so its process handle is signalled before the
// program has ended (on a loaded machine, before it has even begun). The program runs under a
// shell that leaves a marker file once it has ended, and the marker is awaited.
std::string RunHost(const std::string& commandLine, const std::string& outputFile, DWORD waitMs)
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
    WaitUntil("the end of " + commandLine,
              [&] { return GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES; }, waitMs);
    DeleteFileA(marker.c_str());
    return FileBytes(outputFile);
}

