#pragma once

#include <afx.h>

#include "SpeedClass.h"

// The capability questions that a recorder (DriveClass) answers in general and a loaded medium
// (DiscClass) answers for that medium.
class DriveBaseClass
{
public:
    virtual void Release() = 0;
    virtual BOOL CanWriteDiscAtOnce() = 0;
    virtual BOOL CanWriteIncrementally() = 0;
    virtual BOOL CanReadMultiBorder() = 0;
    virtual BOOL CanWriteMultiBorder() = 0;
    virtual BOOL CanRestrictedOverwrite() = 0;
    virtual BOOL CanWriteDvdRam() = 0;
    // pBufferUnderrun: the protection setting or NULL; speed in tenths.
    virtual BOOL CanTestWrite(const BOOL* pBufferUnderrun, int writeMode, int speedTenths) = 0;
    // pTestWrite: the test-write setting (1 off, 2 on) or NULL.
    virtual BOOL HasBufferUnderrunProtection(const int* pTestWrite) = 0;
    virtual BOOL CanSwitchBufferUnderrunProtection(const int* pTestWrite) = 0;
    virtual void GetWriteSpeeds(SpeedArray& speeds, BOOL unlimited) = 0;
};
