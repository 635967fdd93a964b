/*
 * Keeps one pointer for all threads.
 */
#include "SetAndClearThreadGlobalParam.h"

#include <atomic>

namespace
{
std::atomic<void*> g_jobParam{NULL};
}

SetAndClearThreadGlobalParam::SetAndClearThreadGlobalParam(void* param)
{
    g_jobParam = param;
}

SetAndClearThreadGlobalParam::~SetAndClearThreadGlobalParam()
{
    // Lifetimes must not overlap, since any destructor empties the slot.
    g_jobParam = NULL;
}

void* GetThreadGlobalParam()
{
    return g_jobParam;
}
