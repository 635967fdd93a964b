#include "MediumFile.h"

#include <windows.h>

#include "TestFiles.h"

bool WriteMediumFile(const std::string& path, const std::string& text)
{
    // The name the virtual recorders take for every read-change-write of a medium's state.
    HANDLE hLock = ::CreateMutexA(NULL, FALSE, "Local\\VirtualMediumState");
    if (hLock != NULL)
        ::WaitForSingleObject(hLock, INFINITE);
    const bool bWritten = WriteFileBytes(path, text);
    if (hLock != NULL) {
        ::ReleaseMutex(hLock);
        ::CloseHandle(hLock);
    }
    return bWritten;
}
