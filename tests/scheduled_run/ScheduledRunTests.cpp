// Scheduled backups end to end: the daemon hands a due schedule to the backup application (a
// copy of the staged programs), which backs the set up and writes the result back for the
// daemon's log. The first backup of each set is made in this process.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <functional>
#include <string>
#include <vector>

#include "BackupJobTestSupport.h"
#include "CConvertDataInstanceEntryClass.h"
#include "DateInfoClass.h"
#include "ConvertChainFunctions.h"
#include "DaemonFileMappingClass.h"
#include "DiscBackupSupport.h"
#include "DocumentFileReaders.h"
#include "DocumentHeaderClass.h"
#include "DriveClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "HandOverMapping.h"
#include "RegistryKeyHolder.h"
#include "ScheduleArrayClass.h"
#include "ScheduleHolderClass.h"
#include "ScheduleInfoClass.h"
#include "ScheduleStore.h"
#include "ProgramProcess.h"
#include "StateWait.h"
#include "ScheduledBackupRun.h"
#include "TestFiles.h"
#include "WindowSearch.h"

namespace
{
const char kScheduleKey[] = "Software\\Orven\\Kelto Ferncastle\\Schedule";
const char kApplicationMutex[] = "marlowen application create mutex unique name";
const char kSetName[] = "Nightly Set";
const char kPassword[] = "Secret-42";
const DWORD kRunLimit = 60000;

CString LogPath()
{
    return CombinePath(GetMyDocumentsFolderPath(), "Kelto Ferncastle Daemon Log\\ScheduleLog.txt", 0);
}

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

BOOL CALLBACK CollectText(HWND wnd, LPARAM param)
{
    char text[512] = "";
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutA(wnd, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000,
                          &copied);
    if (text[0] != 0)
        *reinterpret_cast<std::string*>(param) += std::string(text) + " | ";
    return TRUE;
}

BOOL CALLBACK CollectVisibleWindow(HWND wnd, LPARAM param)
{
    if (::IsWindowVisible(wnd)) {
        CollectText(wnd, param);
        ::EnumChildWindows(wnd, CollectText, param);
        *reinterpret_cast<std::string*>(param) += "\n";
    }
    return TRUE;
}

// The texts of every visible window, for a run that does not end.
std::string VisibleWindows()
{
    std::string texts;
    ::EnumWindows(CollectVisibleWindow, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// The folder the programs under test run from; dialogs of other programs on the shared desktop
// (test programs running side by side) are not ours.
CString g_programFolder;

BOOL IsProgramUnderTest(DWORD pid)
{
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == NULL)
        return FALSE;
    char image[MAX_PATH] = "";
    DWORD size = sizeof(image);
    const BOOL named = ::QueryFullProcessImageNameA(process, 0, image, &size);
    ::CloseHandle(process);
    const CString folder = g_programFolder + "\\";
    return named && _strnicmp(image, folder, folder.GetLength()) == 0;
}

struct DialogSearch
{
    int controlId;   // the dialog holds a control with this id; 0: a message box (no such control)
    HWND found;
};

BOOL CALLBACK FindDialog(HWND wnd, LPARAM param)
{
    DialogSearch* search = reinterpret_cast<DialogSearch*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(wnd, &pid);
    char className[64] = "";
    ::GetClassNameA(wnd, className, sizeof(className));
    if (!::IsWindowVisible(wnd) || strcmp(className, "#32770") != 0 || ::GetDlgItem(wnd, 1344) != NULL ||
        !IsProgramUnderTest(pid))
        return TRUE;
    const BOOL holds = ::GetDlgItem(wnd, search->controlId) != NULL;
    // A message box has its text in a static control with id 0xFFFF.
    if (search->controlId != 0 ? holds : ::GetDlgItem(wnd, 0xFFFF) != NULL) {
        search->found = wnd;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog of another process: one holding the control, or a message box.
HWND WaitForDialog(int controlId, DWORD ms)
{
    DialogSearch search = {controlId, NULL};
    WaitUntil("a dialog", [&] {
        ::EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
        return search.found != NULL;
    }, ms);
    return search.found;
}

// The hand-over record as the daemon's block holds it now; FALSE when there is no block.
BOOL ReadHandOverRecord(CDaemonFileMappingClass& record)
{
    HANDLE mapping = OpenHandOverMapping(kHandOverMappingName);
    if (mapping == NULL)
        return FALSE;
    void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    const BOOL read = view != NULL && record.ReadFromView(view) != 0;
    if (view != NULL)
        ::UnmapViewOfFile(view);
    ::CloseHandle(mapping);
    return read;
}

class ScheduledRun : public testing::Test
{
protected:
    ScheduledRun() : m_program(UniqueName("sr-program")), m_destination(UniqueName("sr-destination")) {}

    // A program that is still ending keeps its folder: every test has folders of its own.
    static const char* UniqueName(const char* stem)
    {
        static int counter = 0;
        static char name[64];
        sprintf(name, "%s-%d", stem, ++counter);
        return name;
    }

    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kScheduleKey);
        const CString stage = StageFolder().c_str();
        const char* files[] = {"Kelto Ferncastle.exe",
                               "Kelto Ferncastle Daemon.exe",
                               "OVDEVICE.dll",
                               "OVENGINE.dll",
                               "KeyProtection.ini",
                               "ResourceFiles\\ENU\\Kelto Ferncastle.txt",
                               "ResourceFiles\\ENU\\Kelto Ferncastle Daemon.txt"};
        g_programFolder = m_program.Path();
        CreateDirectoryTree(m_program.Path("ResourceFiles\\ENU"));
        for (const char* file : files)
            ASSERT_TRUE(::CopyFileA(CombinePath(stage, file, 0), m_program.Path(file), FALSE)) << file;
        CreateDirectoryTree(m_program.Path("Medium1"));
        WriteText(m_program.Path("VirtualRecorders.ini"),
                  "[Recorders]\r\nCount=1\r\n[Recorder1]\r\nId=1\r\nDriveNumber=1\r\nVendor=TEST\r\n"
                  "Product=Virtual Recorder\r\nRevision=1.0\r\nDriveLetter=R\r\nMedia=CD-R, CD-RW\r\n"
                  "WriteModes=Incremental, DiscAtOnce\r\nBufferUnderrun=1\r\nSelectable=1\r\n"
                  "CD-R Speeds=4, 8, 16\r\nCD-RW Speeds=4\r\nMediumFolder=Medium1\r\n");
        ASSERT_TRUE(WriteProgramPathsToRegistry(kScheduleKey, m_program.Path("Kelto Ferncastle.exe"),
                                                m_program.Path("Kelto Ferncastle Daemon.exe")));
        // The sources lie outside the temporary folder, which is the working folder of both programs.
        char temp[MAX_PATH] = "";
        ::GetTempPathA(MAX_PATH, temp);
        CString tempFolder(temp);
        tempFolder.TrimRight('\\');
        m_source.Format("%s\\sr-source-%lu", (LPCTSTR)GetParentFolder(tempFolder), ::GetCurrentProcessId());
        RemoveDirectoryTree(m_source);
        WriteText(CombinePath(m_source, "notes.txt", 0), "first notes");
        WriteBytes(CombinePath(m_source, "data\\block.bin", 0), 300000, 7, true);
    }

    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kScheduleKey);
        RemoveDirectoryTree(m_source);
    }

