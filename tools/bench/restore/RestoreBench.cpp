// Backs up a folder with the backup worker (not timed), then restores it into an empty folder with
// the restore worker behind the status dialog, unattended, and prints the restore throughput:
//   restore_bench.exe <source folder> <backup folder> <work folder> <restore folder> <zlib|none> <blowfish|none>
#include <afxwin.h>
#include <psapi.h>
#include <stdio.h>
#include <string.h>
#include "BackupJobHost.h"
#include "JobBench.h"
#include "MarlowenDocData.h"
#include "RestoreWorker.h"
#include "SingletonClass.h"

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("Restore Bench") {}
};

CBenchApp theBenchApp;

int main(int argc, char** argv)
{
    if (argc < 7)
    {
        fprintf(stderr, "usage: restore_bench source backup work restore zlib|none blowfish|none\n");
        return 2;
    }
    StartBench(argv[3]);

    const BOOL zlib = strcmp(argv[5], "zlib") == 0;
    const BOOL blowfish = strcmp(argv[6], "blowfish") == 0;
    CMarlowenDocData document;
    SetUpBenchDocument(document, argv[1], argv[2], zlib, blowfish);

    BenchJobHost host(TRUE);
    BackupJobParam backup;
    backup.document = &document;
    backup.host = &host;
    const TemporaryMemoryClass<char*> key = SetUpBenchPassword(document, blowfish);
    backup.keyMaterial = key;
    RunBenchJob(BackupThreadProc, &backup);
    if (backup.jobResult != 0)
    {
        fprintf(stderr, "backup failed: %d/%d\n", backup.jobResult, host.pending);
        return 1;
    }

    RestoreJobParam restore;
    restore.document = &document;
    restore.host = &host;
    restore.historyIndex = 0;
    restore.destinationFolder = argv[4];
    restore.keyMaterial = key;
    ULONGLONG files = 0;
    const ULONGLONG bytes = FolderBytes(argv[1], files);
    const double cpuStart = ProcessCpuSeconds();
    const DWORD start = ::GetTickCount();
    RunBenchJob(RestoreThreadProc, &restore);
    const DWORD elapsed = ::GetTickCount() - start;
    const double cpu = ProcessCpuSeconds() - cpuStart;
    // The peak covers the backup before the restore as well: an upper bound of the restore's own.
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof(memory);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof(memory));
    printf("%-16s files %8llu  bytes %12llu  seconds %7.2f  cpu %7.2f  %8.1f MB/s  result %d  peak working set %6.1f MiB (bound %.1f)\n",
           BenchChainName(zlib, blowfish), static_cast<unsigned long long>(files),
           static_cast<unsigned long long>(bytes), elapsed / 1000.0, cpu,
           elapsed > 0 ? bytes / 1e6 / (elapsed / 1000.0) : 0.0, restore.jobResult,
           memory.PeakWorkingSetSize / 1048576.0, 64.0 + files * 300.0 / 1048576.0);
    SingletonClass::DestroyInstance();
    return restore.jobResult == 0 ? 0 : 1;
}
