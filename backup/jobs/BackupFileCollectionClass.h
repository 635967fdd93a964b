#pragma once
#include <afx.h>

class BackupRestoreFunctionClass;
class CFileEx;

// The numbered volume files of one medium: hands out one open volume at a time with the room left
// in it, opens the next when one is full, and never goes beyond the capacity it was made with.
class CBackupFileCollectionClass
{
public:
    // Volumes made in a local folder.
    CBackupFileCollectionClass(const char* folder, __int64 capacity, ULONGLONG volumeSize);
    // Volumes made where they belong, in a folder of the destination (relative to its base path),
    // under their pending names: the backup's commit gives them their own.
    CBackupFileCollectionClass(BackupRestoreFunctionClass* backEnd, const char* folder, __int64 capacity,
                               ULONGLONG volumeSize);
    virtual ~CBackupFileCollectionClass();

    // The volume to write into and the bytes it still takes; NULL with room 0 when none is left or a
    // volume cannot be made. Never throws.
    CFileEx* GetCurrentFile(ULONGLONG& room);
    int GetCurrentNumber() const { return currentFile != NULL ? currentNumber : -1; }
    // The number of volumes made so far: they are numbered from 1.
    int GetMadeCount() const { return madeCount; }
    // The Win32 error of the last volume that could not be made; 0 when none failed (a NULL from
    // GetCurrentFile then means that the capacity is used up).
    DWORD GetOpenError() const { return openError; }

    CFileEx* currentFile;
    CString folderPath;
    ULONGLONG volumeSize;
    ULONGLONG lastVolumeSize;
    int volumeCount;
    int currentNumber;

private:
    void Init(__int64 capacity);

    ULONGLONG GetLimit() const;
    void CloseCurrent();

    BackupRestoreFunctionClass* m_backEnd;
    int madeCount;
    DWORD openError;

    CBackupFileCollectionClass(const CBackupFileCollectionClass&);
    CBackupFileCollectionClass& operator=(const CBackupFileCollectionClass&);
};

enum { kBackupVolumeSize = 0x1000000 };

// "BUP--NUMBER--.DAT" with the number as five or more upper-case hexadecimal digits.
CString MakeDataFileName(int number);
