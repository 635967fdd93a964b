// The staged program started as a process from a private copy of its folder: refusals with
// their messages and result codes, and the hand-over to a running instance.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ApplicationMutexClass.h"
#include "ScheduleOwners.h"
#include "FilePath.h"
#include "BackupInfoClass.h"
#include "CatalogFiles.h"
#include "DocumentFilePathConverter.h"
#include "FileSystem.h"
#include "MarlowenDocData.h"

namespace
{
const char kProgramName[] = "Kelto Ferncastle.exe";
const char kStringMapPath[] = "ResourceFiles\\ENU\\Kelto Ferncastle.txt";
const int kWaitMs = 20000;

// A copy of the stage folder with one virtual recorder, so a user start asks nothing.
class ProgramFolder : public TempFolder
{
public:
    ProgramFolder() : TempFolder("program")
    {
        const CString stage = CombinePath(GetParentFolder(GetModuleFolder()), "stage", kTrailingRemove);
        CreateDirectoryTree(Path("ResourceFiles\\ENU"));
        const char* files[] = {kProgramName, "OVDEVICE.dll", "OVENGINE.dll", kStringMapPath};
        for (const char* file : files)
            m_complete = ::CopyFileA(CombinePath(stage, file, 0), Path(file), FALSE) && m_complete;
        CreateDirectoryTree(Path("Medium1"));
        WriteTextFile(Path("VirtualRecorders.ini"),
                      "[Recorders]\r\nCount=1\r\n[Recorder1]\r\nId=1\r\nDriveNumber=1\r\nVendor=TEST\r\n"
                      "Product=Virtual Recorder\r\nRevision=1.0\r\nDriveLetter=R\r\nMedia=CD-R, CD-RW\r\n"
                      "WriteModes=Incremental, DiscAtOnce\r\nBufferUnderrun=1\r\nSelectable=1\r\n"
                      "CD-R Speeds=4, 8, 16\r\nCD-RW Speeds=4\r\nMediumFolder=Medium1\r\n");
    }
    BOOL m_complete = TRUE;
};

struct Process
{
    PROCESS_INFORMATION info = {};
    ~Process()
    {
        if (info.hProcess != NULL) {
            if (::WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT)
                ::TerminateProcess(info.hProcess, 99);
            ::CloseHandle(info.hProcess);
            ::CloseHandle(info.hThread);
        }
    }
    BOOL Start(const CString& folder, const CString& arguments)
    {
        CString command = "\"" + CombinePath(folder, kProgramName, 0) + "\"";
        if (!arguments.IsEmpty())
            command += " " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        CString buffer = command;
        return ::CreateProcessA(NULL, buffer.GetBuffer(0), NULL, NULL, FALSE, 0, NULL, folder, &startup, &info);
    }
    // The exit code, or -1 when the program still runs after the wait.
    int WaitForExit(DWORD ms = kWaitMs)
    {
        if (::WaitForSingleObject(info.hProcess, ms) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        ::GetExitCodeProcess(info.hProcess, &code);
        return (int)code;
    }
    BOOL Running() { return ::WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT; }
};

struct WindowSearch
{
    DWORD pid;
    BOOL wantMainWindow;
    HWND found;
};

BOOL CALLBACK FindWindowOfProcess(HWND wnd, LPARAM param)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(wnd, &pid);
    if (pid != search->pid || !::IsWindowVisible(wnd))
        return TRUE;
    char className[64] = "";
    ::GetClassNameA(wnd, className, sizeof(className));
    // The splash window (picture control 1344) is no question to answer.
    const BOOL isDialog = strcmp(className, "#32770") == 0 && ::GetDlgItem(wnd, 1344) == NULL;
    const BOOL isMain = ::GetPropA(wnd, kApplicationWindowPropertyName) != NULL;
    if ((search->wantMainWindow && isMain) || (!search->wantMainWindow && isDialog)) {
        search->found = wnd;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog (a message box) or the main window of the process; NULL after the wait.
HWND WaitForWindow(Process& process, BOOL mainWindow, DWORD ms = kWaitMs)
{
    for (DWORD waited = 0; waited < ms; waited += 50) {
        WindowSearch search = {process.info.dwProcessId, mainWindow, NULL};
        ::EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&search));
        if (search.found != NULL)
            return search.found;
        if (!process.Running())
            return NULL;
        ::Sleep(50);
    }
    return NULL;
}

BOOL CALLBACK CollectChildText(HWND wnd, LPARAM param)
{
    // WM_GETTEXT itself: GetWindowText does not ask controls of another process.
    char text[1024] = "";
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutA(wnd, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                          &copied);
    *reinterpret_cast<CString*>(param) += CString(text) + "\n";
    return TRUE;
}

// The texts of the message box's controls; the box is then closed with OK.
CString ReadAndCloseMessageBox(HWND box)
{
    CString text;
    ::EnumChildWindows(box, CollectChildText, reinterpret_cast<LPARAM>(&text));
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    return text;
}

void CloseProgram(Process& process, HWND mainWindow)
{
    ::PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    if (process.WaitForExit(5000) == -1) {
        HWND box = WaitForWindow(process, FALSE, 1000);
        if (box != NULL) {
            CString text;
            ::EnumChildWindows(box, CollectChildText, reinterpret_cast<LPARAM>(&text));
            ADD_FAILURE() << "closing asked: " << (LPCTSTR)text;
            ::PostMessageA(box, WM_COMMAND, IDNO, 0);
        }
        process.WaitForExit(5000);
    }
}
}

