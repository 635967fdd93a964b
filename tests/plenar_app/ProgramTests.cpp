/*
 * Runs the staged program as a real process and checks what a user or the system would see of it:
 * windows, message boxes, exit codes and the values left in the registry. Each test that starts
 * the program first deletes its user settings and copies it into a ProgramFolder, then waits for a
 * window, posts commands and reads the registry back. The tests share machine-wide state, namely
 * the registry keys and the main window's class name, so they must not run side by side. The last
 * test needs no process and calls a mapping function directly.
 */
#include <gtest/gtest.h>

#include "PlenarAppTestSupport.h"

namespace
{
const TCHAR kUserKey[] = _T("Software\\Orven\\Kelto Glimmerton Lite\\RODorozu");

// The staged program with its library and the stand-in engine with one virtual recorder,
// copied into a folder of its own.
class ProgramFolder
{
public:
    // The recorder's MediumFolder entry names the Medium1 folder created here, so the two names
    // must stay the same.
    ProgramFolder() : m_folder(_T("program"))
    {
        m_bReady = CopyStagedProgram(m_folder);
        ::CreateDirectory(m_folder.Path(_T("Medium1")), NULL);
        WriteTextFile(m_folder.Path(_T("VirtualRecorders.ini")),
                      _T("[Recorders]\r\nCount=1\r\n[Recorder1]\r\nVendor=ORVEN\r\nProduct=Virtual CD-RW\r\n")
                      _T("Revision=1.0\r\nDriveLetter=R\r\nMedia=CD-R, CD-RW\r\nMediumFolder=Medium1\r\n"));
    }
    CString Program() const { return m_folder.Path(_T("PlenarLite.exe")); }
    CString Path(LPCTSTR pszName) const { return m_folder.Path(pszName); }
    // Tests assert this themselves, because a fatal gtest assertion cannot be used in a
    // constructor.
    BOOL m_bReady = TRUE;

private:
    // Deleted with the object at the end of the test, so the program must have ended by then:
    // Windows does not delete the file of a running executable.
    CTestFolder m_folder;
};

int CountMainWindows()
{
    int nCount = 0;
    // FindWindowEx continues the search behind the window found last. Visibility is not asked, so
    // a hidden main window counts too.
    for (HWND hWnd = ::FindWindow(_T("Plenar"), NULL); hWnd != NULL;
         hWnd = ::FindWindowEx(NULL, hWnd, _T("Plenar"), NULL))
        ++nCount;
    return nCount;
}

CString ReadUserValue(LPCTSTR pszName)
{
    // Returns each value as text, so tests can compare strings and numbers alike. A missing key or
    // value gives an empty string, which cannot be told from a value that is stored empty.
    HKEY hKey = NULL;
    char szValue[1024] = {0};
    // The last byte stays out of reach of the query, so the text ends in a NUL even if the stored
    // string has none.
    DWORD cb = sizeof(szValue) - 1;
    if (::RegOpenKey(HKEY_CURRENT_USER, kUserKey, &hKey) == ERROR_SUCCESS) {
        DWORD dwType = 0;
        // A DWORD is rewritten in the same buffer as decimal digits: the four bytes of the number
        // 1 become "1". The number is read as an argument before sprintf overwrites it.
        if (::RegQueryValueEx(hKey, pszName, NULL, &dwType, (BYTE*)szValue, &cb) == ERROR_SUCCESS &&
            dwType == REG_DWORD)
            sprintf(szValue, "%lu", *(DWORD*)szValue);
        ::RegCloseKey(hKey);
    }
    return szValue;
}

TEST(Program, StartsHandsOverASecondStartAndEndsCleanly)
{
    ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_bReady);

    HANDLE hFirst = StartProgram(folder.Program(), NULL);
    ASSERT_TRUE(hFirst != NULL);
    HWND hMain = WaitForMainWindow(hFirst, 30000);
    ASSERT_TRUE(hMain != NULL) << "no main window";
    EXPECT_TRUE(WaitForWindowText(hMain, "Kelto Glimmerton Lite"));
    EXPECT_TRUE(::GetMenu(hMain) == NULL) << "the program's menus live in the system menu";
    EXPECT_TRUE(FindDescendant(hMain, _T("SysTreeView32")) != NULL) << "no layout tree";
    CString strShot = SaveScreenshot(hMain, _T("plenarlite_main"));
    printf("screenshot: %s\n", (LPCTSTR)strShot);

