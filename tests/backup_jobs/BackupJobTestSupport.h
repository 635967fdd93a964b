#pragma once
#include <afx.h>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include "BackupJobHost.h"
#include "HDDFunctionClass.h"
#include "MarlowenDocData.h"

class CObjectSetArrayClass;
class CFileSetArrayClass;
class CBackupInfoClass;

// A folder under the system temp folder, removed with everything in it at the end.
class TempFolder
{
public:
    explicit TempFolder(const char* name);
    ~TempFolder();
    CString Path(const char* relative = NULL) const;

private:
    CString m_path;
};

// The switch that makes this test program hold a file open for another one (see TestMain.cpp).
const char kHoldFileSwitch[] = "--hold-file";

// Another process of this test program that holds a file open for reading and writing with the
// share mode given, from construction until destruction.
class OtherProcessHolder
{
public:
    OtherProcessHolder(const CString& path, DWORD share);
    ~OtherProcessHolder();
    // The other process has the file open.
    bool IsHolding() const { return m_holding; }

private:
    HANDLE m_process;
    HANDLE m_ready;
    HANDLE m_release;
    bool m_holding;
};

// The whole content of a file that another program may hold open for writing.
std::string ReadShared(const CString& path);

// Files of a generated tree.
void WriteBytes(const CString& path, ULONGLONG size, unsigned seed, bool compressible);
void WriteText(const CString& path, const char* text);
std::string ReadAll(const CString& path);
void SetWriteTime(const CString& path, int year, int month, int day, int hour);
// The nested test tree: folders, empty files, a 41 MiB incompressible file, names with spaces and
// double-byte characters, read-only and hidden files.
void GenerateTree(const CString& root);
// Every file below root as relative path -> content.
std::map<std::string, std::string> ReadTree(const CString& root);
// Every file below root as relative path -> size.
std::map<std::string, ULONGLONG> ListSizes(const CString& root);

// One scripted answer: the first dialog whose text contains 'text' is closed with 'command'; with
// 'tick' the dialog's check box is ticked first.
struct ScriptedAnswer
{
    std::string text;
    int command;
    bool tick;
};

// A visible dialog of the UI thread other than the status dialog (a question to answer); NULL when
// none shows.
HWND FindQuestionBox(DWORD uiThread);
// The texts of a dialog's controls, one a line.
std::string CollectControlTexts(HWND dialog);

// The person at the screen: a thread that closes every dialog of the UI thread other than the status
// dialog by the first matching answer of its table, and records every text it saw.
class ScriptedAnswerer
{
public:
    ScriptedAnswerer(DWORD uiThread, const std::vector<ScriptedAnswer>& table);
    ~ScriptedAnswerer();
    void Stop();
    std::vector<std::string> Seen();

private:
    void Loop();

    DWORD m_uiThread;
    std::vector<ScriptedAnswer> m_table;
    std::vector<std::string> m_seen;
    CRITICAL_SECTION m_lock;
    volatile bool m_stop;
    std::thread m_thread;
};

// The application as a backup job sees it, with a destination back-end whose operations the test
// can watch, fail or follow with a press of the status dialog's Cancel button.
class TestJobHost : public BackupJobHost
{
public:
    int GetPendingJobResult() override { return pending; }
    void SetPendingJobResult(int result) override
    {
        if (pending == 0)
            pending = result;
    }
    BOOL ShowsMessages() override { return showMessages; }
    BOOL AsksQuestions() override { return askQuestions; }
    BOOL IsScheduledJob() override { return FALSE; }
    int GetProfileInt(const char*, const char* key, int defaultValue) override;
    void AddOpenedFile(const char* path) override { opened.push_back(path); }
    BackupRestoreFunctionClass* CreateBackEnd(int kind) override;

    int pending = 0;
    BOOL showMessages = TRUE;
    BOOL askQuestions = TRUE;
    int backupMode = 1;
    int errorPolicy = 0;
    int threads = 0;                        // the job's converting threads; 0: one per processor
    std::vector<std::string> opened;
    __int64 freeSpace = -1;                 // -1: the real free space
    std::string failWriteContaining;        // WriteFile and OpenFileForWrite fail for targets containing this text
    DWORD failWriteError = ERROR_DISK_FULL; // with this error
    std::string failMoveContaining;         // MoveFile fails for targets containing this text
    std::string cancelOnWriteContaining;    // a WriteFile to such a target presses Cancel first
    std::string cancelOnCreateFolder;       // a CreateFolder of such a path presses Cancel first
    std::vector<std::string> operations;
};

// The back-end of TestJobHost.
class TestBackEnd : public HDDFunctionClass
{
public:
    explicit TestBackEnd(TestJobHost* host) : m_host(host) {}
    BOOL WriteFile(const CString& localSource, const CString& target) override;
    // The volumes written in place: watched, failed or followed by a Cancel as WriteFile is.
    BOOL OpenFileForWrite(const CString& path, CFile& file) override;
    BOOL MoveFile(const CString& source, const CString& target) override;
    BOOL CreateFolder(const CString& path) override;
    __int64 GetFreeSpace() override;

private:
    // The hooks a write to the target meets first; FALSE when it is to fail (the error is set).
    BOOL BeforeWrite(const CString& target);
    void PressCancelAndWait();
    TestJobHost* m_host;
};

// A backup set of one file set over the given sources, to the destination folder.
void MakeDocument(CMarlowenDocData& document, const CString& destination, const std::vector<CString>& sources,
                  int compressionKind, int encryptionKind, const char* password);
struct BackupRun
{
    int jobResult;
    INT_PTR dialogResult;
    std::vector<std::string> seen;
};
BackupRun RunBackup(CMarlowenDocData& document, TestJobHost& host, const std::vector<ScriptedAnswer>& table,
                    const char* password = NULL);

// The catalog of a backup read back: relative source path -> file record data.
struct CatalogFile
{
    ULONGLONG size;
    DWORD flags;
    DWORD attributes;
    std::string data;   // restored from the pieces
    int pieces;
};
struct CatalogContents
{
    std::map<std::string, CatalogFile> files;
    std::vector<std::string> folders;
    int fileSetCount;
};
// Reads the catalog of the newest backup in the data folder and restores each file's data from
// the volume files.
CatalogContents ReadNewestCatalog(const CString& dataFolder, const CString& sourceRoot, const char* password);
// Names of the catalogs (time stamps) in the data folder, oldest first.
std::vector<std::string> ListCatalogs(const CString& dataFolder);
// The texts the answerer saw, for failure messages.
std::string Join(const std::vector<std::string>& texts);
// Snapshot of every file below a folder: relative path -> content.
std::map<std::string, std::string> Snapshot(const CString& root);
