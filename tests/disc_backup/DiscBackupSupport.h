// A virtual recorder of the stand-in engine bound through the job library, a job host whose disc
// destination is that recorder, and a person at the screen and at the drive.
#pragma once
#include <afx.h>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BackupJobTestSupport.h"
#include "DriveInfoClass.h"
#include "EngineFixture.h"

class DriveClass;

// The one recorder of these tests: drive number 5, letter R, CD and DVD media.
extern const int kDriveNumber;

// What the person does when a dialog shows 'text': first the action (at the drive), then the
// command (0: none, the dialog ends by itself once the drive has a medium).
struct DiscAnswer
{
    std::string text;
    int command;
    std::function<void()> action;
    std::function<int()> choose;   // when given, picks the command each time instead
};

// Closes every dialog of the UI thread except the status dialog by the first matching answer and
// records every text it saw; texts without an answer are recorded as unexpected and cancelled.
class DiscAnswerer
{
public:
    DiscAnswerer(DWORD uiThread, const std::vector<DiscAnswer>& table);
    ~DiscAnswerer();
    void Stop();
    std::vector<std::string> Seen();

private:
    void Loop();

    DWORD m_uiThread;
    std::vector<DiscAnswer> m_table;
    std::vector<std::string> m_seen;
    CRITICAL_SECTION m_lock;
    volatile bool m_stop;
    std::thread m_thread;
};

// The application as a disc backup sees it: the selected recorder settings and the disc
// preferences; hard-disk destinations as in the backup job tests.
class DiscJobHost : public TestJobHost
{
public:
    DiscJobHost();
    int GetProfileInt(const char* section, const char* key, int defaultValue) override;
    CString GetProfileString(const char* section, const char* key, const char* defaultValue) override;
    BackupRestoreFunctionClass* CreateBackEnd(int kind) override;
    DriveInfoClass* GetSelectedDriveInfo() override { return &drive; }
    CString GetSelectedDriveDisplayText() override { return "KELTO     VIRTUAL RW"; }
    BOOL IsSelectedDriveTestWrite() override { return drive.m_nTestWrite == 2; }
    BOOL IsScheduledJob() override { return scheduled; }

    DriveInfoClass drive;
    std::string failDiscWriteContaining;   // the disc back-end's WriteFile fails for such targets
    int verifyData;
    CString volumeName;
    BOOL scheduled;
};

// The recorder list of the stand-in engine with the one recorder of these tests under the drive
// number; its medium folder relative to the engine folder or absolute.
std::string DiscRecorderConfig(int driveNumber, const std::string& mediumFolder);

// The engine from a private folder, its recorder list in the job library, and the drive's medium
// folders: "drive" in the recorder, others beside it to swap in. Start and End bracket its use.
class DiscBench
{
public:
    explicit DiscBench(int driveNumber = kDriveNumber);

    void Start();
    void End();

    // A medium command of the engine's device layer on a medium folder ("insert CD-RW 15360").
    bool Medium(const std::string& folder, const std::string& command);
    // A spare medium folder named 'name' with a fresh medium of the kind (and capacity).
    std::string SpareMedium(const std::string& name, const std::string& insert);
    // Puts the spare medium into the drive (the drive's medium goes to the spare folder) and
    // closes the tray.
    void SwapIn(const std::string& spare);
    // Medium.ini values of the drive's medium.
    int MediumValue(const char* key, int defaultValue);
    DriveClass* Recorder();
    int Handle();

    // A disc backup set of the given sources.
    void MakeDiscDocument(CMarlowenDocData& document, const std::vector<CString>& sources, int compressionKind,
                          int encryptionKind, const char* password);
    BackupRun Run(CMarlowenDocData& document, const std::vector<DiscAnswer>& table, const char* password = NULL);

    // Copies the file system of a session of the drive's disc (0: the newest) into a local
    // folder; the relative paths copied.
    std::vector<std::string> CopyDisc(int session, const CString& folder);

    DiscJobHost m_host;
    std::string m_driveFolder;
    int m_driveNumber;
};

// Each test on the bench afresh.
class DiscTest : public ::testing::Test, public DiscBench
{
protected:
    using DiscBench::Run;   // not the test's own
    void SetUp() override { Start(); }
    void TearDown() override { End(); }
};

// The contents of the files a catalog lists, put together from the pieces in the volume files of
// the discs: volumeFolders maps a backup number (the disc) to the local folder that holds that
// disc's volume folder; the catalog is read from 'catalog'. Pass-through converters only.
std::map<std::string, std::string> JoinPieces(const CString& catalog, const std::map<int, CString>& volumeFolders);
// Whether the texts contain one that contains 'part'.
bool SawText(const std::vector<std::string>& seen, const char* part);