    // A second start hands its line over and ends without a window of its own.
    HANDLE hSecond = StartProgram(folder.Program(), _T("/fileload C:\\p\\x.pfl"));
    ASSERT_TRUE(hSecond != NULL);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hSecond, 20000));
    ::CloseHandle(hSecond);
    EXPECT_EQ(1, CountMainWindows());
    // The expected text is the bare argument string, without the quoted program path that
    // StartProgram puts before it. It is read while the first program still runs.
    EXPECT_STREQ("/fileload C:\\p\\x.pfl", ReadUserValue(_T("TempCmdLineStr")));
    EXPECT_STREQ("/fileload C:\\p\\x.pfl", ReadUserValue(_T("CallFileLoad")));

    // A complete run writes its settings on the way out.
    ::PostMessage(hMain, WM_CLOSE, 0, 0);
    // Fatal on purpose: the exit code and the settings read below mean nothing until the process
    // has ended.
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hFirst, 20000));
    // Preset to a value that fails the check for 0 if the exit code cannot be read.
    DWORD dwExit = 99;
    ::GetExitCodeProcess(hFirst, &dwExit);
    ::CloseHandle(hFirst);
    EXPECT_EQ(0u, dwExit);
    EXPECT_STREQ("1", ReadUserValue(_T("RecDrive")));
    EXPECT_STREQ("MYDATA", ReadUserValue(_T("DefVolumID")));
    // Only the size is fixed, not the position: a left edge of 100 has to go with a right edge of
    // 610.
    EXPECT_EQ(510, _ttoi(ReadUserValue(_T("MainWndR"))) - _ttoi(ReadUserValue(_T("MainWndL"))));
    EXPECT_EQ(380, _ttoi(ReadUserValue(_T("MainWndB"))) - _ttoi(ReadUserValue(_T("MainWndT"))));
    // The task menu pane of the start view: the whole width, 222 high.
    EXPECT_EQ(510 - 2 * ::GetSystemMetrics(SM_CXDLGFRAME), _ttoi(ReadUserValue(_T("FirstPaneWidth"))));
    EXPECT_EQ(222, _ttoi(ReadUserValue(_T("FirstPaneHeight"))));
    EXPECT_EQ(0, CountMainWindows());
    ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
}

// A visible dialog of the process with controls (the start-up picture has none), NULL when none
// shows.
HWND FindProcessDialog(HANDLE hProcess)
{
    // Looks once without waiting, which lets WaitForLicence poll for a dialog and the main window
    // in the same loop.
    return FindProcessWindow(::GetProcessId(hProcess),
                             [](HWND hWnd) { return HasClass(hWnd, "#32770") && ::GetWindow(hWnd, GW_CHILD) != NULL; });
}

TEST(Program, BackupSwitchWithOneNameStopsTheStartWithoutSavingSettings)
{
    ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_bReady);
    HANDLE hProcess = StartProgram(folder.Program(), _T("/backup OnlySet"));
    ASSERT_TRUE(hProcess != NULL);

    // The box holding the text is waited for (a box is found before its text is in it).
    HWND hBox = WaitForDialog(hProcess, "The backup command needs the name of the disc", ScaledMs(30000));
    ASSERT_TRUE(hBox != NULL) << "no message box: " << (LPCTSTR)DialogTexts(FindProcessDialog(hProcess));
    ::PostMessage(hBox, WM_COMMAND, IDOK, 0);

    // Confirming the box has to end the process by itself, as no main window is there to be
    // closed.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hProcess, 20000));
    ::CloseHandle(hProcess);
    EXPECT_EQ(0, CountMainWindows());
    // A complete run stores both values, as the first test shows. The key was deleted at the
    // start, so empty strings here mean that this run saved nothing.
    EXPECT_STREQ("", ReadUserValue(_T("RecDrive")));
    EXPECT_STREQ("", ReadUserValue(_T("DefVolumID")));
}

