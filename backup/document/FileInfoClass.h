#pragma once

#include "BaseObject.h"
#include "DataBlockInfoClass.h"
#include "DateInfoClass.h"
#include "TemporaryMemoryArrayClass.h"
#include "TemporaryMemoryClass.h"

// A backed-up file of a catalog: its attributes and times, the converter kinds that
// produced its stored data and the pieces of that data in the volume files.
class CFileInfoClass : public CBaseObject
{
    DECLARE_SERIAL(CFileInfoClass)
public:
    CFileInfoClass();
    virtual ~CFileInfoClass();
    CFileInfoClass& operator=(const CFileInfoClass& other);
    virtual void Serialize(CArchive& ar);

    CString name;
    DWORD attributes;
    WORD compressionState;
    DateInfoClass creationTime;
    DateInfoClass lastAccessTime;
    DateInfoClass lastWriteTime;
    ULONGLONG fileSize;
    ULONGLONG realSize;
    int compressionKind;
    int encryptionKind;
    TemporaryMemoryClass<unsigned char*> compressionInfo;
    TemporaryMemoryClass<unsigned char*> encryptionInfo;
    TemporaryMemoryArrayClass<CDataBlockInfoClass> dataBlocks;

    // Fields a read did not find (or found with a size no integer has): bits of kFieldSize
    // .. kFieldBlocks. Records made in memory have none missing. A restore needs them all.
    enum { kFieldSize = 1, kFieldCompression = 2, kFieldEncryption = 4, kFieldCompressionInfo = 8,
           kFieldEncryptionInfo = 16, kFieldBlocks = 32 };
    DWORD missingFields;
};
