#pragma once
#include <afx.h>

class CFileEx;

// The numbered volume files of one medium: hands out one open volume at a time with the room left
// in it, opens the next when one is full, and never goes beyond the capacity it was made with.
class CBackupFileCollectionClass
{
public:
    CBackupFileCollectionClass(const char* folder, __int64 capacity, ULONGLONG volumeSize);
    virtual ~CBackupFileCollectionClass();

    // The volume to write into and the bytes it still takes; NULL with room 0 when none is left or a
    // volume cannot be made. Never throws.
    CFileEx* GetCurrentFile(ULONGLONG& room);
    int GetCurrentNumber() const { return currentFile != NULL ? currentNumber : -1; }

    CFileEx* currentFile;
    CString folderPath;
    ULONGLONG volumeSize;
    ULONGLONG lastVolumeSize;
    int volumeCount;
    int currentNumber;

private:
    ULONGLONG GetLimit() const;
    void CloseCurrent();

    CBackupFileCollectionClass(const CBackupFileCollectionClass&);
    CBackupFileCollectionClass& operator=(const CBackupFileCollectionClass&);
};

enum { kBackupVolumeSize = 0x1000000 };

// "BUP--NUMBER--.DAT" with the number as five or more upper-case hexadecimal digits.
CString MakeDataFileName(int number);