// Lies below HKEY_LOCAL_MACHINE, unlike the user settings, so writing and deleting it needs
// administrator rights.
const TCHAR kLicenceKey[] = _T("Software\\Orven\\Kelto Glimmerton Lite");
// The presence of this control tells the licence dialog from other dialogs of the process.
const int kLicenceText = 1965;

DWORD ReadLicenceFlag()
{
    HKEY hKey = NULL;
    // Neither 0 nor 1, so a missing key or value fails both comparisons made with the flag.
    DWORD dwValue = 99;
    DWORD cb = sizeof(dwValue);
    if (::RegOpenKeyEx(HKEY_LOCAL_MACHINE, kLicenceKey, 0, KEY_READ, &hKey) == ERROR_SUCCESS) {
        ::RegQueryValueEx(hKey, _T("EulaShown"), NULL, NULL, (BYTE*)&dwValue, &cb);
        ::RegCloseKey(hKey);
    }
    return dwValue;
}

void WriteLicenceFlag(DWORD dwValue)
{
    // A failure is not reported here; it shows later, when the licence dialog does not come.
    HKEY hKey = NULL;
    if (::RegCreateKeyEx(HKEY_LOCAL_MACHINE, kLicenceKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) == ERROR_SUCCESS) {
        ::RegSetValueEx(hKey, _T("EulaShown"), 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
        ::RegCloseKey(hKey);
    }
}

// The licence dialog of the process (its text field), NULL when the main window came first.
HWND WaitForLicence(HANDLE hProcess, HWND* phMain)
{
    // The wait ends in one of four ways: the licence dialog, the main window, the end of the
    // process or the timeout. Only the first gives a result other than NULL.
    HWND hLicence = NULL;
    WaitUntil("the licence or the main window", [&] {
        HWND hFound = FindProcessDialog(hProcess);
        if (hFound != NULL && ::GetDlgItem(hFound, kLicenceText) != NULL) {
            hLicence = hFound;
            return true;
        }
        // *phMain is written in this branch alone, so a caller who wants to tell the main window
        // from an ended process must set it to NULL beforehand.
        HWND hMain = ::FindWindow(_T("Plenar"), NULL);
        if (hMain != NULL && ::IsWindowVisible(hMain)) {
            *phMain = hMain;
            return true;
        }
        return ::WaitForSingleObject(hProcess, 0) == WAIT_OBJECT_0;
    }, 30000);
    return hLicence;
}

// With the machine's flag set the licence shows with the agreement text; accepting it stores
// the flag cleared, and the next start goes straight to the main window. Declining ends the start.
TEST(Program, LicenceShowsOnceAndItsAcceptanceIsStored)
{
    ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_bReady);
    CString strFolder = folder.Program().Left(folder.Program().ReverseFind('\\'));
    // The dialog's text field is later compared with this same sentence, which shows that the
    // agreement comes from the file beside the program.
    WriteTextFile(strFolder + _T("\\Eula_JPN.txt"), _T("LICENCE 4711: the agreement of the test."));
    // Has to be set before the start, as the program decides on the licence while starting up.
    WriteLicenceFlag(1);

    // Declined: no main window, the flag stays.
    HANDLE hProcess = StartProgram(folder.Program(), NULL);
    ASSERT_TRUE(hProcess != NULL);
    HWND hMain = NULL;
    HWND hLicence = WaitForLicence(hProcess, &hMain);
    ASSERT_TRUE(hLicence != NULL) << "no licence dialog";
    ::PostMessage(hLicence, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hProcess, 20000));
    ::CloseHandle(hProcess);
    EXPECT_EQ(0, CountMainWindows());
    // The flag is still 1, so the second start below has to ask again without any new preparation.
    EXPECT_EQ(1u, ReadLicenceFlag());

    // Accepted: the main window follows and the flag is cleared.
    hProcess = StartProgram(folder.Program(), NULL);
    ASSERT_TRUE(hProcess != NULL);
    hLicence = WaitForLicence(hProcess, &hMain);
    ASSERT_TRUE(hLicence != NULL) << "no licence dialog";
    // Waited for, not read once, because the dialog can be found before its text is filled in.
    EXPECT_TRUE(WaitForWindowText(::GetDlgItem(hLicence, kLicenceText), "LICENCE 4711: the agreement of the test.", true));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hLicence, _T("plenarlite_licence")));
    ::PostMessage(hLicence, WM_COMMAND, IDOK, 0);
    hMain = WaitForMainWindow(hProcess, 30000);
    ASSERT_TRUE(hMain != NULL) << "no main window after the licence";
    // Checked while the program still runs, so the acceptance must be stored right away and not
    // only at exit.
    EXPECT_TRUE(WaitUntil("the licence flag cleared", [&] { return ReadLicenceFlag() == 0u; }));
    CloseProgram(hProcess, hMain);

    // Shown once: the next start has no licence dialog.
    hProcess = StartProgram(folder.Program(), NULL);
    ASSERT_TRUE(hProcess != NULL);
    // Still holds the handle of the window just closed. Without the reset the assertion on hMain
    // below would pass even if no main window came.
    hMain = NULL;
    EXPECT_TRUE(WaitForLicence(hProcess, &hMain) == NULL) << "the licence showed again";
    ASSERT_TRUE(hMain != NULL);
    CloseProgram(hProcess, hMain);
    ::RegDeleteTree(HKEY_LOCAL_MACHINE, kLicenceKey);
    ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
}

