// Backs up a folder with the backup worker (not timed), then restores it into an empty folder with
// the restore worker behind the status dialog, unattended, and prints the restore throughput:
//   restore_bench.exe <source folder> <backup folder> <work folder> <restore folder> <zlib|none> <blowfish|none>
#include <afxwin.h>
#include <stdio.h>
#include <string.h>
#include "BackupInfoClass.h"
#include "BackupJobHost.h"
#include "CConvertDataInstanceEntryClass.h"
#include "ConvertChainFunctions.h"
#include "DestinationClass.h"
#include "FileSetArrayClass.h"
#include "FileSetInfoClass.h"
#include "FileSystem.h"
#include "MarlowenDocData.h"
#include "RestoreWorker.h"
#include "SingletonClass.h"
#include "StatusDialog.h"
#include "TemporaryFolders.h"

class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("Restore Bench") {}
};

CBenchApp theBenchApp;

namespace
{
CString g_work;

CString WorkFolder()
{
    return g_work;
}

// An unattended run: no messages, no questions, a full backup, restores overwrite.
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
        if (strcmp(key, "PreferenceBackupMode") == 0 || strcmp(key, "PreferenceRestoreMode") == 0)
            return 0;
        if (strcmp(key, "PreferenceErrorPolicy") == 0)
            return 1;
        return defaultValue;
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
    if (argc < 7)
    {
        fprintf(stderr, "usage: restore_bench source backup work restore zlib|none blowfish|none\n");
        return 2;
    }
    AfxInitCommonControls();
    SingletonClass::GetInstance();
    g_work = argv[3];
    CreateDirectoryTree(g_work);
    SetWorkingDirectoryProvider(WorkFolder);

    const BOOL zlib = strcmp(argv[5], "zlib") == 0;
    const BOOL blowfish = strcmp(argv[6], "blowfish") == 0;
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
    BackupJobParam backup;
    backup.document = &document;
    backup.host = &host;
    TemporaryMemoryClass<char*> key;
    if (blowfish)
    {
        const char password[] = "Bench-Password-1";
        key = DeriveConvertKey(password, sizeof(password) - 1, 0, FALSE);
        backup.keyMaterial = key;
        TemporaryMemoryClass<char*> block, value;
        RunConvertChainCheck(key, kConvertKindBlowfish, block, value);
        document.header.passwordCheck.Resize(block.m_size);
        memcpy(document.header.passwordCheck.m_buffer, block.m_buffer, block.m_size);
        document.header.passwordCheckInfo.Resize(value.m_size);
        memcpy(document.header.passwordCheckInfo.m_buffer, value.m_buffer, value.m_size);
    }
    {
        CStatusDialog dialog(BackupThreadProc, &backup, NULL, 0);
        dialog.DoModal();
    }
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
    {
        CStatusDialog dialog(RestoreThreadProc, &restore, NULL, 0);
        dialog.DoModal();
    }
    const DWORD elapsed = ::GetTickCount() - start;
    const double cpu = ProcessCpuSeconds() - cpuStart;
    printf("%-16s files %8llu  bytes %12llu  seconds %7.2f  cpu %7.2f  %8.1f MB/s  result %d\n",
           zlib ? (blowfish ? "zlib+blowfish" : "zlib") : (blowfish ? "blowfish" : "none"),
           static_cast<unsigned long long>(files), static_cast<unsigned long long>(bytes), elapsed / 1000.0, cpu,
           elapsed > 0 ? bytes / 1e6 / (elapsed / 1000.0) : 0.0, restore.jobResult);
    SingletonClass::DestroyInstance();
    return restore.jobResult == 0 ? 0 : 1;
}