    // The first backup of the set, made here; the set's identifier and backup number after it.
    void BackUpSetOnce(int encryptionKind)
    {
        CMarlowenDocData document;
        const char* password = encryptionKind == kConvertKindNoEncryption ? NULL : kPassword;
        if (m_destinationFolder.IsEmpty())
            m_destinationFolder = m_destination.Path();
        CreateDirectoryTree(m_destinationFolder);
        MakeDocument(document, m_destinationFolder, {m_source}, kConvertKindZlib, encryptionKind, password);
        document.fileName = CString(kSetName) + ".kfb";
        TestJobHost host;
        BackupRun run = RunBackup(document, host, {{"completed successfully", 610, false}}, password);
        ASSERT_EQ(0, run.jobResult) << (run.seen.empty() ? std::string() : run.seen.back()) << " pending "
                                    << host.pending;
        ReadStoredHeader(m_setId, m_backupNumber);
        ASSERT_NE(0, m_setId);
    }

    void ReadStoredHeader(int& setId, int& backupNumber)
    {
        setId = backupNumber = -1;
        CFile file;
        if (!file.Open(CombinePath(m_destinationFolder, CString(kSetName) + ".kfb", 0), CFile::modeRead))
            return;
        DocumentHeaderClass header;
        if (ReadDocumentHeader(file, header) != 0) {
            setId = header.setId;
            backupNumber = header.backupNumber;
        }
    }

    // The backups of the set: one folder per run in its data folder.
    int BackupCount()
    {
        int count = 0;
        WIN32_FIND_DATAA entry;
        HANDLE find = ::FindFirstFileA(CombinePath(m_destinationFolder, CString(kSetName) + " Data\\*", 0), &entry);
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        do {
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && entry.cFileName[0] != '.')
                ++count;
        } while (::FindNextFileA(find, &entry));
        ::FindClose(find);
        return count;
    }

    int StoredBackupNumber()
    {
        ScheduleHolderClass holder;
        holder.LoadSchedulesFromRegistry(kScheduleKey);
        return holder.m_schedules.GetSize() > 0 ? holder.m_schedules.GetAt(0)->m_backupSetSerialNumber : -1;
    }

    // A run-once schedule of the set, due a few seconds from now; messages off unless asked.
    ScheduleInfoClass* MakeSchedule(DWORD id, const char* name, int secondsAhead)
    {
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        ScheduleInfoClass* schedule = new ScheduleInfoClass;
        schedule->m_name = name;
        schedule->m_backupName = kSetName;
        schedule->m_scheduleId = id;
        schedule->m_enabled = TRUE;
        schedule->m_kind = SCHEDULE_KIND_ONLY_ONCE;
        schedule->m_startDate = AddDateTimeSpan(MakeDateInfoFromSystemTime(now), 0, 0, 0, 0, 0, secondsAhead);
        schedule->m_skipPolicy = 1;
        schedule->m_removeAfterLastRun = FALSE;
        schedule->m_busyPolicy = 3;   // the test decides what runs beside the daemon
        schedule->m_errorPolicy = 1;
        schedule->m_backupSetUniqueId = m_setId;
        schedule->m_backupSetSerialNumber = m_backupNumber;
        schedule->m_hardDiskPath = m_destinationFolder;
        return schedule;
    }

    void Store(const std::vector<ScheduleInfoClass*>& schedules)
    {
        ScheduleHolderClass holder;
        for (ScheduleInfoClass* schedule : schedules)
            holder.m_schedules.Add(schedule);
        ASSERT_TRUE(holder.SaveSchedulesToRegistry(kScheduleKey));
    }

    BOOL StartDaemon(ProgramProcess& daemon)
    {
        m_logBefore = FileBytes(LogPath());
        return daemon.Start(m_program.Path("Kelto Ferncastle Daemon.exe"),
                            CString("/r \"") + kScheduleKey + "\"");
    }

    // The log lines the daemon added since StartDaemon.
    std::string AddedLog()
    {
        const std::string after = FileBytes(LogPath());
        if (after.size() < m_logBefore.size() || after.compare(0, m_logBefore.size(), m_logBefore) != 0)
            return after;
        return after.substr(m_logBefore.size());
    }

    // Starts the daemon and waits until it quits after its last run; the lines it logged.
    std::string RunDaemon()
    {
        ProgramProcess daemon;
        EXPECT_TRUE(StartDaemon(daemon));
        EXPECT_NE(-1, daemon.WaitForExit(kRunLimit)) << "the daemon did not quit after its runs; windows:\n"
                                                   << VisibleWindows();
        return AddedLog();
    }

    TempFolder m_program;
    CString m_source;
    TempFolder m_destination;
    CString m_destinationFolder;   // the set's destination: the destination folder or one below it
    int m_setId = 0;
    int m_backupNumber = 0;
    std::string m_logBefore;
};
}

