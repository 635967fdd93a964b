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
#include "ProgramProcess.h"
#include "ScheduledBackupRun.h"
#include "StateWait.h"

namespace
{
const char kProgramName[] = "Kelto Ferncastle.exe";
const char kStringMapPath[] = "ResourceFiles\\ENU\\Kelto Ferncastle.txt";

// A copy of the stage folder with one virtual recorder, so a user start asks nothing.
class ProgramFolder : public TempFolder
{
public:
    // Builds a folder the program can start from. A constructor cannot use the ASSERT macros of
    // GoogleTest, so a failed copy is only noted in m_complete, which each test has to check
    // before it starts the program.
    ProgramFolder() : TempFolder("program")
    {
        // The stage folder is expected beside the folder of the test program, under the same
        // parent.
        const CString stage = CombinePath(GetParentFolder(GetModuleFolder()), "stage", kTrailingRemove);
        CreateDirectoryTree(Path("ResourceFiles\\ENU"));
        const char* files[] = {kProgramName, "OVDEVICE.dll", "OVENGINE.dll", kStringMapPath};
        // The copy stands before && so that it runs for each file even after one has failed. The
        // other way round, the first failure would stop the remaining copies.
        for (const char* file : files)
            m_complete = ::CopyFileA(CombinePath(stage, file, 0), Path(file), FALSE) && m_complete;
        CreateDirectoryTree(Path("Medium1"));
        WriteTextFile(Path("VirtualRecorders.ini"),
                      "[Recorders]\r\nCount=1\r\n[Recorder1]\r\nId=1\r\nDriveNumber=1\r\nVendor=TEST\r\n"
                      "Product=Virtual Recorder\r\nRevision=1.0\r\nDriveLetter=R\r\nMedia=CD-R, CD-RW\r\n"
                      "WriteModes=Incremental, DiscAtOnce\r\nBufferUnderrun=1\r\nSelectable=1\r\n"
                      "CD-R Speeds=4, 8, 16\r\nCD-RW Speeds=4\r\nMediumFolder=Medium1\r\n");
    }
    CString Program() const { return Path(kProgramName); }
    BOOL m_complete = TRUE;
};

// The texts of the message box's controls; the box is then closed with OK.
CString ReadAndCloseMessageBox(HWND box)
{
    // The text is read before the message is posted, because the box may be gone at any moment
    // afterwards.
    const CString text = ReadControlTexts(box);
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    return text;
}

// Starts the program with a scheduled job (the switch as given); it must refuse with a message box
// that holds the text, end and report the code to the job.
void ExpectRefusedStart(const ProgramFolder& folder, const char* jobSwitch, const char* text, int code)
{
    // Declared before the program so that the mapping exists when the program looks for it, and
    // stays open after the program has ended, when the result is read. Its name contains spaces,
    // hence the quotes on the command line.
    TestHandOver handOver;
    ProgramProcess program;
    // A failed ASSERT leaves only this helper. The calling test goes on, so its loops still reach
    // their next case and their own cleanup.
    ASSERT_TRUE(program.Start(folder.Program(), CString(jobSwitch) + " \"" + handOver.m_name + "\""));
    // Throughout these tests FALSE waits for a dialog or message box of the process and TRUE for
    // its main window.
    HWND box = WaitForProgramWindow(program, FALSE);
    ASSERT_TRUE(box != NULL);
    // The box may be found before its text is in it: the text is waited for.
    CString seen;
    // The condition keeps the last text it read in seen, and the second lambda hands that text to
    // the failure message if the wait runs out.
    EXPECT_TRUE(WaitUntil(std::string("the message holding ") + text, [&] {
        return (seen = ReadControlTexts(box)).Find(text) != -1;
    }, kStateWaitMs, [&] { return std::string(seen); }));
    EXPECT_NE(-1, ReadAndCloseMessageBox(box).Find(text));
    // WaitForExit returns -1 while the process is still running. The result is read only after the
    // end, when the program can no longer change it.
    EXPECT_NE(-1, program.WaitForExit());
    EXPECT_EQ(code, handOver.ReadResult());
}

// Ends a program through its main window. If it is still running after the first wait, a question
// is probably open: its text is recorded as a failure and answered with No, so that the process
// does not stay behind and disturb the next test, and then the end is awaited once more.
void CloseProgram(ProgramProcess& process, HWND mainWindow)
{
    ::PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    if (process.WaitForExit(5000) == -1) {
        HWND box = WaitForProgramWindow(process, FALSE, 1000);
        if (box != NULL) {
            ADD_FAILURE() << "closing asked: " << (LPCTSTR)ReadControlTexts(box);
            ::PostMessageA(box, WM_COMMAND, IDNO, 0);
        }
        process.WaitForExit(5000);
    }
}
}

