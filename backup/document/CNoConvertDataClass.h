#pragma once

#include "CSteppedConvertDataClass.h"

// Pass-through converter: copies the stream unchanged in 64 KB pieces (no compression, no
// encryption).
class CNoConvertDataClass : public CSteppedConvertDataClass
{
public:
    CNoConvertDataClass();
    virtual ~CNoConvertDataClass();

    virtual void Uninitialize();

protected:
    virtual void StepConvert();
};