TEST(ScheduledRunResults, BackupPageResultsBecomeRunCodes)
{
    const struct
    {
        int jobResult;
        int code;
    } cases[] = {{0, 0}, {1, 11}, {2, 2}, {-1, 11}, {5, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(c.code, MapBackupJobResult(c.jobResult)) << c.jobResult;
}

namespace
{
struct Question
{
    int asked;
    BOOL answer;
};

BOOL Answer(void* context)
{
    Question* question = static_cast<Question*>(context);
    ++question->asked;
    return question->answer;
}
}

TEST(ScheduledRunReadiness, TheJobWaitsForTheUsersWorkAndNeverDropsChangesUnasked)
{
    const struct
    {
        const char* what;
        BOOL idle, jobRunning, frameEnabled, changesPending, mayAsk, answer;
        int readiness;
        int asked;
    } cases[] = {
        {"nothing going on", TRUE, FALSE, TRUE, FALSE, TRUE, FALSE, kRunReady, 0},
        {"a job is being started", FALSE, FALSE, TRUE, FALSE, TRUE, FALSE, kRunWaitBusy, 0},
        {"a job runs", TRUE, TRUE, TRUE, FALSE, TRUE, FALSE, kRunWaitBusy, 0},
        {"a modal window is open", TRUE, FALSE, FALSE, TRUE, TRUE, TRUE, kRunWaitBusy, 0},
        {"changes the user drops", TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, kRunReady, 1},
        {"changes the user keeps", TRUE, FALSE, TRUE, TRUE, TRUE, FALSE, kRunWaitUnsavedChanges, 1},
        {"changes kept earlier", TRUE, FALSE, TRUE, TRUE, FALSE, TRUE, kRunWaitUnsavedChanges, 0},
        {"changes saved since", TRUE, FALSE, TRUE, FALSE, FALSE, FALSE, kRunReady, 0},
    };
    for (const auto& c : cases) {
        Question question = {0, c.answer};
        EXPECT_EQ(c.readiness, DecideReadiness(c.idle, c.jobRunning, c.frameEnabled, c.changesPending, c.mayAsk,
                                               Answer, &question))
            << c.what;
        EXPECT_EQ(c.asked, question.asked) << c.what;
    }
}

TEST(ScheduledRunResults, OnlySchedulesOfTheSetTakeTheNewBackupNumber)
{
    ScheduleArrayClass schedules;
    const int setIds[] = {7, 9, 7};
    for (int setId : setIds) {
        ScheduleInfoClass* schedule = new ScheduleInfoClass;
        schedule->m_backupSetUniqueId = setId;
        schedule->m_backupSetSerialNumber = 3;
        schedules.Add(schedule);
    }
    EXPECT_TRUE(SetScheduledBackupNumber(schedules, 7, 4));
    EXPECT_EQ(4, schedules.GetAt(0)->m_backupSetSerialNumber);
    EXPECT_EQ(3, schedules.GetAt(1)->m_backupSetSerialNumber);
    EXPECT_EQ(4, schedules.GetAt(2)->m_backupSetSerialNumber);
    // Nothing to change: nothing to save.
    EXPECT_FALSE(SetScheduledBackupNumber(schedules, 7, 4));
    EXPECT_FALSE(SetScheduledBackupNumber(schedules, 11, 4));
}

TEST_F(ScheduledRun, DueScheduleBacksTheSetUpAndLogsSuccess)
{
    ASSERT_NO_FATAL_FAILURE(BackUpSetOnce(kConvertKindNoEncryption));
    WriteText(CombinePath(m_source, "notes.txt", 0), "changed notes");
    Store({MakeSchedule(501, "Evening", 3)});

    const std::string log = RunDaemon();
    EXPECT_EQ(1, Count(log, "completed the backup of \"Nightly Set\" (schedule \"Evening\")")) << log;
    EXPECT_EQ(2, BackupCount()) << "no new backup in the destination";
    int setId = 0, number = 0;
    ReadStoredHeader(setId, number);
    EXPECT_EQ(m_setId, setId);
    EXPECT_EQ(number, StoredBackupNumber());
}

TEST_F(ScheduledRun, FailuresEndWithTheirCodeAndLogLine)
{
    const struct
    {
        const char* what;
        int encryptionKind;
        const char* backupName;
        const char* savedPassword;
        BOOL holdApplicationMutex;
        const char* reason;
    } cases[] = {
        {"missing document", kConvertKindNoEncryption, "Missing Set", NULL, FALSE,
         "The backup set could not be found."},
        {"wrong saved password", kConvertKindBlowfish, kSetName, "Wrong-43", FALSE,
         "The password of the backup set is not correct."},
        {"busy application", kConvertKindNoEncryption, kSetName, NULL, TRUE,
         "The backup application was already running."},
    };
    char keyText[256] = "";
    ::GetPrivateProfileStringA("KeyProtection", "Text", "", keyText, sizeof(keyText),
                               m_program.Path("KeyProtection.ini"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_destinationFolder = m_destination.Path(c.what);
        ASSERT_NO_FATAL_FAILURE(BackUpSetOnce(c.encryptionKind));
        ScheduleInfoClass* schedule = MakeSchedule(600, c.what, 3);
        schedule->m_backupName = c.backupName;
        if (c.savedPassword != NULL) {
            TemporaryMemoryClass<char*> key =
                DeriveConvertKey(c.savedPassword, (int)strlen(c.savedPassword), 0, FALSE);
            schedule->m_savePassword = 1;
            schedule->m_password = EncodeWithKeyText(key, (DWORD)m_setId, keyText, (int)strlen(keyText));
            ASSERT_NE(0u, schedule->m_password.m_size);
        }
        Store({schedule});
        HANDLE mutex = c.holdApplicationMutex ? ::CreateMutexA(NULL, TRUE, kApplicationMutex) : NULL;
        const std::string log = RunDaemon();
        if (mutex != NULL)
            ::CloseHandle(mutex);
        EXPECT_EQ(1, Count(log, std::string("could not complete the backup of \"") + c.backupName + "\"")) << log;
        EXPECT_EQ(1, Count(log, c.reason)) << log;
        EXPECT_EQ(1, BackupCount()) << "a failed run made a backup";
    }
}

TEST_F(ScheduledRun, TwoDueSchedulesRunOneAfterTheOther)
{
    ASSERT_NO_FATAL_FAILURE(BackUpSetOnce(kConvertKindNoEncryption));
    Store({MakeSchedule(701, "First", 3), MakeSchedule(702, "Second", 5)});

    const std::string log = RunDaemon();
    const size_t first = log.find("completed the backup of \"Nightly Set\" (schedule \"First\")");
    const size_t second = log.find("completed the backup of \"Nightly Set\" (schedule \"Second\")");
    EXPECT_NE(std::string::npos, first) << log;
    EXPECT_NE(std::string::npos, second) << log;
    EXPECT_LT(first, second) << log;
    EXPECT_EQ(3, BackupCount());
}

TEST_F(ScheduledRun, HandOverWaitsWhileAModalDialogIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(BackUpSetOnce(kConvertKindNoEncryption));
    ProgramProcess application;
    ASSERT_TRUE(application.Start(m_program.Path("Kelto Ferncastle.exe"), ""));
    HWND mainWindow = WaitForProgramWindow(application, TRUE, 30000);
    ASSERT_TRUE(mainWindow != NULL);
    ::PostMessageA(mainWindow, WM_COMMAND, ID_APP_ABOUT, 0);
    HWND about = WaitForProgramWindow(application, FALSE, 10000);
    ASSERT_TRUE(about != NULL);

    Store({MakeSchedule(801, "While busy", 2)});
    ProgramProcess daemon;
    ASSERT_TRUE(StartDaemon(daemon));
    // The job is handed over, but the open dialog keeps it waiting.
    CDaemonFileMappingClass record;
    ASSERT_TRUE(WaitUntil("the hand-over", [&] {
        return AddedLog().find("Started the backup") != std::string::npos && ReadHandOverRecord(record);
    }, 15000)) << AddedLog();
    EXPECT_TRUE(HoldsFor("the job waiting untaken", [&] {
        return ReadHandOverRecord(record) && !record.m_taken && AddedLog().find("completed") == std::string::npos;
    }, 5000)) << AddedLog();
    EXPECT_TRUE(::IsWindow(about));

    ::PostMessageA(about, WM_COMMAND, IDOK, 0);
    EXPECT_NE(-1, daemon.WaitForExit(kRunLimit)) << "the daemon did not quit after the run";
    EXPECT_NE(-1, application.WaitForExit(20000)) << "the application did not end after the scheduled run";
    EXPECT_EQ(1, Count(AddedLog(), "completed the backup of \"Nightly Set\" (schedule \"While busy\")")) << AddedLog();
    EXPECT_EQ(2, BackupCount());
}

TEST_F(ScheduledRun, WithoutASavedPasswordThePasswordIsAskedThreeTimes)
{
    const int kPasswordEdit = 1312;
    ASSERT_NO_FATAL_FAILURE(BackUpSetOnce(kConvertKindBlowfish));
    Store({MakeSchedule(901, "Asks", 2)});
    ProgramProcess daemon;
    ASSERT_TRUE(StartDaemon(daemon));
    std::vector<std::string> messages;
    for (int attempt = 0; attempt < 3; ++attempt) {
        HWND dialog = WaitForDialog(kPasswordEdit, attempt == 0 ? 60000 : 10000);
        ASSERT_TRUE(dialog != NULL) << "no password dialog for attempt " << attempt + 1;
        DWORD_PTR result = 0;
        ::SendMessageTimeoutA(::GetDlgItem(dialog, kPasswordEdit), WM_SETTEXT, 0,
                              reinterpret_cast<LPARAM>("Wrong-43"), SMTO_ABORTIFHUNG, 2000, &result);
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        HWND box = WaitForDialog(0, 10000);
        ASSERT_TRUE(box != NULL) << "no message after attempt " << attempt + 1;
        std::string text;
        ::EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&text));
        messages.push_back(text);
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    EXPECT_NE(-1, daemon.WaitForExit(kRunLimit)) << "the daemon did not quit; windows:\n" << VisibleWindows();
    // The first two failures ask again, the third ends the start.
    EXPECT_NE(std::string::npos, messages[0].find("Enter it again")) << messages[0];
    EXPECT_NE(std::string::npos, messages[1].find("Enter it again")) << messages[1];
    EXPECT_NE(std::string::npos, messages[2].find("The backup was not started")) << messages[2];
    const std::string log = AddedLog();
    EXPECT_EQ(1, Count(log, "could not complete the backup of \"Nightly Set\" (schedule \"Asks\")")) << log;
    EXPECT_EQ(1, Count(log, "The password of the backup set is not correct.")) << log;
    EXPECT_EQ(1, BackupCount());
}

TEST_F(ScheduledRun, MissingEarlierBackupsOfferFolderNewSetOrCancel)
{
    ASSERT_NO_FATAL_FAILURE(BackUpSetOnce(kConvertKindNoEncryption));
    // The set, opened from a copy, still names the first folder, which no longer holds it.
    const CString first = m_destinationFolder;
    m_destinationFolder = m_destination.Path("moved");
    CopyTree(first, m_destinationFolder);
    ::DeleteFileA(CombinePath(first, CString(kSetName) + ".kfb", 0));
    RemoveDirectoryTree(CombinePath(first, CString(kSetName) + " Data", 0));

    ProgramProcess application;
    ASSERT_TRUE(application.Start(m_program.Path("Kelto Ferncastle.exe"),
                                  "\"" + CombinePath(m_destinationFolder, CString(kSetName) + ".kfb", 0) + "\""));
    HWND mainWindow = WaitForProgramWindow(application, TRUE, 30000);
    ASSERT_TRUE(mainWindow != NULL);
    ::PostMessageA(mainWindow, WM_COMMAND, 902, 0);
    ::PostMessageA(mainWindow, WM_COMMAND, 906, 0);
    HWND question = WaitForDialog(0, 10000);
    ASSERT_TRUE(question != NULL) << VisibleWindows();
    ::PostMessageA(question, WM_COMMAND, IDYES, 0);

    HWND box = WaitForDialog(612, 10000);
    ASSERT_TRUE(box != NULL) << VisibleWindows();
    EXPECT_EQ("Cancel", ControlText(box, 610));
    EXPECT_EQ("OK", ControlText(box, 611));
    EXPECT_EQ("New Backup Set", ControlText(box, 612));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(box, 613)));
    std::string text;
    ::EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&text));
    EXPECT_NE(std::string::npos, text.find(std::string(first))) << text;
    ::PostMessageA(box, WM_COMMAND, 610, 0);

    // Cancel leaves everything as it was: no backup, the set unchanged.
    EXPECT_TRUE(HoldsFor("no further message", [&] { return WaitForDialog(0, 0) == NULL; }, 1500)) << VisibleWindows();
    ::PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    EXPECT_NE(-1, application.WaitForExit(20000)) << VisibleWindows();
    EXPECT_EQ(1, BackupCount());
    EXPECT_FALSE(PathExists(CombinePath(first, CString(kSetName) + ".kfb", 0), NULL));
}

