#pragma once

#include <afx.h>

// A serialisable object holding one text (for object arrays).
class CValueString : public CObject
{
    DECLARE_SERIAL(CValueString)
public:
    CValueString();
    explicit CValueString(const CString& value);
    virtual ~CValueString();
    virtual void Serialize(CArchive& archive);

    CString m_value;
};
