#include "BackupJobHost.h"

#include "DestinationClass.h"
#include "HDDFunctionClass.h"

BackupRestoreFunctionClass* BackupJobHost::CreateBackEnd(int kind)
{
    if (kind == CDestinationClass::kHardDisk)
        return new HDDFunctionClass;
    return NULL;
}
