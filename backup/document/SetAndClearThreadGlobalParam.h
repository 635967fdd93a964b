#pragma once

#include <afx.h>

// Publishes the running job's parameter object in the one process-wide slot for the
// lifetime of this object (only one backup or restore job runs at a time); the tree
// walks inside the job read it with GetThreadGlobalParam.
class SetAndClearThreadGlobalParam
{
public:
    explicit SetAndClearThreadGlobalParam(void* param);
    virtual ~SetAndClearThreadGlobalParam();

private:
    SetAndClearThreadGlobalParam(const SetAndClearThreadGlobalParam&);
    SetAndClearThreadGlobalParam& operator=(const SetAndClearThreadGlobalParam&);
};

void* GetThreadGlobalParam();
