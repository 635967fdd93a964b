#pragma once

#include "BaseObject.h"
#include "FilterInfoClass.h"

// One file set of a backup set: a name, an enabled flag, a filter and the source paths.
class CFileSetInfoClass : public CBaseObject
{
    DECLARE_SERIAL(CFileSetInfoClass)
public:
    CFileSetInfoClass();
    virtual ~CFileSetInfoClass();
    CFileSetInfoClass& operator=(const CFileSetInfoClass& other);
    virtual void Serialize(CArchive& ar);

    CString name;
    BOOL enabled;
    CFilterInfoClass filter;
    CStringArray sourcePaths;

    // What the set would back up now, kept by the backup page; not stored.
    ULONGLONG totalBytes;
    ULONGLONG totalFiles;
};