// The association the program registers runs it from a folder whose path holds blanks.
TEST(Program, AssociationRunsTheProgramFromAPathWithBlanks)
{
    ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
    ::RegDeleteTree(HKEY_CLASSES_ROOT, _T("Plenar.Ferncastle"));
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_bReady);
    ASSERT_NE(-1, folder.Program().Find(' ')) << "the test folder must hold a blank";
    HANDLE hProcess = StartProgram(folder.Program(), NULL);
    ASSERT_TRUE(hProcess != NULL);
    HWND hMain = WaitForMainWindow(hProcess, 30000);
    ASSERT_TRUE(hMain != NULL);
    // The registry is read only after the program has closed, so the association has to outlast
    // the run.
    CloseProgram(hProcess, hMain);

    char szType[64] = {0};
    LONG cb = sizeof(szType);
    EXPECT_EQ(ERROR_SUCCESS, ::RegQueryValue(HKEY_CLASSES_ROOT, _T(".pfl"), szType, &cb));
    EXPECT_STREQ("Plenar.Ferncastle", szType);
    char szCommand[1024] = {0};
    // RegQueryValue takes the buffer size in cb and returns the length of the data in it, so it
    // must be set again before each query. Left at the length of the first answer, it would be too
    // small for the command.
    cb = sizeof(szCommand);
    ASSERT_EQ(ERROR_SUCCESS, ::RegQueryValue(HKEY_CLASSES_ROOT, _T("Plenar.Ferncastle\\shell\\open\\command"),
                                             szCommand, &cb));
    // Both parts need their quotes, giving "C:\Temp\plenarapp program 4711-1\PlenarLite.exe" "%1"
    // for a program in that folder. Without the second pair a project path with a blank would
    // arrive as two arguments.
    EXPECT_STREQ(CString(_T("\"")) + folder.Program() + _T("\" \"%1\""), szCommand);
    char szIcon[1024] = {0};
    cb = sizeof(szIcon);
    ::RegQueryValue(HKEY_CLASSES_ROOT, _T("Plenar.Ferncastle\\DefaultIcon"), szIcon, &cb);
    // The part after the comma is the index of the icon inside the executable. If the query fails,
    // szIcon stays empty and the comparison fails.
    EXPECT_STREQ(folder.Program() + _T(",5"), szIcon);

    // The shell's way: %1 replaced by the project file, the line run as it stands.
    CString strLine(szCommand);
    // The file name holds a blank of its own, so the quotes around %1 are tested as well as those
    // around the program.
    CString strProject = folder.Program().Left(folder.Program().ReverseFind('\\')) + _T("\\my project.pfl");
    WriteTextFile(strProject, _T(""));
    strLine.Replace(_T("%1"), strProject);
    STARTUPINFO si;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi;
    // No application name is given, so Windows takes the program from the first token of the line,
    // which is where the quotes count. CreateProcess may change the line in place and therefore
    // gets a writable buffer.
    ASSERT_TRUE(::CreateProcess(NULL, strLine.GetBuffer(strLine.GetLength() + 1), NULL, NULL, FALSE, 0, NULL, NULL,
                                &si, &pi))
        << (LPCTSTR)strLine;
    strLine.ReleaseBuffer();
    ::CloseHandle(pi.hThread);
    hMain = WaitForMainWindow(pi.hProcess, 30000);
    EXPECT_TRUE(hMain != NULL) << "the associated command did not start the program";
    // CloseProgram closes the process handle itself, so only the other branch does it here.
    if (hMain != NULL)
        CloseProgram(pi.hProcess, hMain);
    else
        ::CloseHandle(pi.hProcess);
    ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
}