TEST(ProgramStart, ResourceFailuresShowString503AndReportNothing)
{
    enum Damage { kNoStringMap, kEmptyDocumentType, kNoResourceFolder };
    for (int damage : {kNoStringMap, kEmptyDocumentType, kNoResourceFolder}) {
        ProgramFolder folder;
        ASSERT_TRUE(folder.m_complete);
        if (damage == kNoStringMap)
            ::DeleteFileA(folder.Path(kStringMapPath));
        else if (damage == kEmptyDocumentType)
            WriteTextFile(folder.Path(kStringMapPath), "\"IDR_MAINFRAME\" = \"\";\r\n");
        else
            RemoveDirectoryTree(folder.Path("ResourceFiles"));
        TestHandOver handOver;
        Process program;
        ASSERT_TRUE(program.Start(folder.m_path, "/fm \"" + handOver.m_name + "\""));
        HWND box = WaitForWindow(program, FALSE);
        ASSERT_TRUE(box != NULL) << "damage " << damage;
        EXPECT_NE(-1, ReadAndCloseMessageBox(box).Find("resource file could not be found")) << damage;
        EXPECT_NE(-1, program.WaitForExit());
        EXPECT_EQ(0, handOver.ReadResult()) << damage;
    }
}

TEST(ProgramStart, MissingEngineLibraryReports13)
{
    for (const char* library : {"OVENGINE.dll", "OVDEVICE.dll"}) {
        ProgramFolder folder;
        ASSERT_TRUE(folder.m_complete);
        ::DeleteFileA(folder.Path(library));
        TestHandOver handOver;
        Process program;
        ASSERT_TRUE(program.Start(folder.m_path, "/fm \"" + handOver.m_name + "\""));
        HWND box = WaitForWindow(program, FALSE);
        ASSERT_TRUE(box != NULL) << library;
        EXPECT_NE(-1, ReadAndCloseMessageBox(box).Find("recording engine could not be loaded")) << library;
        EXPECT_NE(-1, program.WaitForExit());
        EXPECT_EQ(13, handOver.ReadResult()) << library;
    }
}

