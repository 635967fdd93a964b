// The destination back-ends a job host makes by default: the folder back-end and the disc
// back-end. Defined beside the disc back-end, which the jobs' shared folder does not see.
#include "BackupJobHost.h"

#include "DestinationClass.h"
#include "HDDFunctionClass.h"
#include "OVEngineFunctionClass.h"

BackupRestoreFunctionClass* BackupJobHost::CreateBackEnd(int kind)
{
    if (kind == CDestinationClass::kHardDisk)
        return new HDDFunctionClass;
    if (kind == CDestinationClass::kOpticalDisc)
        return new OVEngineFunctionClass(this);
    return NULL;
}