TEST_F(ScheduledRun, PreferencesAndExtensionListOpenFromTheMenu)
{
    ProgramProcess application;
    ASSERT_TRUE(application.Start(m_program.Path("Kelto Ferncastle.exe"), ""));
    HWND mainWindow = WaitForProgramWindow(application, TRUE, 30000);
    ASSERT_TRUE(mainWindow != NULL);
    const struct
    {
        UINT command;
        int control;   // a control of the dialog the command opens
    } cases[] = {{900, 1218}, {908, 1228}};
    for (const auto& c : cases) {
        ::PostMessageA(mainWindow, WM_COMMAND, c.command, 0);
        HWND dialog = WaitForDialog(c.control, 10000);
        ASSERT_TRUE(dialog != NULL) << c.command << "\n" << VisibleWindows();
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(WaitUntil("the dialog to close", [&] { return !::IsWindow(dialog); })) << c.command;
    }
    ::PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    EXPECT_NE(-1, application.WaitForExit(20000)) << VisibleWindows();
}

TEST_F(ScheduledRun, DiscDestinationAsksForTheDiscAndNeedsARecorder)
{
    m_setId = 1234;
    m_backupNumber = 2;
    ScheduleInfoClass* schedule = MakeSchedule(1001, "To disc", 2);
    schedule->m_hardDiskPath = "";
    schedule->m_errorPolicy = 0;
    Store({schedule});
    {
        // The virtual recorder has no disc: a run that shows messages asks for the set's next disc
        // until Cancel.
        ProgramProcess daemon;
        ASSERT_TRUE(StartDaemon(daemon));
        HWND box = WaitForDialog(611, 60000);
        ASSERT_TRUE(box != NULL) << VisibleWindows();
        EXPECT_EQ("Cancel", ControlText(box, 610));
        EXPECT_EQ("Close Tray", ControlText(box, 611));
        std::string text;
        ::EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&text));
        EXPECT_NE(std::string::npos, text.find("Insert disc 3 of the backup set Nightly Set")) << text;
        ::PostMessageA(box, WM_COMMAND, 610, 0);
        EXPECT_NE(-1, daemon.WaitForExit(kRunLimit)) << VisibleWindows();
        const std::string log = AddedLog();
        EXPECT_EQ(1, Count(log, "The backup was cancelled by the user.")) << log;
    }
    {
        // A run that shows no messages has nobody to ask: it ends at once, reporting the missing disc.
        schedule = MakeSchedule(1003, "To disc unattended", 2);
        schedule->m_hardDiskPath = "";
        Store({schedule});
        const std::string log = RunDaemon();
        EXPECT_EQ(1, Count(log, "No writable disc was inserted.")) << log;
    }
    {
        // Without any recorder the run ends at once with the recorder's code.
        ASSERT_TRUE(::DeleteFileA(m_program.Path("VirtualRecorders.ini")));
        schedule = MakeSchedule(1002, "No recorder", 2);
        schedule->m_hardDiskPath = "";
        Store({schedule});
        const std::string log = RunDaemon();
        EXPECT_EQ(1, Count(log, "The disc recorder could not be found.")) << log;
    }
}