TEST(ProgramStart, ResourceFailuresShowString503AndReportNothing)
{
    // Three ways to lose the texts: the map file is missing, the map is there but its document
    // type entry has no fields, or the whole resource folder is gone. All must lead to the same
    // message, and the job's result code stays 0.
    enum Damage { kNoStringMap, kEmptyDocumentType, kNoResourceFolder };
    for (int damage : {kNoStringMap, kEmptyDocumentType, kNoResourceFolder}) {
        // A new copy for each pass, since the damage done to the folder is not undone.
        ProgramFolder folder;
        ASSERT_TRUE(folder.m_complete);
        if (damage == kNoStringMap)
            ::DeleteFileA(folder.Path(kStringMapPath));
        else if (damage == kEmptyDocumentType)
            WriteTextFile(folder.Path(kStringMapPath), "\"IDR_MAINFRAME\" = \"\";\r\n");
        else
            RemoveDirectoryTree(folder.Path("ResourceFiles"));
        // All passes run the same lines, so a failure message needs this value to show which
        // damage it belongs to.
        SCOPED_TRACE(damage);
        ExpectRefusedStart(folder, "/fm", "resource file could not be found", 0);
    }
}

TEST(ProgramStart, MissingEngineLibraryReports13)
{
    for (const char* library : {"OVENGINE.dll", "OVDEVICE.dll"}) {
        // A fresh folder for each library, so that exactly one of the two is missing in each pass.
        ProgramFolder folder;
        ASSERT_TRUE(folder.m_complete);
        ::DeleteFileA(folder.Path(library));
        SCOPED_TRACE(library);
        ExpectRefusedStart(folder, "/fm", "recording engine could not be loaded", 13);
    }
}

TEST(ProgramStart, AnotherEngineUserRefusesTheStartWithCode14)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_complete);
    for (const char* name : {kDiscWriterMutexName, kFormatToolMutexName}) {
        // The test process holds the mutex in place of the other program. Closing the handle at
        // the end of the pass destroys the name, so the second pass tests the second name alone.
        // The folder is left unchanged and can serve both passes.
        HANDLE other = ::CreateMutexA(NULL, TRUE, name);
        ASSERT_TRUE(other != NULL);
        SCOPED_TRACE(name);
        // The switch is in upper case here and in lower case elsewhere, which shows that case does
        // not matter in a real start either.
        ExpectRefusedStart(folder, "/FM", "Another program that uses the CD and DVD recorders", 14);
        ::CloseHandle(other);
    }
}

TEST(ProgramStart, RunningInstanceWithoutWindowReports26)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_complete);
    // With this mutex the program believes that another instance is running, but there is no main
    // window to hand the job to. That gives code 26.
    HANDLE running = ::CreateMutexA(NULL, TRUE, kApplicationMutexName);
    ASSERT_TRUE(running != NULL);
    TestHandOver handOver;
    ProgramProcess program;
    ASSERT_TRUE(program.Start(folder.Program(), "/fm \"" + handOver.m_name + "\""));
    // Nothing closes a message box here, so the program has to end without showing one.
    EXPECT_NE(-1, program.WaitForExit());
    EXPECT_EQ(26, handOver.ReadResult());
    ::CloseHandle(running);
}

