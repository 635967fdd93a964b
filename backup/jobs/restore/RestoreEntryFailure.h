#pragma once
#include <windows.h>

// Thrown while one entry of a restore is written: the entry failed with this Win32 error, and the
// restore goes on with the next entry once it is reported.
struct RestoreEntryFailure
{
    explicit RestoreEntryFailure(DWORD code) : error(code) {}
    DWORD error;
};

inline void FailRestoreEntry(DWORD error)
{
    throw RestoreEntryFailure(error);
}

// With the calling thread's last error.
inline void FailRestoreEntryPlain()
{
    throw RestoreEntryFailure(::GetLastError());
}