namespace
{
const int kDiscDrive = 1;

// A value of the medium state of a medium folder.
std::string MediumEntry(const std::string& folder, const char* key)
{
    char value[64] = "";
    ::GetPrivateProfileStringA("Medium", key, "", value, sizeof(value), (folder + "\\Medium.ini").c_str());
    return value;
}

// Backup sets whose backups go to the disc in the virtual recorder. The set's first backup is
// recorded in this process through the engine of the disc backup tests' bench, whose medium is
// the one the programs' recorder uses.
class ScheduledDiscRun : public ScheduledRun
{
protected:
    ScheduledDiscRun() : m_disc(kDiscDrive) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ScheduledRun::SetUp());
        ASSERT_NO_FATAL_FAILURE(m_disc.Start());
        WriteText(m_program.Path("VirtualRecorders.ini"),
                  DiscRecorderConfig(kDiscDrive, m_disc.m_driveFolder).c_str());
    }

    void TearDown() override
    {
        m_disc.End();
        ScheduledRun::TearDown();
    }

    // A first backup of the set named kSetName with the identifier on a fresh CD-R in the drive
    // (identifier 0: a new one, returned); the disc is put back into the drive afterwards.
    void BackUpToDisc(int& setId, const char* insert = "insert CD-R")
    {
        ASSERT_TRUE(m_disc.Medium(m_disc.m_driveFolder, insert));
        ASSERT_TRUE(m_disc.Medium(m_disc.m_driveFolder, "close"));
        CMarlowenDocData document;
        m_disc.MakeDiscDocument(document, {m_source}, kConvertKindZlib, kConvertKindNoEncryption, NULL);
        document.fileName = CString(kSetName) + ".kfb";
        if (setId != 0)
            document.header.setId = setId;
        const BackupRun run = m_disc.Run(document, {{"completed successfully", 610, nullptr}});
        ASSERT_EQ(0, run.jobResult) << Join(run.seen);
        setId = document.header.setId;
        m_backupNumber = document.header.backupNumber;
        ASSERT_TRUE(m_disc.Medium(m_disc.m_driveFolder, "close"));
        m_disc.Recorder()->DeselectRecorder();
    }

    ScheduleInfoClass* MakeDiscSchedule(DWORD id, const char* name)
    {
        ScheduleInfoClass* schedule = MakeSchedule(id, name, 2);
        schedule->m_hardDiskPath = "";
        return schedule;
    }

    // The newest session of the disc in the drive, copied into a local folder.
    std::vector<std::string> CopyNewestSession(const CString& folder)
    {
        const std::vector<std::string> copied = m_disc.CopyDisc(0, folder);
        m_disc.Recorder()->DeselectRecorder();
        return copied;
    }

    DiscBench m_disc;
};
}

