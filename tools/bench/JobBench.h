#pragma once
#include <afxwin.h>
#include "BackupJobHost.h"
#include "StatusThreadRecord.h"
#include "TemporaryMemoryClass.h"

class CMarlowenDocData;

// What the backup and restore benchmarks share: an unattended job host, a one-set document over a
// source folder, the benchmark password and the measures they print.

// An unattended run: no messages, no questions, full backups and overwriting restores.
class BenchJobHost : public BackupJobHost
{
public:
    explicit BenchJobHost(BOOL ignoreErrors) : pending(0), backupMode(0), m_ignoreErrors(ignoreErrors) {}

    int GetPendingJobResult() override { return pending; }
    void SetPendingJobResult(int result) override
    {
        if (pending == 0)
            pending = result;
    }
    BOOL ShowsMessages() override { return FALSE; }
    BOOL AsksQuestions() override { return FALSE; }
    BOOL IsScheduledJob() override { return TRUE; }
    int GetProfileInt(const char* section, const char* key, int defaultValue) override;
    void AddOpenedFile(const char*) override {}

    int pending;
    int backupMode;   // 0 full, 1 incremental

private:
    BOOL m_ignoreErrors;
};

// Common controls, the application context and the working folder, created when missing.
void StartBench(const char* workFolder);

// A new document with one enabled set over the source folder, backed up to a hard-disk folder
// with the chosen converters.
void SetUpBenchDocument(CMarlowenDocData& document, const char* source, const char* destination, BOOL zlib,
                        BOOL blowfish);

// With encryption, the key material of the benchmark password, whose check block is stored in the
// document; without, empty.
TemporaryMemoryClass<char*> SetUpBenchPassword(CMarlowenDocData& document, BOOL blowfish);

// Runs a job behind a modal status dialog until it ends.
void RunBenchJob(StatusThreadProc procedure, void* parameter);

// The converter chain's name in the printed line.
const char* BenchChainName(BOOL zlib, BOOL blowfish);

// User and kernel time of the whole process so far, in seconds: the part of a run that was work
// rather than waiting.
double ProcessCpuSeconds();

// The bytes of every file below the folder; adds the number of files to files.
ULONGLONG FolderBytes(const CString& folder, ULONGLONG& files);
