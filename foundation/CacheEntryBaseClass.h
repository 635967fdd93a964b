#pragma once

#include <afx.h>

// Base of the entries a cache holder keeps; derived entries add their own operations.
class CacheEntryBaseClass
{
public:
    virtual ~CacheEntryBaseClass() {}
    virtual CacheEntryBaseClass* GetEntry(void* /*value*/) { return this; }
    virtual BOOL IsValid(void* /*value*/) { return TRUE; }
};
