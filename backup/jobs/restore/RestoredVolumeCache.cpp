/*
 * Holds one volume file of a backup for reading and, when the entry dies, closes it and removes
 * the copy from the disk. The date is brought to one form on construction, so keys built here can
 * be compared with plain equality.
 */
#include "RestoredVolumeCache.h"
#include "FileEx.h"
#include "FileSystem.h"

RestoredFileCacheEntryClass::RestoredFileCacheEntryClass(DWORD serialNumber, const DateInfoClass& date,
                                                         const char* relativePath, CFileEx* localCopy)
    : serialNumber(serialNumber), date(date), relativePath(relativePath != NULL ? relativePath : ""),
      localCopy(localCopy), deleteCopy(TRUE)
{
    NormalizeDateTime(&this->date);
}

// The new entry shares localCopy with the source. Each destructor deletes a pointer that is not
// NULL, so only one of the two may still hold it when they die.
RestoredFileCacheEntryClass::RestoredFileCacheEntryClass(const RestoredFileCacheEntryClass& other)
    : CacheEntryBaseClass(), serialNumber(other.serialNumber), date(other.date),
      relativePath(other.relativePath), localCopy(other.localCopy), deleteCopy(other.deleteCopy)
{
}

RestoredFileCacheEntryClass::~RestoredFileCacheEntryClass()
{
    if (localCopy != NULL)
    {
        // The path is read first because it is needed after the file object is gone, and the file
        // is closed before it is deleted.
        const CString path = localCopy->GetFilePath();
        delete localCopy;
        localCopy = NULL;
        if (deleteCopy)
            ForceDeleteFile(path);
    }
}

void RestoredFileCacheEntryClass::CopyFrom(const RestoredFileCacheEntryClass& other)
{
    serialNumber = other.serialNumber;
    date = other.date;
    relativePath = other.relativePath;
    localCopy = other.localCopy;
    deleteCopy = other.deleteCopy;
}

BOOL RestoredFileCacheEntryClass::IsSameKey(const RestoredFileCacheEntryClass& other) const
{
    return serialNumber == other.serialNumber && date == other.date && relativePath == other.relativePath;
}
