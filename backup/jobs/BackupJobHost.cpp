/*
 * Makes the back-end for a hard-disk or disc destination; the disc one also receives this host.
 */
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