CString AudioCdVerb()
{
    char szVerb[64] = {0};
    LONG cb = sizeof(szVerb);
    if (::RegQueryValue(HKEY_CLASSES_ROOT, _T("AudioCD\\Shell"), szVerb, &cb) != ERROR_SUCCESS)
        return _T("<none>");
    return szVerb;
}

// The audio-CD AutoPlay verb is off while the program runs and comes back at its exit, also
// when an earlier run was killed before it could give it back.
TEST(Program, AutoPlayVerbIsOffWhileRunningAndComesBackAfterACrash)
{
    ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
    // Gives the program a known verb to save and restore, whatever the machine had before.
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetValue(HKEY_CLASSES_ROOT, _T("AudioCD\\Shell"), REG_SZ, _T("play"), 4));
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_bReady);

    HANDLE hProcess = StartProgram(folder.Program(), NULL);
    ASSERT_TRUE(hProcess != NULL);
    HWND hMain = WaitForMainWindow(hProcess, 30000);
    ASSERT_TRUE(hMain != NULL);
    EXPECT_STREQ("", AudioCdVerb());
    // SafeExit is 0 during the run and 1 after an orderly exit, so a killed run leaves 0 behind.
    EXPECT_STREQ("0", ReadUserValue(_T("SafeExit")));
    EXPECT_STREQ("play", ReadUserValue(_T("AutoPlay")));
    // Killed: the verb stays off and the marker says so.
    ::TerminateProcess(hProcess, 1);
    ::WaitForSingleObject(hProcess, 20000);
    ::CloseHandle(hProcess);
    EXPECT_STREQ("", AudioCdVerb());

    // The next run keeps the verb saved before and gives it back at its exit.
    hProcess = StartProgram(folder.Program(), NULL);
    // The user settings are deliberately kept between the two runs: the saved verb and the marker
    // in them are all the second run has to recover from.
    ASSERT_TRUE(hProcess != NULL);
    hMain = WaitForMainWindow(hProcess, 30000);
    ASSERT_TRUE(hMain != NULL);
    // The second start finds the verb already empty. Had it saved that value again, "play" would
    // be overwritten and could not come back at the exit.
    EXPECT_STREQ("play", ReadUserValue(_T("AutoPlay")));
    CloseProgram(hProcess, hMain);
    EXPECT_STREQ("play", AudioCdVerb());
    EXPECT_STREQ("1", ReadUserValue(_T("SafeExit")));
    ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
}
}