TEST_F(ScheduledDiscRun, SetOnTheDiscIsBackedUpOntoItUnattended)
{
    ASSERT_NO_FATAL_FAILURE(BackUpToDisc(m_setId));
    ::Sleep(1100);
    WriteText(CombinePath(m_source, "notes.txt", 0), "changed notes");
    // Messages are on: any message or question left open keeps the daemon from quitting.
    ScheduleInfoClass* schedule = MakeDiscSchedule(1101, "Disc nightly");
    schedule->m_errorPolicy = 0;
    Store({schedule});

    const std::string log = RunDaemon();
    EXPECT_EQ(1, Count(log, "completed the backup of \"Nightly Set\" (schedule \"Disc nightly\")")) << log;

    EXPECT_EQ(2, m_disc.MediumValue("Sessions", 0)) << "the backup is a new session on the disc";
    EXPECT_EQ("Closed", MediumEntry(m_disc.m_driveFolder, "Tray")) << "the next unattended run would find no disc";
    TempFolder newest("sr-disc-newest");
    const std::vector<std::string> copied = CopyNewestSession(newest.Path());
    int setId = 0, number = -1;
    {
        CFile file;
        ASSERT_TRUE(file.Open(newest.Path("Nightly Set.kfb"), CFile::modeRead | CFile::shareDenyWrite))
            << Join(copied);
        DocumentHeaderClass header;
        ASSERT_NE(0, ReadDocumentHeader(file, header));
        setId = header.setId;
        number = header.backupNumber;
    }
    EXPECT_EQ(m_setId, setId);
    // The number counts the set's discs: a backup appended to the same disc keeps it.
    EXPECT_EQ(m_backupNumber, number);
    EXPECT_EQ(number, StoredBackupNumber());
    const CString data = newest.Path("Nightly Set Data");
    EXPECT_EQ(2u, ListCatalogs(data).size()) << Join(copied);
    const CatalogContents catalog = ReadNewestCatalog(data, m_source, NULL);
    ASSERT_EQ(1u, catalog.files.count("notes.txt")) << Join(copied);
    EXPECT_EQ("changed notes", catalog.files.at("notes.txt").data);
    EXPECT_EQ(ReadAll(CombinePath(m_source, "data\\block.bin", 0)), catalog.files.at("data\\block.bin").data);
}

