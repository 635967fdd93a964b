#pragma once

#include "BaseObject.h"

// A named group of file extensions (without the dot) that a filter can select.
class CExtensionInfoClass : public CBaseObject
{
    DECLARE_SERIAL(CExtensionInfoClass)
public:
    CExtensionInfoClass();
    virtual ~CExtensionInfoClass();
    CExtensionInfoClass& operator=(const CExtensionInfoClass& other);
    virtual void Serialize(CArchive& ar);

    BOOL selected;
    CString name;
    CStringArray extensions;
};
