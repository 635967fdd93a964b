#include "SetAndClearThreadGlobalParam.h"

namespace
{
void* volatile g_jobParam = NULL;
}

SetAndClearThreadGlobalParam::SetAndClearThreadGlobalParam(void* param)
{
    g_jobParam = param;
}

SetAndClearThreadGlobalParam::~SetAndClearThreadGlobalParam()
{
    g_jobParam = NULL;
}

void* GetThreadGlobalParam()
{
    return g_jobParam;
}
