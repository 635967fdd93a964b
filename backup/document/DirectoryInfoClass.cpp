/*
 * Stores and loads a directory's name, attributes, times and child records as tagged fields
 * between two markers. The children are nested inside the directory's own record as one array
 * field, so storing a directory also stores what it contains.
 */
#include "DirectoryInfoClass.h"

#include "ObjectInfoClass.h"
#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(CDirectoryInfoClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

CDirectoryInfoClass::CDirectoryInfoClass()
    : attributes(0), compressionState(0)
{
}

CDirectoryInfoClass::~CDirectoryInfoClass()
{
}

CDirectoryInfoClass& CDirectoryInfoClass::operator=(const CDirectoryInfoClass& other)
{
    if (this == &other)
        return *this;
    name = other.name;
    attributes = other.attributes;
    compressionState = other.compressionState;
    creationTime = other.creationTime;
    lastAccessTime = other.lastAccessTime;
    lastWriteTime = other.lastWriteTime;
    children = other.children;
    return *this;
}

void CDirectoryInfoClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("DIST"));
        E::WriteText(ar, RecordTag("DIDN"), name);
        E::WriteInt32(ar, RecordTag("DIDA"), attributes);
        // Written as 16 bits, unlike the attributes; the reader passes the stored field size to
        // ReadInteger instead of assuming a width.
        E::WriteInt16(ar, RecordTag("DIDC"), compressionState);
        E::WriteDate(ar, RecordTag("DICD"), creationTime);
        E::WriteDate(ar, RecordTag("DIAD"), lastAccessTime);
        E::WriteDate(ar, RecordTag("DIMD"), lastWriteTime);
        E::WriteRecordArray(ar, RecordTag("DIOI"), children);
        E::WriteMarker(ar, RecordTag("DIEN"));
        return;
    }
    // Nothing is reset before reading, so a missing field keeps its earlier value. Field order
    // does not matter, and a repeated name takes the last text read.
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        switch (field.tag)
        {
        case RecordTag("DIST"): break;
        case RecordTag("DIEN"): return;
        case RecordTag("DIDN"): name = E::ReadText(ar, field.size); break;
        case RecordTag("DIDA"): E::ReadInteger(ar, field.size, attributes); break;
        case RecordTag("DIDC"): E::ReadInteger(ar, field.size, compressionState); break;
        case RecordTag("DICD"): E::ReadDate(ar, field.size, creationTime); break;
        case RecordTag("DIAD"): E::ReadDate(ar, field.size, lastAccessTime); break;
        case RecordTag("DIMD"): E::ReadDate(ar, field.size, lastWriteTime); break;
        case RecordTag("DIOI"): E::ReadRecordArray(ar, field.size, children); break;
        // Unknown fields are passed over by size, which keeps the next header readable.
        default: E::SkipValue(ar, field.size); break;
        }
    }
}