TEST(ProgramStart, AnotherEngineUserRefusesTheStartWithCode14)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_complete);
    for (const char* name : {kDiscWriterMutexName, kFormatToolMutexName}) {
        HANDLE other = ::CreateMutexA(NULL, TRUE, name);
        ASSERT_TRUE(other != NULL);
        TestHandOver handOver;
        Process program;
        ASSERT_TRUE(program.Start(folder.m_path, "/FM \"" + handOver.m_name + "\""));
        HWND box = WaitForWindow(program, FALSE);
        ASSERT_TRUE(box != NULL) << name;
        EXPECT_NE(-1, ReadAndCloseMessageBox(box).Find("Another program that uses the CD and DVD recorders")) << name;
        EXPECT_NE(-1, program.WaitForExit());
        EXPECT_EQ(14, handOver.ReadResult()) << name;
        ::CloseHandle(other);
    }
}

TEST(ProgramStart, RunningInstanceWithoutWindowReports26)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_complete);
    HANDLE running = ::CreateMutexA(NULL, TRUE, kApplicationMutexName);
    ASSERT_TRUE(running != NULL);
    TestHandOver handOver;
    Process program;
    ASSERT_TRUE(program.Start(folder.m_path, "/fm \"" + handOver.m_name + "\""));
    EXPECT_NE(-1, program.WaitForExit());
    EXPECT_EQ(26, handOver.ReadResult());
    ::CloseHandle(running);
}

TEST(ProgramStart, SecondInstanceHandsItsDocumentOverAndEnds)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_complete);
    Process first;
    ASSERT_TRUE(first.Start(folder.m_path, ""));
    HWND mainWindow = WaitForWindow(first, TRUE);
    ASSERT_TRUE(mainWindow != NULL);
    EXPECT_TRUE(WaitForWindow(first, FALSE, 200) == NULL);   // a user start asked nothing

    // A second start without parameters only brings the first to the front.
    {
        Process second;
        ASSERT_TRUE(second.Start(folder.m_path, ""));
        EXPECT_NE(-1, second.WaitForExit());
        EXPECT_TRUE(WaitForWindow(first, FALSE, 300) == NULL);
    }
    // A document path reaches the first instance, which checks it like any document.
    {
        Process second;
        ASSERT_TRUE(second.Start(folder.m_path, "\"C:\\nowhere\\notes.txt\""));
        HWND box = WaitForWindow(first, FALSE);
        ASSERT_TRUE(box != NULL);
        EXPECT_NE(-1, ReadAndCloseMessageBox(box).Find("notes.txt"));
        EXPECT_NE(-1, second.WaitForExit());
        EXPECT_TRUE(WaitForWindow(second, TRUE, 0) == NULL);
    }
    // A mapping name hands the first instance a scheduled job: it takes the job, writes the
    // result back and ends, as every scheduled run does.
    {
        TestHandOver handOver;
        CDaemonFileMappingClass job;
        job.m_schedule.m_errorPolicy = 1;   // no message waits for a person
        job.m_schedule.m_hardDiskPath = "C:\\nowhere";   // a set that is not there: the run ends at once
        handOver.Write(job);
        Process second;
        ASSERT_TRUE(second.Start(folder.m_path, "/fm \"" + handOver.m_name + "\""));
        EXPECT_NE(-1, second.WaitForExit());
        EXPECT_NE(-1, first.WaitForExit());
        CDaemonFileMappingClass record;
        ASSERT_TRUE(handOver.ReadRecord(record));
        EXPECT_TRUE(record.m_taken);
        EXPECT_TRUE(record.m_finished);
    }
}

