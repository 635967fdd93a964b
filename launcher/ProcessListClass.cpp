/*
 * Finds a running process by its program's path and returns an open handle to it. The constructor
 * flag chooses between two system interfaces, PSAPI and the toolhelp snapshot, whose functions
 * Bind looks up at run time. FindProcess binds if necessary, prepares the short form of the path
 * and runs the matching search; both searches decide through IsSameProgram. The returned handle
 * belongs to the caller, who must close it.
 */
#include "ProcessListClass.h"

#include <afx.h>
#include <string.h>
#include <vector>

#include "LauncherPaths.h"

// With bBindNow FALSE the library is loaded at the first FindProcess. A failed Bind here is not
// reported, but FindProcess tries again.
ProcessListClass::ProcessListClass(BOOL bUsePsapi, BOOL bBindNow)
    : m_library(NULL), m_bUsePsapi(bUsePsapi), m_pEnumProcesses(NULL), m_pEnumProcessModules(NULL),
      m_pGetModuleFileNameEx(NULL), m_pCreateSnapshot(NULL), m_pProcessFirst(NULL), m_pProcessNext(NULL),
      m_pQueryImageName(NULL)
{
    if (bBindNow)
        Bind();
}

ProcessListClass::~ProcessListClass()
{
    Unbind();
}

// The function pointers lead into the library, so they are cleared together with it. A non-NULL
// m_library between calls thus means that all required functions are there.
void ProcessListClass::Unbind()
{
    if (m_library != NULL)
        ::FreeLibrary(m_library);
    m_library = NULL;
    m_pEnumProcesses = NULL;
    m_pEnumProcessModules = NULL;
    m_pGetModuleFileNameEx = NULL;
    m_pCreateSnapshot = NULL;
    m_pProcessFirst = NULL;
    m_pProcessNext = NULL;
    m_pQueryImageName = NULL;
}

BOOL ProcessListClass::Bind()
{
    if (m_library != NULL)
        return TRUE;
    m_library = ::LoadLibraryA(m_bUsePsapi ? "PSAPI.DLL" : "Kernel32.DLL");
    if (m_library == NULL)
        return FALSE;
    BOOL bound;
    if (m_bUsePsapi) {
        m_pEnumProcesses = (EnumProcessesProc)(void*)::GetProcAddress(m_library, "EnumProcesses");
        m_pEnumProcessModules = (EnumProcessModulesProc)(void*)::GetProcAddress(m_library, "EnumProcessModules");
        m_pGetModuleFileNameEx = (GetModuleFileNameExProc)(void*)::GetProcAddress(m_library, "GetModuleFileNameExA");
        bound = m_pEnumProcesses != NULL && m_pEnumProcessModules != NULL && m_pGetModuleFileNameEx != NULL;
    } else {
        m_pCreateSnapshot = (CreateSnapshotProc)(void*)::GetProcAddress(m_library, "CreateToolhelp32Snapshot");
        m_pProcessFirst = (ProcessWalkProc)(void*)::GetProcAddress(m_library, "Process32First");
        m_pProcessNext = (ProcessWalkProc)(void*)::GetProcAddress(m_library, "Process32Next");
        m_pQueryImageName = (QueryImageNameProc)(void*)::GetProcAddress(m_library, "QueryFullProcessImageNameA");
        // m_pQueryImageName is left out of the test: without it the search still works for entries
        // that list a full path.
        bound = m_pCreateSnapshot != NULL && m_pProcessFirst != NULL && m_pProcessNext != NULL;
    }
    // A partly bound library is given up again; otherwise the next Bind would see m_library set
    // and report success.
    if (!bound)
        Unbind();
    return bound;
}

// Compares without regard to case against the path as given, its short form and its long form. An
// empty shortPath means there is none and is skipped.
BOOL ProcessListClass::IsSameProgram(const char* candidate, const char* path, const char* shortPath) const
{
    const CString text(candidate);
    if (text.CompareNoCase(path) == 0 || (*shortPath != 0 && text.CompareNoCase(shortPath) == 0))
        return TRUE;
    // A path given in its short form still matches the long name a process reports.
    char longPath[kLauncherPathSize] = { 0 };
    const DWORD length = ::GetLongPathNameA(path, longPath, sizeof(longPath));
    return length > 0 && length < sizeof(longPath) && text.CompareNoCase(longPath) == 0;
}