// The disc in the drive is not the scheduled one (another set of the same name, or another disc
// of the set): it is ejected and the set's disc is asked for. Cancel ends the run; the set's disc
// ends the box by itself and is backed up onto.
TEST_F(ScheduledDiscRun, ADiscWithoutTheScheduledSetIsEjectedAndTheSetsDiscAskedFor)
{
    const struct
    {
        const char* what;
        bool otherSetInDrive;   // else the drive holds the set's disc, the schedule wants its next one
        bool insertTheSetsDisc;
        const char* asked;
        const char* logged;
        int sessionsOfTheSetsDisc;
    } cases[] = {
        {"another set, cancelled", true, false, "Insert disc 1 of the backup set Nightly Set",
         "The backup was cancelled by the user.", 1},
        {"another set, then the set's disc", true, true, "Insert disc 1 of the backup set Nightly Set",
         "completed the backup of \"Nightly Set\"", 2},
        {"another disc of the set, cancelled", false, false, "Insert disc 2 of the backup set Nightly Set",
         "The backup was cancelled by the user.", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_setId = 0;
        ASSERT_NO_FATAL_FAILURE(BackUpToDisc(m_setId));
        std::string setDisc = m_disc.m_driveFolder, otherDisc;
        const std::string spare = EngineFolder::Get().MediumFolder("spare", "");
        if (c.otherSetInDrive) {
            // The set's disc goes to the spare folder; the drive gets one of another set.
            m_disc.SwapIn(spare);
            setDisc = spare;
            otherDisc = m_disc.m_driveFolder;
            int otherSetId = m_setId + 1;
            ASSERT_NO_FATAL_FAILURE(BackUpToDisc(otherSetId));
        }
        ScheduleInfoClass* schedule = MakeDiscSchedule(1201, c.what);
        schedule->m_errorPolicy = 0;   // only a run that shows messages asks for a disc
        if (!c.otherSetInDrive)
            ++schedule->m_backupSetSerialNumber;
        Store({schedule});

        ProgramProcess daemon;
        ASSERT_TRUE(StartDaemon(daemon));
        HWND box = WaitForDialog(611, 60000);
        ASSERT_TRUE(box != NULL) << VisibleWindows();
        std::string text;
        ::EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&text));
        EXPECT_NE(std::string::npos, text.find(c.asked)) << text;
        EXPECT_EQ("Open", MediumEntry(m_disc.m_driveFolder, "Tray")) << "the disc in the drive was not ejected";
        EXPECT_EQ(0, m_disc.MediumValue("Locked", 1));
        if (c.insertTheSetsDisc) {
            m_disc.SwapIn(spare);
            std::swap(setDisc, otherDisc);
        } else {
            ::PostMessageA(box, WM_COMMAND, 610, 0);
        }
        EXPECT_NE(-1, daemon.WaitForExit(kRunLimit)) << VisibleWindows();
        const std::string log = AddedLog();
        EXPECT_EQ(1, Count(log, c.logged)) << log;

        EXPECT_EQ(std::to_string(c.sessionsOfTheSetsDisc), MediumEntry(setDisc, "Sessions"));
        if (!otherDisc.empty()) {
            EXPECT_EQ("1", MediumEntry(otherDisc, "Sessions")) << "the other set's disc was written";
        }
        ASSERT_TRUE(m_disc.Medium(m_disc.m_driveFolder, "remove"));
        m_disc.Medium(spare, "remove");
    }
}

