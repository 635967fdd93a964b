// Backs up a folder with the backup worker, or restores that backup into an empty folder with the
// restore worker behind the status dialog, unattended, and prints the restore's throughput and
// peak working set. The two are separate runs so that the restore's figures are its own:
//   restore_bench.exe backup <source folder> <backup folder> <work folder> <zlib|none> <blowfish|none>
//   restore_bench.exe restore <source folder> <backup folder> <work folder> <restore folder> <zlib|none> <blowfish|none>
// FC_BENCH_THREADS sets the number of decoding threads (default: one per processor).
#include <afxwin.h>
#include <psapi.h>
#include <stdio.h>
#include <string.h>
#include "BackupJobHost.h"
#include "FilePath.h"
#include "JobBench.h"
#include "JobThreadCount.h"
#include "MarlowenDocData.h"
#include "RestoreWorker.h"
#include "SettingsSection.h"
#include "SingletonClass.h"

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("Restore Bench") {}
};

CBenchApp theBenchApp;

namespace
{
BOOL OpenBackupSet(CMarlowenDocData& document, const CString& path)
{
    try
    {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
            return FALSE;
        CArchive ar(&file, CArchive::load);
        document.SerializeDocument(ar);
        ar.Close();
        file.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
    document.fileName = path;
    return document.CompleteOpen(path);
}

int Backup(char** argv)
{
    const BOOL zlib = strcmp(argv[4], "zlib") == 0;
    const BOOL blowfish = strcmp(argv[5], "blowfish") == 0;
    CMarlowenDocData document;
    SetUpBenchDocument(document, argv[1], argv[2], zlib, blowfish);
    BenchJobHost host(TRUE);
    BackupJobParam backup;
    backup.document = &document;
    backup.host = &host;
    backup.keyMaterial = SetUpBenchPassword(document, blowfish);
    RunBenchJob(BackupThreadProc, &backup);
    if (backup.jobResult != 0)
        fprintf(stderr, "backup failed: %d/%d\n", backup.jobResult.load(), host.pending);
    return backup.jobResult == 0 ? 0 : 1;
}

int Restore(char** argv)
{
    const BOOL zlib = strcmp(argv[5], "zlib") == 0;
    const BOOL blowfish = strcmp(argv[6], "blowfish") == 0;
    CMarlowenDocData unused;
    SetUpBenchDocument(unused, argv[1], argv[2], zlib, blowfish);
    CMarlowenDocData document;
    if (!OpenBackupSet(document, CombinePath(argv[2], GetFileNameFromPath(unused.fileName), 0)))
    {
        fprintf(stderr, "the backup in %s cannot be opened\n", argv[2]);
        return 1;
    }
    BenchJobHost host(TRUE);
    RestoreJobParam restore;
    restore.document = &document;
    restore.host = &host;
    restore.historyIndex = 0;
    restore.destinationFolder = argv[4];
    restore.keyMaterial = SetUpBenchPassword(unused, blowfish);
    ULONGLONG files = 0;
    const ULONGLONG bytes = FolderBytes(argv[1], files);
    const double cpuStart = ProcessCpuSeconds();
    const DWORD start = ::GetTickCount();
    RunBenchJob(RestoreThreadProc, &restore);
    const DWORD elapsed = ::GetTickCount() - start;
    const double cpu = ProcessCpuSeconds() - cpuStart;
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof(memory);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof(memory));
    const int threads = GetJobThreadCount(host.GetProfileInt(kSettingsSection, kThreadCountEntry, 0));
    printf("%-16s threads %2d  files %8llu  bytes %12llu  seconds %7.2f  cpu %7.2f  %8.1f MB/s  result %d  peak working set %6.1f MiB\n",
           BenchChainName(zlib, blowfish), threads, static_cast<unsigned long long>(files),
           static_cast<unsigned long long>(bytes), elapsed / 1000.0, cpu,
           elapsed > 0 ? bytes / 1e6 / (elapsed / 1000.0) : 0.0, restore.jobResult.load(),
           memory.PeakWorkingSetSize / 1048576.0);
    return restore.jobResult == 0 ? 0 : 1;
}
}

int main(int argc, char** argv)
{
    const BOOL backup = argc == 7 && strcmp(argv[1], "backup") == 0;
    const BOOL restore = argc == 8 && strcmp(argv[1], "restore") == 0;
    if (!backup && !restore)
    {
        fprintf(stderr, "usage: restore_bench backup source backup work zlib|none blowfish|none\n"
                        "       restore_bench restore source backup work restore zlib|none blowfish|none\n");
        return 2;
    }
    StartBench(argv[4]);
    const int result = backup ? Backup(argv + 1) : Restore(argv + 1);
    SingletonClass::DestroyInstance();
    return result;
}