// One first instance runs through the whole test while three others start in turn and must each
// end by themselves. The steps depend on their order: the scheduled job comes last because it also
// ends the first instance.
TEST(ProgramStart, SecondInstanceHandsItsDocumentOverAndEnds)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_complete);
    ProgramProcess first;
    ASSERT_TRUE(first.Start(folder.Program(), ""));
    HWND mainWindow = WaitForProgramWindow(first, TRUE);
    ASSERT_TRUE(mainWindow != NULL);
    // Checked before any second start, so that a dialog found later can only come from what was
    // handed over.
    EXPECT_TRUE(WaitForProgramWindow(first, FALSE, 200) == NULL);   // a user start asked nothing

    // A second start without parameters only brings the first to the front.
    {
        ProgramProcess second;
        ASSERT_TRUE(second.Start(folder.Program(), ""));
        EXPECT_NE(-1, second.WaitForExit());
        EXPECT_TRUE(WaitForProgramWindow(first, FALSE, 300) == NULL);
    }
    // A document path reaches the first instance, which checks it like any document.
    {
        ProgramProcess second;
        ASSERT_TRUE(second.Start(folder.Program(), "\"C:\\nowhere\\notes.txt\""));
        // The box is looked for in the first process, since that is the one which must deal with
        // the document.
        HWND box = WaitForProgramWindow(first, FALSE);
        ASSERT_TRUE(box != NULL);
        // The box is closed before the second process is waited for, so the test also works if
        // that process is held until the first has dealt with the path.
        EXPECT_NE(-1, ReadAndCloseMessageBox(box).Find("notes.txt"));
        EXPECT_NE(-1, second.WaitForExit());
        EXPECT_TRUE(WaitForProgramWindow(second, TRUE, 0) == NULL);
    }
    // A mapping name hands the first instance a scheduled job: it takes the job, writes the
    // result back and ends, as every scheduled run does.
    {
        TestHandOver handOver;
        CDaemonFileMappingClass job;
        job.m_schedule.m_errorPolicy = 1;   // no message waits for a person
        job.m_schedule.m_hardDiskPath = "C:\\nowhere";   // a set that is not there: the run ends at once
        // Replaces the fresh record written by the constructor. This has to happen before the
        // start, because the job may be read as soon as the second process runs.
        handOver.Write(job);
        ProgramProcess second;
        ASSERT_TRUE(second.Start(folder.Program(), "/fm \"" + handOver.m_name + "\""));
        EXPECT_NE(-1, second.WaitForExit());
        CDaemonFileMappingClass record;
        // The second instance may end long before the job does, so its end proves nothing about
        // the result. The shared record is read again and again until it is marked both taken and
        // finished.
        EXPECT_TRUE(WaitUntil("the first instance to take the job and finish it",
                              [&] { return handOver.ReadRecord(record) && record.m_taken && record.m_finished; },
                              kProgramWaitMs, [&] {
                                  return "taken " + std::to_string(record.m_taken) + ", finished " +
                                         std::to_string(record.m_finished) + ", code " +
                                         std::to_string(record.m_resultCode);
                              }));
        EXPECT_EQ(kRunDocumentNotFound, record.m_resultCode);   // the first ran it, not the second
        if (first.WaitForExit() == -1) {
            // The time of 0 looks only for a dialog that is already open, to name the likely cause
            // in the failure message.
            HWND box = WaitForProgramWindow(first, FALSE, 0);
            ADD_FAILURE() << "the first instance did not end after the job; "
                          << (box != NULL ? "it asks: " + ReadControlTexts(box) : CString("no dialog is open"));
        }
    }
}

// Three starts from one folder: refuse, accept, start again. Each depends on the flag the one
// before has left. The test deletes and reads a value under HKEY_LOCAL_MACHINE, so it needs the
// right to change that key.
TEST(ProgramStart, LicenceAgreementIsShownUntilAccepted)
{
    // A flag left by an earlier acceptance would keep the dialog from appearing in the first
    // start.
    const char appKey[] = "Software\\Orven\\Kelto Ferncastle";
    ::RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, appKey, "EulaShown");
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_complete);
    // ProgramFolder copies no agreement, which is why the other tests never meet this dialog. The
    // file written here makes it appear.
    WriteTextFile(folder.Path("ResourceFiles\\ENU\\Eula.txt"), "Licence terms of the test.");
    DWORD flag = 0;
    DWORD size = sizeof(flag);

    // Refused for a scheduled job: code 2, no flag.
    {
        TestHandOver handOver;
        ProgramProcess program;
        ASSERT_TRUE(program.Start(folder.Program(), "/fm \"" + handOver.m_name + "\""));
        HWND dialog = WaitForProgramWindow(program, FALSE);
        ASSERT_TRUE(dialog != NULL);
        EXPECT_NE(-1, ReadControlTexts(dialog).Find("Licence terms of the test."));
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_NE(-1, program.WaitForExit());
        EXPECT_EQ(2, handOver.ReadResult());
        // The refusal must leave no trace: with the flag set, the next start would skip the dialog
        // although nobody has agreed.
        EXPECT_NE(ERROR_SUCCESS, ::RegGetValueA(HKEY_LOCAL_MACHINE, appKey, "EulaShown", RRF_RT_REG_DWORD, NULL,
                                                &flag, &size));
    }
    // Accepted: the flag is written and the main window comes up.
    {
        ProgramProcess program;
        ASSERT_TRUE(program.Start(folder.Program(), ""));
        HWND dialog = WaitForProgramWindow(program, FALSE);
        ASSERT_TRUE(dialog != NULL);
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        HWND mainWindow = WaitForProgramWindow(program, TRUE);
        ASSERT_TRUE(mainWindow != NULL);
        // RegGetValueA also writes to size, so the earlier failed call may have changed it.
        size = sizeof(flag);
        EXPECT_EQ(ERROR_SUCCESS, ::RegGetValueA(HKEY_LOCAL_MACHINE, appKey, "EulaShown", RRF_RT_REG_DWORD, NULL,
                                                &flag, &size));
        EXPECT_EQ(1u, flag);
        CloseProgram(program, mainWindow);
    }
    // Not shown again.
    {
        ProgramProcess program;
        ASSERT_TRUE(program.Start(folder.Program(), ""));
        HWND mainWindow = WaitForProgramWindow(program, TRUE);
        ASSERT_TRUE(mainWindow != NULL);
        EXPECT_TRUE(WaitForProgramWindow(program, FALSE, 200) == NULL);
        CloseProgram(program, mainWindow);
    }
    ::RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, appKey, "EulaShown");
}