TEST(ProgramStart, LicenceAgreementIsShownUntilAccepted)
{
    const char appKey[] = "Software\\Orven\\Kelto Ferncastle";
    ::RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, appKey, "EulaShown");
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_complete);
    WriteTextFile(folder.Path("ResourceFiles\\ENU\\Eula.txt"), "Licence terms of the test.");
    DWORD flag = 0;
    DWORD size = sizeof(flag);

    // Refused for a scheduled job: code 2, no flag.
    {
        TestHandOver handOver;
        Process program;
        ASSERT_TRUE(program.Start(folder.m_path, "/fm \"" + handOver.m_name + "\""));
        HWND dialog = WaitForWindow(program, FALSE);
        ASSERT_TRUE(dialog != NULL);
        CString text;
        ::EnumChildWindows(dialog, CollectChildText, reinterpret_cast<LPARAM>(&text));
        EXPECT_NE(-1, text.Find("Licence terms of the test."));
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_NE(-1, program.WaitForExit());
        EXPECT_EQ(2, handOver.ReadResult());
        EXPECT_NE(ERROR_SUCCESS, ::RegGetValueA(HKEY_LOCAL_MACHINE, appKey, "EulaShown", RRF_RT_REG_DWORD, NULL,
                                                &flag, &size));
    }
    // Accepted: the flag is written and the main window comes up.
    {
        Process program;
        ASSERT_TRUE(program.Start(folder.m_path, ""));
        HWND dialog = WaitForWindow(program, FALSE);
        ASSERT_TRUE(dialog != NULL);
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        HWND mainWindow = WaitForWindow(program, TRUE);
        ASSERT_TRUE(mainWindow != NULL);
        size = sizeof(flag);
        EXPECT_EQ(ERROR_SUCCESS, ::RegGetValueA(HKEY_LOCAL_MACHINE, appKey, "EulaShown", RRF_RT_REG_DWORD, NULL,
                                                &flag, &size));
        EXPECT_EQ(1u, flag);
        CloseProgram(program, mainWindow);
    }
    // Not shown again.
    {
        Process program;
        ASSERT_TRUE(program.Start(folder.m_path, ""));
        HWND mainWindow = WaitForWindow(program, TRUE);
        ASSERT_TRUE(mainWindow != NULL);
        EXPECT_TRUE(WaitForWindow(program, FALSE, 200) == NULL);
        CloseProgram(program, mainWindow);
    }
    ::RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, appKey, "EulaShown");
}

TEST(ProgramStart, HandedOverSetOpensAndJoinsTheOpenedFileList)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_complete);
    CreateDirectoryTree(folder.Path("Sets"));
    const CString path = folder.Path("Sets\\Weekly.kfb");
    CMarlowenDocData data;
    data.backupInfo->destination.kind = 2;
    data.backupInfo->destination.hardDiskPath = folder.Path("Sets");
    ASSERT_TRUE(data.WriteDocumentFile(path));
    CDocumentFilePathConverter converter(path);
    ::CreateDirectoryA(converter.GetDataFolderPath(), NULL);
    CString history;
    converter.GetHistoryFilePath(history);
    ASSERT_TRUE(WriteEmptyCatalogFile(history));

    const char listKey[] = "Software\\Orven\\Kelto Ferncastle\\OpenedFiles";
    ::RegDeleteTreeA(HKEY_CURRENT_USER, listKey);
    Process first;
    ASSERT_TRUE(first.Start(folder.m_path, ""));
    HWND mainWindow = WaitForWindow(first, TRUE);
    ASSERT_TRUE(mainWindow != NULL);
    {
        Process second;
        ASSERT_TRUE(second.Start(folder.m_path, "\"" + path + "\""));
        EXPECT_NE(-1, second.WaitForExit());
    }
    EXPECT_TRUE(WaitForWindow(first, FALSE, 300) == NULL);
    char text[MAX_PATH] = "";
    DWORD size = sizeof(text);
    EXPECT_EQ(ERROR_SUCCESS, ::RegGetValueA(HKEY_CURRENT_USER, listKey, "Path1", RRF_RT_REG_SZ, NULL, text, &size));
    EXPECT_STREQ(path, text);
    char title[256] = "";
    ::GetWindowTextA(mainWindow, title, sizeof(title));
    EXPECT_STREQ("Kelto Ferncastle", title);
    CloseProgram(first, mainWindow);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, listKey);
}
