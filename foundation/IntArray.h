#pragma once

#include <afxcoll.h>

// A CUIntArray with a run-time class of its own.
class CIntArray : public CUIntArray
{
    DECLARE_DYNAMIC(CIntArray)
public:
    CIntArray() {}
    virtual ~CIntArray() {}
};
