/*
 * Keeps a named extension list with its selection flag, and copies, stores and loads it. The
 * record runs from EIST to EIEN; on loading, fields are taken by tag in any order and unknown ones
 * are skipped. Nothing is reset before a load, so a field that is absent keeps its earlier value.
 */
#include "ExtensionInfoClass.h"

#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(CExtensionInfoClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

CExtensionInfoClass::CExtensionInfoClass()
    : selected(FALSE)
{
}

CExtensionInfoClass::~CExtensionInfoClass()
{
}

CExtensionInfoClass& CExtensionInfoClass::operator=(const CExtensionInfoClass& other)
{
    if (this != &other)
    {
        selected = other.selected;
        name = other.name;
        // A CStringArray has no assignment, so it is emptied and refilled. Without the self check
        // above, this would wipe the source as well.
        extensions.RemoveAll();
        extensions.Append(other.extensions);
    }
    return *this;
}

void CExtensionInfoClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("EIST"));
        E::WriteBool(ar, RecordTag("EISL"), selected);
        E::WriteText(ar, RecordTag("EITI"), name);
        E::WriteTextArray(ar, RecordTag("EIAR"), extensions);
        E::WriteMarker(ar, RecordTag("EIEN"));
        return;
    }
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        switch (field.tag)
        {
        case RecordTag("EIST"): break;
        case RecordTag("EIEN"): return;
        case RecordTag("EISL"): selected = E::ReadBool(ar); break;
        case RecordTag("EITI"): name = E::ReadText(ar, field.size); break;
        case RecordTag("EIAR"): E::ReadTextArray(ar, field.size, extensions); break;
        default: E::SkipValue(ar, field.size); break;
        }
    }
}
