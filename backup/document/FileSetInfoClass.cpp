/*
 * Holds one file set and moves it to and from an archive as tagged fields between FSST and FSEN.
 * The filter is nested as a complete record of its own. Loading goes by tag in any order and skips
 * what it does not know.
 */
#include "FileSetInfoClass.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(CFileSetInfoClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

CFileSetInfoClass::CFileSetInfoClass()
    : enabled(FALSE), totalBytes(0), totalFiles(0)
{
}

CFileSetInfoClass::~CFileSetInfoClass()
{
}

CFileSetInfoClass& CFileSetInfoClass::operator=(const CFileSetInfoClass& other)
{
    if (this != &other)
    {
        name = other.name;
        enabled = other.enabled;
        filter = other.filter;
        // The path array is refilled in place; the self check above keeps it from being emptied
        // before it is read.
        sourcePaths.RemoveAll();
        sourcePaths.Append(other.sourcePaths);
        // The totals travel with a copy but not through Serialize, so a loaded set keeps the
        // totals the object had before, zero for a new one.
        totalBytes = other.totalBytes;
        totalFiles = other.totalFiles;
    }
    return *this;
}

void CFileSetInfoClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("FSST"));
        E::WriteText(ar, RecordTag("FSNM"), name);
        E::WriteBool(ar, RecordTag("FSED"), enabled);
        E::WriteNested(ar, RecordTag("FSFL"), filter);
        E::WriteTextArray(ar, RecordTag("FSPA"), sourcePaths);
        E::WriteMarker(ar, RecordTag("FSEN"));
        return;
    }
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        switch (field.tag)
        {
        case RecordTag("FSST"): break;
        case RecordTag("FSEN"): return;
        case RecordTag("FSNM"): name = E::ReadText(ar, field.size); break;
        case RecordTag("FSED"): enabled = E::ReadBool(ar); break;
        case RecordTag("FSFL"): E::ReadNested(ar, field.size, filter); break;
        case RecordTag("FSPA"): E::ReadTextArray(ar, field.size, sourcePaths); break;
        default: E::SkipValue(ar, field.size); break;
        }
    }
}
