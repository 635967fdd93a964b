#pragma once

#include "BaseObject.h"

class CFileInfoClass;
class CDirectoryInfoClass;

// A node of a catalog tree: a file or a folder record chosen by the flag bits, or no
// record at all for an excluded object or one whose information could not be read.
class CObjectInfoClass : public CBaseObject
{
    DECLARE_SERIAL(CObjectInfoClass)
public:
    enum
    {
        OBJECT_IS_FILE = 1,
        OBJECT_IS_ROOT = 2,
        OBJECT_EXCLUDED = 4,
        OBJECT_INFO_FAILED = 8,
    };

    CObjectInfoClass();
    virtual ~CObjectInfoClass();
    // Deep copy of the record the flag bits name.
    CObjectInfoClass& operator=(const CObjectInfoClass& other);
    virtual void Serialize(CArchive& ar);

    BOOL IsFile() const { return (flags & OBJECT_IS_FILE) != 0; }
    BOOL IsExcluded() const { return (flags & OBJECT_EXCLUDED) != 0; }
    // Deletes the held record, if any.
    void DeleteRecord();

    DWORD flags;
    CFileInfoClass* file;
    CDirectoryInfoClass* directory;
    // Set by the reader when the bytes hold a record that the flag bits do not let it take (an
    // excluded object, or one whose information failed, with a record; a file or folder record
    // where the bits name the other kind): damage that lost the object. Not stored.
    BOOL strayRecord;
};
