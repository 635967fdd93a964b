// Backs up a folder with the real worker behind the status dialog, unattended, and prints the
// throughput and the peak working set:
//   backup_bench.exe <source folder> <destination folder> <work folder> <zlib|none> <blowfish|none>
#include <afxwin.h>
#include <psapi.h>
#include <stdio.h>
#include <string.h>
#include "BackupJobHost.h"
#include "CConvertDataInstanceEntryClass.h"
#include "ConvertChainFunctions.h"
#include "DestinationClass.h"
#include "BackupInfoClass.h"
#include "FileSetArrayClass.h"
#include "FileSetInfoClass.h"
#include "FileSystem.h"
#include "MarlowenDocData.h"
#include "SingletonClass.h"
#include "StatusDialog.h"
#include "TemporaryFolders.h"

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("Backup Bench") {}
};

CBenchApp theBenchApp;

namespace
{
CString g_work;

CString WorkFolder()
{
    return g_work;
}

// An unattended run: no messages, no questions, a full backup.
class BenchHost : public BackupJobHost
{
public:
    int GetPendingJobResult() override { return pending; }
    void SetPendingJobResult(int result) override
    {
        if (pending == 0)
            pending = result;
    }
    BOOL ShowsMessages() override { return FALSE; }
    BOOL AsksQuestions() override { return FALSE; }
    BOOL IsScheduledJob() override { return TRUE; }
    int GetProfileInt(const char*, const char* key, int defaultValue) override
    {
        return strcmp(key, "PreferenceBackupMode") == 0 ? 0 : defaultValue;
    }
    void AddOpenedFile(const char*) override {}

    int pending = 0;
};

// User and kernel time of the whole process so far, in seconds: the part of a run that was work
// rather than waiting.
double ProcessCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0.0;
    const ULONGLONG k = (static_cast<ULONGLONG>(kernel.dwHighDateTime) << 32) | kernel.dwLowDateTime;
    const ULONGLONG u = (static_cast<ULONGLONG>(user.dwHighDateTime) << 32) | user.dwLowDateTime;
    return (k + u) / 1e7;
}

ULONGLONG FolderBytes(const CString& folder, ULONGLONG& files)
{
    ULONGLONG total = 0;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(folder + "\\*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do
    {
        if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0)
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            total += FolderBytes(folder + "\\" + data.cFileName, files);
        else
        {
            total += (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            ++files;
        }
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    return total;
}
}

int main(int argc, char** argv)
{
    if (argc < 6)
    {
        fprintf(stderr, "usage: backup_bench source destination work zlib|none blowfish|none\n");
        return 2;
    }
    AfxInitCommonControls();
    SingletonClass::GetInstance();
    g_work = argv[3];
    CreateDirectoryTree(g_work);
    SetWorkingDirectoryProvider(WorkFolder);

    const BOOL zlib = strcmp(argv[4], "zlib") == 0;
    const BOOL blowfish = strcmp(argv[5], "blowfish") == 0;
    CMarlowenDocData document;
    document.ResetForNewSet();
    document.fileName = "Bench.fcd";
    document.header.compressionKind = zlib ? kConvertKindZlib : kConvertKindNoCompression;
    document.header.encryptionKind = blowfish ? kConvertKindBlowfish : kConvertKindNoEncryption;
    document.backupInfo->destination.kind = CDestinationClass::kHardDisk;
    document.backupInfo->destination.hardDiskPath = argv[2];
    CFileSetInfoClass* set = new CFileSetInfoClass;
    set->name = "Bench";
    set->enabled = TRUE;
    set->sourcePaths.Add(argv[1]);
    document.fileSets->sets.Add(set);

    BenchHost host;
    BackupJobParam param;
    param.document = &document;
    param.host = &host;
    if (blowfish)
    {
        const char password[] = "Bench-Password-1";
        param.keyMaterial = DeriveConvertKey(password, sizeof(password) - 1, 0, FALSE);
        TemporaryMemoryClass<char*> block, value;
        RunConvertChainCheck(param.keyMaterial, kConvertKindBlowfish, block, value);
        document.header.passwordCheck.Resize(block.m_size);
        memcpy(document.header.passwordCheck.m_buffer, block.m_buffer, block.m_size);
        document.header.passwordCheckInfo.Resize(value.m_size);
        memcpy(document.header.passwordCheckInfo.m_buffer, value.m_buffer, value.m_size);
    }

    ULONGLONG files = 0;
    const ULONGLONG bytes = FolderBytes(argv[1], files);
    const double cpuStart = ProcessCpuSeconds();
    const DWORD start = ::GetTickCount();
    {
        CStatusDialog dialog(BackupThreadProc, &param, NULL, 0);
        dialog.DoModal();
    }
    const DWORD elapsed = ::GetTickCount() - start;
    const double cpu = ProcessCpuSeconds() - cpuStart;
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof(memory);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof(memory));
    printf("%-16s files %8llu  bytes %12llu  seconds %7.2f  cpu %7.2f  %8.1f MB/s  result %d/%d  peak working set %6.1f MiB\n",
           zlib ? (blowfish ? "zlib+blowfish" : "zlib") : (blowfish ? "blowfish" : "none"),
           static_cast<unsigned long long>(files), static_cast<unsigned long long>(bytes), elapsed / 1000.0, cpu,
           elapsed > 0 ? bytes / 1e6 / (elapsed / 1000.0) : 0.0, param.jobResult, host.pending,
           memory.PeakWorkingSetSize / 1048576.0);
    SingletonClass::DestroyInstance();
    return param.jobResult == 0 ? 0 : 1;
}
