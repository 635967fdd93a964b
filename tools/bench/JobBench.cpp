/*
 * Sets up and measures unattended jobs for the benchmark programs. StartBench comes first: it
 * stores the work folder that the registered provider later hands back from g_work. A document is
 * then filled with one set, and the password step writes its check data into that same document's
 * header and returns the key the job has to be given. RunBenchJob blocks until the dialog closes,
 * so callers can take folder size, CPU time and clock readings around it.
 */
#include "JobBench.h"

#include <stdlib.h>
#include <string.h>
#include "CConvertDataInstanceEntryClass.h"
#include "ConvertChainFunctions.h"
#include "BackupInfoClass.h"
#include "DestinationClass.h"
#include "SettingsSection.h"
#include "FileSetArrayClass.h"
#include "FileSetInfoClass.h"
#include "FileSystem.h"
#include "MarlowenDocData.h"
#include "SingletonClass.h"
#include "StatusDialog.h"
#include "TemporaryFolders.h"

namespace
{
CString g_work;

CString WorkFolder()
{
    return g_work;
}
}

int BenchJobHost::GetProfileInt(const char*, const char* key, int defaultValue)
{
    // The section is ignored; the key name alone picks the answer, and an unknown key gets the
    // caller's default.
    if (strcmp(key, "PreferenceBackupMode") == 0)
        return backupMode;
    if (strcmp(key, "PreferenceRestoreMode") == 0)
        return 0;
    if (m_ignoreErrors && strcmp(key, "PreferenceErrorPolicy") == 0)
        return 1;
    // The converting threads: FC_BENCH_THREADS when set, else one per processor.
    if (strcmp(key, kThreadCountEntry) == 0)
    {
        const char* threads = getenv("FC_BENCH_THREADS");
        // atoi gives 0 for text that does not start with a number, and that 0 is returned in place
        // of the default.
        return threads != NULL ? atoi(threads) : defaultValue;
    }
    return defaultValue;
}

void StartBench(const char* workFolder)
{
    AfxInitCommonControls();
    SingletonClass::GetInstance();
    // Stored before the provider is registered, because WorkFolder reads it on each call.
    g_work = workFolder;
    CreateDirectoryTree(g_work);
    SetWorkingDirectoryProvider(WorkFolder);
}

void SetUpBenchDocument(CMarlowenDocData& document, const char* source, const char* destination, BOOL zlib,
                        BOOL blowfish)
{
    document.ResetForNewSet();
    document.fileName = "Bench.fcd";
    document.header.compressionKind = zlib ? kConvertKindZlib : kConvertKindNoCompression;
    document.header.encryptionKind = blowfish ? kConvertKindBlowfish : kConvertKindNoEncryption;
    document.backupInfo->destination.kind = CDestinationClass::kHardDisk;
    document.backupInfo->destination.hardDiskPath = destination;
    CFileSetInfoClass* set = new CFileSetInfoClass;
    set->name = "Bench";
    set->enabled = TRUE;
    set->sourcePaths.Add(source);
    document.fileSets->sets.Add(set);
}

TemporaryMemoryClass<char*> SetUpBenchPassword(CMarlowenDocData& document, BOOL blowfish)
{
    TemporaryMemoryClass<char*> key;
    if (!blowfish)
        return key;
    const char password[] = "Bench-Password-1";
    // sizeof counts the terminating zero, so the - 1 leaves the 16 characters of the password.
    key = DeriveConvertKey(password, sizeof(password) - 1, 0, FALSE);
    TemporaryMemoryClass<char*> block, value;
    RunConvertChainCheck(key, kConvertKindBlowfish, block, value);
    // Both buffers are sized before the copy, as memcpy needs m_size bytes of room; block and
    // value are locals that end with this call.
    document.header.passwordCheck.Resize(block.m_size);
    memcpy(document.header.passwordCheck.m_buffer, block.m_buffer, block.m_size);
    document.header.passwordCheckInfo.Resize(value.m_size);
    memcpy(document.header.passwordCheckInfo.m_buffer, value.m_buffer, value.m_size);
    return key;
}

void RunBenchJob(StatusThreadProc procedure, void* parameter)
{
    // Whatever parameter points to must live until DoModal returns.
    CStatusDialog dialog(procedure, parameter, NULL, 0);
    dialog.DoModal();
}

const char* BenchChainName(BOOL zlib, BOOL blowfish)
{
    return zlib ? (blowfish ? "zlib+blowfish" : "zlib") : (blowfish ? "blowfish" : "none");
}

double ProcessCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0.0;
    // FILETIME splits a 64-bit count of 100 ns units into two halves; 25,000,000 units divided by
    // 1e7 are 2.5 seconds.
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
        // Following these two entries would make the recursion endless.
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