// A run that shows no messages has nobody to answer a question about its destination: a disc
// without room, a disc that cannot be written and a backup that needs a next disc each end the
// run by itself, with the reason in the schedule log and the job's saved log, and the earlier
// backup on the disc untouched.
TEST_F(ScheduledDiscRun, UnattendedRunEndsByItselfAtAFullOrUnwritableDisc)
{
    const struct
    {
        const char* what;
        const char* disc;
        std::function<void(const std::string& ini, const CString& source)> arrange;
        const char* reason;     // in the schedule log
        const char* why;        // in the job's log
    } cases[] = {
        {"no room on the disc", "insert CD-R",
         [](const std::string& ini, const CString&) { ::WritePrivateProfileStringA("Faults", "Full", "1", ini.c_str()); },
         "The destination is full.", "The destination has no free space"},
        {"disc cannot be written", "insert CD-R",
         [](const std::string& ini, const CString&) {
             ::WritePrivateProfileStringA("Medium", "State", "Closed", ini.c_str());
         },
         "No writable disc was inserted.", "cannot be written. Another disc cannot be asked for"},
        {"the next disc is needed", "insert CD-R 30720",
         [](const std::string&, const CString& source) {
             WriteBytes(CombinePath(source, "data\\large.bin", 0), 24 * 1024 * 1024, 9, false);
         },
         "The destination is full.", "the next disc cannot be asked for"},
    };
    const CString logs = CombinePath(GetMyDocumentsFolderPath(), "Kelto Ferncastle Logs", 0);
    // Other programs of the test run save their logs in the same folder: this job's is the one that
    // gives its reason; one of an earlier run goes first.
    const auto takeLog = [&](const char* why) {
        std::string saved;
        WIN32_FIND_DATAA entry;
        HANDLE find = ::FindFirstFileA(CombinePath(logs, "Log *.txt", 0), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const CString path = CombinePath(logs, entry.cFileName, 0);
                const std::string text = FileBytes(path);
                if (text.find(why) != std::string::npos) {
                    saved = text;
                    ::DeleteFileA(path);
                }
            } while (::FindNextFileA(find, &entry));
            ::FindClose(find);
        }
        return saved;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        takeLog(c.why);
        m_setId = 0;
        ASSERT_NO_FATAL_FAILURE(BackUpToDisc(m_setId, c.disc));
        ::Sleep(1100);
        WriteText(CombinePath(m_source, "notes.txt", 0), "changed notes");
        const std::string ini = m_disc.m_driveFolder + "\\Medium.ini";
        c.arrange(ini, m_source);
        Store({MakeDiscSchedule(1301, c.what)});

        const DWORD start = ::GetTickCount();
        const std::string log = RunDaemon();
        EXPECT_LT(::GetTickCount() - start, kRunLimit);
        ::WritePrivateProfileStringA("Faults", NULL, NULL, ini.c_str());
        ::WritePrivateProfileStringA("Medium", "State", "Appendable", ini.c_str());
        ::DeleteFileA(CombinePath(m_source, "data\\large.bin", 0));
        EXPECT_EQ(1, Count(log, "could not complete the backup of \"Nightly Set\" (schedule \"")) << log;
        EXPECT_EQ(1, Count(log, c.reason)) << log;

        // The job's log, saved for the user, says why, and names the cause in the schedule log's words.
        const std::string saved = takeLog(c.why);
        EXPECT_NE(std::string::npos, saved.find(c.why)) << saved;
        EXPECT_NE(std::string::npos, saved.find("The backup failed")) << saved;
        EXPECT_NE(std::string::npos, saved.find(std::string("Reason: ") + c.reason)) << saved;

        // The disc holds the first backup alone, readable as before.
        EXPECT_EQ(1, m_disc.MediumValue("Sessions", 0));
        TempFolder newest("sr-disc-kept");
        const std::vector<std::string> copied = CopyNewestSession(newest.Path());
        const CString data = newest.Path("Nightly Set Data");
        EXPECT_EQ(1u, ListCatalogs(data).size()) << Join(copied);
        const CatalogContents catalog = ReadNewestCatalog(data, m_source, NULL);
        ASSERT_EQ(1u, catalog.files.count("notes.txt")) << Join(copied);
        EXPECT_EQ("first notes", catalog.files.at("notes.txt").data);
        WriteText(CombinePath(m_source, "notes.txt", 0), "first notes");
        ASSERT_TRUE(m_disc.Medium(m_disc.m_driveFolder, "remove"));
    }
}

// A daemon that ends while the backup application runs its job never sees the result: at its next
// start it completes the run's log entry from the set's history, once the application has ended.
// A run after which the history holds no new backup is logged as not completed.
TEST_F(ScheduledRun, RunOfADaemonThatEndedIsCompletedAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(BackUpSetOnce(kConvertKindNoEncryption));
    WriteText(CombinePath(m_source, "notes.txt", 0), "changed notes");
    Store({MakeSchedule(901, "Cut short", 2)});
    {
        ProgramProcess daemon;
        ASSERT_TRUE(StartDaemon(daemon));
        CDaemonFileMappingClass record;
        ASSERT_TRUE(WaitUntil("the job taken by the application", [&] {
            return ReadHandOverRecord(record) && record.m_taken;
        }, kRunLimit)) << AddedLog();
        ::TerminateProcess(daemon.info.hProcess, 9);
        EXPECT_NE(-1, daemon.WaitForExit());
    }
    ASSERT_TRUE(WaitUntil("the backup made and the application ended", [&] {
        if (BackupCount() != 2)
            return false;
        HANDLE mutex = ::OpenMutexA(SYNCHRONIZE, FALSE, kApplicationMutex);
        if (mutex != NULL)
            ::CloseHandle(mutex);
        return mutex == NULL;
    }, kRunLimit));
    const std::string cut = AddedLog();
    EXPECT_EQ(1, Count(cut, "Started the backup of \"Nightly Set\"")) << cut;
    EXPECT_EQ(0, Count(cut, "completed the backup")) << cut;
    EXPECT_EQ(2, BackupCount()) << cut;

    const std::string log = RunDaemon();
    EXPECT_EQ(1, Count(log, "completed the backup of \"Nightly Set\" (schedule \"Cut short\")")) << log;
    EXPECT_EQ(0, Count(log, "Started the backup")) << log;
    // Completed once: a third start has nothing to add.
    EXPECT_EQ(0, Count(RunDaemon(), "the backup of")) << "a second completion";

    // A run handed over after the set's last backup, whose application ended without one.
    RegistryKeyHolder key;
    ASSERT_TRUE(key.Create(CString(kScheduleKey) + "\\Handed Over Run"));
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    CString stamp;
    stamp.Format("%04u%02u%02u%02u%02u%02u", now.wYear + 1, now.wMonth, now.wDay > 28 ? 28 : now.wDay, now.wHour,
                 now.wMinute, now.wSecond);
    const DWORD id = 902, setId = static_cast<DWORD>(m_setId);
    ::RegSetValueExA(key.m_hKey, "ScheduleId", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&id), sizeof(id));
    ::RegSetValueExA(key.m_hKey, "SetId", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&setId), sizeof(setId));
    const std::pair<const char*, CString> texts[] = {{"BackupName", kSetName},
                                                     {"ScheduleName", "Without a backup"},
                                                     {"HardDiskPath", m_destinationFolder},
                                                     {"HandedOver", stamp}};
    for (const auto& text : texts)
        ::RegSetValueExA(key.m_hKey, text.first, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.second.GetString()),
                         static_cast<DWORD>(text.second.GetLength() + 1));
    const std::string missing = RunDaemon();
    EXPECT_EQ(1, Count(missing, "could not complete the backup of \"Nightly Set\" (schedule \"Without a backup\")"))
        << missing;
}