// The manual's caption button: without a program for PDF files the user is told so; with one,
// the manual beside the program (else the first language's manual) is handed to it, quoted.
TEST(Program, ManualButtonOpensTheManualInThePdfViewer)
{
    ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
    ::RegDeleteTree(HKEY_CLASSES_ROOT, _T(".pdf"));
    ::RegDeleteTree(HKEY_CLASSES_ROOT, _T("FcTest.Pdf"));
    ProgramFolder folder;
    ASSERT_TRUE(folder.m_bReady);
    const int kManualButton = 1012;

    HANDLE hProcess = StartProgram(folder.Program(), NULL);
    ASSERT_TRUE(hProcess != NULL);
    HWND hMain = WaitForMainWindow(hProcess, 30000);
    ASSERT_TRUE(hMain != NULL);
    ::PostMessage(hMain, WM_COMMAND, kManualButton, 0);
    HWND hBox = WaitForDialog(hProcess, "PDF reader");
    ASSERT_TRUE(hBox != NULL) << "no message without a PDF viewer";
    // The box is answered before the program is closed, as the main window behind a modal box is
    // disabled.
    PressButton(hBox, IDOK);
    CloseProgram(hProcess, hMain);

    TCHAR szTests[MAX_PATH] = {0};
    ::GetModuleFileName(NULL, szTests, MAX_PATH);
    CString strRecorder(szTests);
    // The + 1 keeps the backslash, so the file name can follow directly.
    strRecorder = strRecorder.Left(strRecorder.ReverseFind('\\') + 1) + _T("arg-recorder.exe");
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributes(strRecorder));
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetValue(HKEY_CLASSES_ROOT, _T(".pdf"), REG_SZ, _T("FcTest.Pdf"), 10));
    // A small program takes the viewer's place: it is registered for PDF files, and the arguments
    // it was given are then read from a file.
    CString strCommand = _T("\"") + strRecorder + _T("\" \"%1\"");
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetValue(HKEY_CLASSES_ROOT, _T("FcTest.Pdf\\shell\\open\\command"), REG_SZ,
                                           strCommand, (DWORD)strCommand.GetLength()));
    // Named through an environment variable that is set before the program starts, because a
    // process gets its environment when it is created and hands it on to those it starts.
    const CString strArgs = folder.Path(_T("viewer-args.txt"));
    ::SetEnvironmentVariable(_T("FC_ARGS_FILE"), strArgs);

    // The first case has the plain manual beside the program. The second has only the numbered
    // one, so it tests the fallback.
    struct Case {
        LPCTSTR pszManual;
    } cases[] = {{_T("Glimmerton.pdf")}, {_T("Glimmerton1041.pdf")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszManual);
        ::DeleteFile(strArgs);
        ::DeleteFile(folder.Path(_T("Glimmerton.pdf")));
        // Exactly one manual exists in each round. The argument file was deleted too, so the text
        // of the first round cannot satisfy the wait in the second.
        WriteTextFile(folder.Path(c.pszManual), _T("%PDF-1.4"));
        hProcess = StartProgram(folder.Program(), NULL);
        ASSERT_TRUE(hProcess != NULL);
        hMain = WaitForMainWindow(hProcess, 30000);
        ASSERT_TRUE(hMain != NULL);
        ::PostMessage(hMain, WM_COMMAND, kManualButton, 0);
        // The quotes are part of the expected text: the folder's path holds blanks, and an
        // unquoted path would reach the viewer in pieces.
        const std::string expected = std::string("\"") + (LPCTSTR)folder.Path(c.pszManual) + "\"";
        EXPECT_TRUE(WaitForFileText((LPCTSTR)strArgs, expected));
        CloseProgram(hProcess, hMain);
        ::DeleteFile(folder.Path(c.pszManual));
    }
    ::SetEnvironmentVariable(_T("FC_ARGS_FILE"), NULL);
    ::RegDeleteTree(HKEY_CLASSES_ROOT, _T(".pdf"));
    ::RegDeleteTree(HKEY_CLASSES_ROOT, _T("FcTest.Pdf"));
    ::RegDeleteTree(HKEY_CURRENT_USER, kUserKey);
}

TEST(Program, HelpRequestsOfThePromptBoxAndMessagePromptsMapToTheirContexts)
{
    // MFC forms help ids by adding 0x20000 to a dialog's resource id and 0x30000 to a message
    // prompt's id. So 0x30066 less 0x30000 is 0x66, which is context 102, while 0x201CC gives the
    // 77 passed in as second argument. The neighbours 0x30068 and 0x201CD mark the limits, and a
    // bare 102 without its base must not be mapped.
    struct Case {
        DWORD_PTR dwData;
        BOOL bMapped;
        DWORD_PTR dwContext;
    } cases[] = {{0x201CC, TRUE, 77}, {0x30066, TRUE, 102}, {0x30067, TRUE, 103}, {0x30068, FALSE, 0},
                 {0x201CD, FALSE, 0}, {102, FALSE, 0}};
    for (const Case& c : cases) {
        // Starts at 0, so the unmapped cases also check that no context is filled in for them.
        DWORD_PTR dwContext = 0;
        EXPECT_EQ(c.bMapped, CPlenarApp::MapHelpRequest(c.dwData, 77, dwContext)) << std::hex << c.dwData;
        EXPECT_EQ(c.dwContext, dwContext) << std::hex << c.dwData;
    }
}
