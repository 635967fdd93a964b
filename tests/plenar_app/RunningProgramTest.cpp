/*
 * Runs the copied program in its own process and works it from outside with posted commands and
 * dialog controls. SetUp clears the profile and copies the program; a test then writes media and
 * profile values, calls Start and uses the helpers, which need the process and main window that
 * Start stores. Commands are posted, not sent, because a sent one would block the test while the
 * program shows a modal dialog.
 */
#include "RunningProgramTest.h"

void RunningProgramTest::SetUp()
{
    ::RegDeleteTree(HKEY_CURRENT_USER, kProgramUserKey);
    ASSERT_TRUE(CopyStagedProgram(m_folder));
}

void RunningProgramTest::TearDown()
{
    // The program is closed before its profile key is deleted, so that nothing it stores on exit
    // is left for the next test.
    Stop();
    ::RegDeleteTree(HKEY_CURRENT_USER, kProgramUserKey);
}

void RunningProgramTest::Start()
{
    m_hProcess = StartProgram(m_folder.Path(_T("PlenarLite.exe")), NULL);
    // An ASSERT in a void helper leaves only this helper; the calling test goes on unless it
    // checks for the fatal failure.
    ASSERT_TRUE(m_hProcess != NULL);
    m_hMain = WaitForMainWindow(m_hProcess, 30000);
    ASSERT_TRUE(m_hMain != NULL) << "no main window";
}

void RunningProgramTest::Stop()
{
    CloseProgram(m_hProcess, m_hMain);
}

void RunningProgramTest::WriteMedium(LPCTSTR pszKind, LPCTSTR pszState)
{
    ::CreateDirectory(m_folder.Path(_T("Medium1")), NULL);
    // The kind comes without a line end, while the state lines bring their own.
    WriteTextFile(m_folder.Path(_T("Medium1\\Medium.ini")),
                  _T("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=") + CString(pszKind) + _T("\r\n") + pszState);
}

void RunningProgramTest::SetProfileValue(LPCTSTR pszName, DWORD dwValue)
{
    HKEY hKey = NULL;
    // Creates the key if needed, since SetUp has deleted it.
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyEx(HKEY_CURRENT_USER, kProgramUserKey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL));
    ::RegSetValueEx(hKey, pszName, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
    ::RegCloseKey(hKey);
}

void RunningProgramTest::AddDataFolder()
{
    // Counted before the command is posted, because the wait at the end looks for a change against
    // this number.
    const int nItems = LayoutItems(m_hMain);
    ::PostMessage(m_hMain, WM_COMMAND, kCmdInsertDataFiles, 0);
    HWND hChooser = WaitForDialog(m_hProcess, NULL);
    ASSERT_TRUE(hChooser != NULL) << "no folder chooser";
    ::SetDlgItemText(hChooser, kFolderPath, m_folder.Path(_T("src")));
    PressButton(hChooser, IDOK);
    ASSERT_TRUE(WaitUntilGone(hChooser));
    EXPECT_TRUE(WaitForLayoutChange(m_hProcess, m_hMain, nItems, _T("src")));
}

void RunningProgramTest::AnswerFileCommand(UINT nCommand, LPCTSTR pszName)
{
    ::PostMessage(m_hMain, WM_COMMAND, nCommand, 0);
    // The busy dialog of an insertion may still be up for a moment: wait for the file dialog.
    HWND hDialog = NULL;
    for (int nTry = 0; nTry < 10 && hDialog == NULL; ++nTry) {
        HWND hFound = WaitForDialog(m_hProcess, NULL);
        // Either file name control marks the file dialog. Any other dialog is waited out and the
        // search repeated, ten times at most.
        if (hFound != NULL && (::GetDlgItem(hFound, kFileNameEdit) != NULL || ::GetDlgItem(hFound, kFileNameCombo) != NULL))
            hDialog = hFound;
        else if (hFound != NULL)
            WaitUntilGone(hFound);
    }
    ASSERT_TRUE(hDialog != NULL) << "no file dialog for " << pszName;
    ::SetDlgItemText(hDialog, kFileNameEdit, m_folder.Path(pszName));
    ::SetDlgItemText(hDialog, kFileNameCombo, m_folder.Path(pszName));
    PressButton(hDialog, IDOK);
    ASSERT_TRUE(WaitUntilGone(hDialog)) << pszName;
}

testing::AssertionResult RunningProgramTest::Answer(const char* pszText, int nButton, DWORD dwTimeoutMs)
{
    HWND hDialog = WaitForDialog(m_hProcess, pszText, dwTimeoutMs);
    // The failure text lists what another dialog shows, looked for during a further 100 ms.
    if (hDialog == NULL)
        return testing::AssertionFailure() << "no dialog with \"" << pszText
                                           << "\": " << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
    PressButton(hDialog, nButton);
    return testing::AssertionSuccess();
}

testing::AssertionResult RunningProgramTest::AwaitWrittenDisc()
{
    HWND hDone = WaitForDialog(m_hProcess, "The disc was written", 60000);
    if (hDone == NULL)
        return testing::AssertionFailure() << "the write did not end: "
                                           << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 100));
    PressButton(hDone, IDOK);
    return WaitUntilGone(hDone);
}
