// The system's process list, read through PSAPI or Toolhelp (both bound at run time), to
// find a running program by its program file path.
#pragma once

#include <windows.h>
#include <tlhelp32.h>

class ProcessListClass
{
public:
    // bUsePsapi: PSAPI (the launcher's choice on systems of major version 5), else Toolhelp.
    // bBindNow: bind the functions at once, else at the first search.
    ProcessListClass(BOOL bUsePsapi, BOOL bBindNow);
    virtual ~ProcessListClass();
    ProcessListClass(const ProcessListClass&) = delete;
    ProcessListClass& operator=(const ProcessListClass&) = delete;

    // An open handle of the first process that runs the program file (compared without case
    // with the path and its short form), or NULL. The caller closes the handle.
    HANDLE FindProcess(const char* programPath, DWORD desiredAccess);
    BOOL IsBound() const { return m_library != NULL; }

    // PSAPI for major version 5, as the launcher chooses it.
    static BOOL ChoosePsapi(const OSVERSIONINFOA& version) { return version.dwMajorVersion == 5; }

private:
    BOOL Bind();
    void Unbind();
    HANDLE FindWithPsapi(const char* path, const char* shortPath, DWORD desiredAccess);
    HANDLE FindWithToolhelp(const char* path, const char* shortPath, DWORD desiredAccess);
    BOOL IsSameProgram(const char* candidate, const char* path, const char* shortPath) const;

    typedef BOOL(WINAPI* EnumProcessesProc)(DWORD*, DWORD, DWORD*);
    typedef BOOL(WINAPI* EnumProcessModulesProc)(HANDLE, HMODULE*, DWORD, DWORD*);
    typedef DWORD(WINAPI* GetModuleFileNameExProc)(HANDLE, HMODULE, LPSTR, DWORD);
    typedef HANDLE(WINAPI* CreateSnapshotProc)(DWORD, DWORD);
    typedef BOOL(WINAPI* ProcessWalkProc)(HANDLE, PROCESSENTRY32*);
    typedef BOOL(WINAPI* QueryImageNameProc)(HANDLE, DWORD, LPSTR, DWORD*);

    HMODULE m_library;
    BOOL m_bUsePsapi;
    EnumProcessesProc m_pEnumProcesses;
    EnumProcessModulesProc m_pEnumProcessModules;
    GetModuleFileNameExProc m_pGetModuleFileNameEx;
    CreateSnapshotProc m_pCreateSnapshot;
    ProcessWalkProc m_pProcessFirst;
    ProcessWalkProc m_pProcessNext;
    QueryImageNameProc m_pQueryImageName;   // optional: full image paths on newer systems
};
