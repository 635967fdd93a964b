// Backs up a folder with the real worker behind the status dialog, unattended, and prints the
// throughput and the peak working set; with "incremental", then changes every hundredth file and
// backs the folder up again incrementally, and prints that time and its ratio to the full backup:
//   backup_bench.exe <source folder> <destination folder> <work folder> <zlib|none> <blowfish|none> [incremental]
#include <afxwin.h>
#include <psapi.h>
#include <stdio.h>
#include <string.h>
#include "BackupJobHost.h"
#include "JobBench.h"
#include "JobThreadCount.h"
#include "MarlowenDocData.h"
#include "SettingsSection.h"
#include "SingletonClass.h"

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("Backup Bench") {}
};

CBenchApp theBenchApp;

namespace
{
// Appends a line to every hundredth file below the folder, in the walk's order; returns how many.
int ChangeEveryHundredth(const CString& folder, int& index)
{
    int changed = 0;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(folder + "\\*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do
    {
        if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0)
            continue;
        const CString path = folder + "\\" + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            changed += ChangeEveryHundredth(path, index);
            continue;
        }
        if (index++ % 100 != 0)
            continue;
        HANDLE file = ::CreateFileA(path, FILE_APPEND_DATA, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        DWORD written = 0;
        ::WriteFile(file, "changed\n", 8, &written, NULL);
        ::CloseHandle(file);
        ++changed;
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    return changed;
}
}

int main(int argc, char** argv)
{
    if (argc < 6)
    {
        fprintf(stderr, "usage: backup_bench source destination work zlib|none blowfish|none [incremental]\n");
        return 2;
    }
    StartBench(argv[3]);

    const BOOL zlib = strcmp(argv[4], "zlib") == 0;
    const BOOL blowfish = strcmp(argv[5], "blowfish") == 0;
    const BOOL incremental = argc > 6 && strcmp(argv[6], "incremental") == 0;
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
    const double peak = memory.PeakWorkingSetSize / 1048576.0;
    const int threads = GetJobThreadCount(host.GetProfileInt(kSettingsSection, kThreadCountEntry, 0));
    // Large files: the pieces in flight and each thread's chain; many small files: their entries.
    const bool smallFiles = files > 0 && bytes / files < 64 * 1024;
    const double bound = 64.0 + (smallFiles ? files * 300.0 / 1048576.0 : 16.0 * threads);
    printf("%-16s threads %2d  files %8llu  bytes %12llu  seconds %7.2f  cpu %7.2f  %8.1f MB/s  result %d/%d  peak working set %6.1f MiB (bound %.1f)\n",
           BenchChainName(zlib, blowfish), threads, static_cast<unsigned long long>(files),
           static_cast<unsigned long long>(bytes), elapsed / 1000.0, cpu,
           elapsed > 0 ? bytes / 1e6 / (elapsed / 1000.0) : 0.0, param.jobResult.load(), host.pending, peak, bound);
    if (param.jobResult != 0 || !incremental)
    {
        SingletonClass::DestroyInstance();
        return param.jobResult == 0 ? 0 : 1;
    }

    int index = 0;
    const int changed = ChangeEveryHundredth(argv[1], index);
    ::Sleep(1000);   // the next backup is named by a later second
    host.backupMode = 1;
    BackupJobParam again;
    again.document = &document;
    again.host = &host;
    again.keyMaterial = param.keyMaterial;
    const double cpuStart2 = ProcessCpuSeconds();
    const DWORD start2 = ::GetTickCount();
    RunBenchJob(BackupThreadProc, &again);
    const DWORD elapsed2 = ::GetTickCount() - start2;
    const double cpu2 = ProcessCpuSeconds() - cpuStart2;
    printf("%-16s files %8d  changed %6d  seconds %7.2f  cpu %7.2f  result %d/%d  ratio to full %.2f\n",
           "incremental", index, changed, elapsed2 / 1000.0, cpu2, again.jobResult.load(), host.pending,
           elapsed > 0 ? static_cast<double>(elapsed2) / elapsed : 0.0);
    SingletonClass::DestroyInstance();
    return again.jobResult == 0 ? 0 : 1;
}
