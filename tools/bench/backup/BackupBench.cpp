// Backs up a folder with the real worker behind the status dialog, unattended, and prints the
// throughput and the peak working set:
//   backup_bench.exe <source folder> <destination folder> <work folder> <zlib|none> <blowfish|none>
#include <afxwin.h>
#include <psapi.h>
#include <stdio.h>
#include <string.h>
#include "BackupJobHost.h"
#include "JobBench.h"
#include "MarlowenDocData.h"
#include "SingletonClass.h"

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("Backup Bench") {}
};

CBenchApp theBenchApp;

int main(int argc, char** argv)
{
    if (argc < 6)
    {
        fprintf(stderr, "usage: backup_bench source destination work zlib|none blowfish|none\n");
        return 2;
    }
    StartBench(argv[3]);

    const BOOL zlib = strcmp(argv[4], "zlib") == 0;
    const BOOL blowfish = strcmp(argv[5], "blowfish") == 0;
    CMarlowenDocData document;
    SetUpBenchDocument(document, argv[1], argv[2], zlib, blowfish);

    BenchJobHost host(FALSE);
    BackupJobParam param;
    param.document = &document;
    param.host = &host;
    param.keyMaterial = SetUpBenchPassword(document, blowfish);

    ULONGLONG files = 0;
    const ULONGLONG bytes = FolderBytes(argv[1], files);
    const double cpuStart = ProcessCpuSeconds();
    const DWORD start = ::GetTickCount();
    RunBenchJob(BackupThreadProc, &param);
    const DWORD elapsed = ::GetTickCount() - start;
    const double cpu = ProcessCpuSeconds() - cpuStart;
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof(memory);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof(memory));
    printf("%-16s files %8llu  bytes %12llu  seconds %7.2f  cpu %7.2f  %8.1f MB/s  result %d/%d  peak working set %6.1f MiB\n",
           BenchChainName(zlib, blowfish), static_cast<unsigned long long>(files),
           static_cast<unsigned long long>(bytes), elapsed / 1000.0, cpu,
           elapsed > 0 ? bytes / 1e6 / (elapsed / 1000.0) : 0.0, param.jobResult, host.pending,
           memory.PeakWorkingSetSize / 1048576.0);
    SingletonClass::DestroyInstance();
    return param.jobResult == 0 ? 0 : 1;
}