HANDLE ProcessListClass::FindProcess(const char* programPath, DWORD desiredAccess)
{
    if (programPath == NULL || *programPath == 0 || !Bind())
        return NULL;
    char shortPath[kLauncherPathSize] = { 0 };
    const DWORD length = ::GetShortPathNameA(programPath, shortPath, sizeof(shortPath));
    // The call fails for a file that does not exist and returns the needed size when the buffer is
    // too small; either way the search goes on without a short form.
    if (length == 0 || length >= sizeof(shortPath))
        shortPath[0] = 0;
    return m_bUsePsapi ? FindWithPsapi(programPath, shortPath, desiredAccess)
                       : FindWithToolhelp(programPath, shortPath, desiredAccess);
}

HANDLE ProcessListClass::FindWithPsapi(const char* path, const char* shortPath, DWORD desiredAccess)
{
    std::vector<DWORD> ids(1024 / sizeof(DWORD));
    DWORD bytes = 0;
    for (;;) {
        const DWORD size = (DWORD)(ids.size() * sizeof(DWORD));
        if (!m_pEnumProcesses(ids.data(), size, &bytes))
            return NULL;
        // EnumProcesses does not say when the array was too small, so a completely filled one is
        // taken as cut off. It starts with 256 ids and doubles until some room is left over.
        if (bytes < size)
            break;
        ids.resize(ids.size() * 2);
    }
    for (DWORD n = 0; n < bytes / sizeof(DWORD); ++n) {
        HANDLE process = ::OpenProcess(desiredAccess | PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[n]);
        // Processes that may not be opened with these rights are passed over, so a program running
        // in one of them is not found.
        if (process == NULL)
            continue;
        HMODULE module = NULL;
        DWORD needed = 0;
        char name[kLauncherPathSize] = { 0 };
        // There is room for one module handle, and the first module of a process is its
        // executable.
        if (m_pEnumProcessModules(process, &module, sizeof(module), &needed) &&
            m_pGetModuleFileNameEx(process, module, name, sizeof(name)) > 0 && IsSameProgram(name, path, shortPath))
            return process;
        ::CloseHandle(process);
    }
    return NULL;
}

HANDLE ProcessListClass::FindWithToolhelp(const char* path, const char* shortPath, DWORD desiredAccess)
{
    HANDLE snapshot = m_pCreateSnapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return NULL;
    HANDLE found = NULL;
    PROCESSENTRY32 entry;
    memset(&entry, 0, sizeof(entry));
    // Process32First fails unless dwSize is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = m_pProcessFirst(snapshot, &entry); more && found == NULL; more = m_pProcessNext(snapshot, &entry)) {
        if (IsSameProgram(entry.szExeFile, path, shortPath)) {
            // The handle keeps the access asked for, so that a watcher can wait on it.
            found = ::OpenProcess(desiredAccess | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
            // If OpenProcess failed, found is still NULL and the walk goes on to other processes
            // of the same program.
            continue;
        }
        // Newer systems list the file name alone: a process with the program's file name is
        // compared by the full path of its image.
        if (m_pQueryImageName == NULL || strchr(entry.szExeFile, '\\') != NULL)
            continue;
        const CString exeName(entry.szExeFile);
        // The file name is a cheap filter that avoids opening every process. The long form is
        // worked out only if the given and the short name both differ.
        if (exeName.CompareNoCase(FindNamePart(path)) != 0 && exeName.CompareNoCase(FindNamePart(shortPath)) != 0) {
            char longPath[kLauncherPathSize] = { 0 };
            const DWORD length = ::GetLongPathNameA(path, longPath, sizeof(longPath));
            if (length == 0 || length >= sizeof(longPath) || exeName.CompareNoCase(FindNamePart(longPath)) != 0)
                continue;
        }
        // This same handle is returned on a match, so it is opened with the caller's access as
        // well as the right to query the image name.
        HANDLE process = ::OpenProcess(desiredAccess | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (process == NULL)
            continue;
        char image[kLauncherPathSize] = { 0 };
        DWORD size = sizeof(image);
        // size goes in as the buffer's capacity. A process with the right file name but another
        // folder fails here, and its handle is closed.
        if (m_pQueryImageName(process, 0, image, &size) && IsSameProgram(image, path, shortPath))
            found = process;
        else
            ::CloseHandle(process);
    }
    ::CloseHandle(snapshot);
    return found;
}