// Prepares a complete backup set on disk, hands its path from a second instance to the first, and
// reads the outcome from the registry and the title of the main window.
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
    // The document file alone is not enough. Its data folder and an empty catalog are created at
    // the places the converter derives from the document path, so that the set opens without a
    // message.
    CDocumentFilePathConverter converter(path);
    ::CreateDirectoryA(converter.GetDataFolderPath(), NULL);
    CString history;
    converter.GetHistoryFilePath(history);
    ASSERT_TRUE(WriteEmptyCatalogFile(history));

    // The list is emptied before the start, so the handed-over path has to become entry 1. With
    // older entries it would get a higher number, because new ones are added at the end.
    const char listKey[] = "Software\\Orven\\Kelto Ferncastle\\OpenedFiles";
    ::RegDeleteTreeA(HKEY_CURRENT_USER, listKey);
    ProgramProcess first;
    ASSERT_TRUE(first.Start(folder.Program(), ""));
    HWND mainWindow = WaitForProgramWindow(first, TRUE);
    ASSERT_TRUE(mainWindow != NULL);
    {
        ProgramProcess second;
        ASSERT_TRUE(second.Start(folder.Program(), "\"" + path + "\""));
        EXPECT_NE(-1, second.WaitForExit());
    }
    // No dialog may appear in the first instance: the set must open without a question or an
    // error.
    EXPECT_TRUE(WaitForProgramWindow(first, FALSE, 300) == NULL);
    char text[MAX_PATH] = "";
    DWORD size = sizeof(text);
    EXPECT_EQ(ERROR_SUCCESS, ::RegGetValueA(HKEY_CURRENT_USER, listKey, "Path1", RRF_RT_REG_SZ, NULL, text, &size));
    EXPECT_STREQ(path, text);
    char title[256] = "";
    ::GetWindowTextA(mainWindow, title, sizeof(title));
    // The title stays the bare program name, without the name of the opened set.
    EXPECT_STREQ("Kelto Ferncastle", title);
    CloseProgram(first, mainWindow);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, listKey);
}

TEST(ProgramStart, NewBackupSetOpensTheWizardOfItsFirstFileSet)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_complete);
    ProgramProcess program;
    ASSERT_TRUE(program.Start(folder.Program(), ""));
    HWND mainWindow = WaitForProgramWindow(program, TRUE);
    ASSERT_TRUE(mainWindow != NULL);
    // The start's own empty set opens no wizard.
    EXPECT_TRUE(WaitForProgramWindow(program, FALSE, 500) == NULL);
    ::PostMessageA(mainWindow, WM_COMMAND, ID_FILE_NEW, 0);
    // The command was posted, so it is carried out some time later. The wait finds the wizard once
    // it is there.
    HWND wizard = WaitForProgramWindow(program, FALSE);
    ASSERT_TRUE(wizard != NULL);
    char title[256] = "";
    ::GetWindowTextA(wizard, title, sizeof(title));
    EXPECT_STREQ("Backup Set Wizard", title);
    ::PostMessageA(wizard, WM_COMMAND, IDCANCEL, 0);
    // The wizard has to be gone before the main window is asked to close. A dialog still open
    // could hold up the end of the program.
    EXPECT_TRUE(WaitUntil("the wizard closed", [&] { return !::IsWindow(wizard); }));
    CloseProgram(program, mainWindow);
}
