/*
 * Stores one string in an archive or loads it back, with the archive's mode choosing the
 * direction.
 */
#include "ValueString.h"

IMPLEMENT_SERIAL(CValueString, CObject, 0)

CValueString::CValueString() {}

CValueString::CValueString(const CString& value) : m_value(value) {}

CValueString::~CValueString() {}

void CValueString::Serialize(CArchive& archive)
{
    if (archive.IsStoring())
        archive << m_value;
    else
        archive >> m_value;
}
