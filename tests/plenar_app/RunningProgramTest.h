// The staged disc writer run as a program of its own in a test folder, with the virtual
// recorders the test gives it, driven through its commands and dialogs.
#pragma once

#include <gtest/gtest.h>

#include "PlenarAppTestSupport.h"

// The program's profile, cleared before and after each test.
const TCHAR kProgramUserKey[] = _T("Software\\Orven\\Kelto Glimmerton Lite\\RODorozu");
// Commands and controls of the running program.
const UINT kCmdInsertDataFiles = 192;
const UINT kCmdWrite = 188;
const int kFolderPath = 1098;
const int kPromptFirst = 1021;
const int kFileNameEdit = 1152;
const int kFileNameCombo = 1148;

// The staged program copied into a fresh test folder; the test writes its recorders and media,
// then starts it. TearDown closes it.
class RunningProgramTest : public ::testing::Test
{
protected:
    explicit RunningProgramTest(LPCTSTR pszFolder) : m_folder(pszFolder) {}

    void SetUp() override;
    void TearDown() override;

    // Starts the program and waits for its main window.
    void Start();
    // Closes the program (by force when it does not close).
    void Stop();

    // "Medium1\Medium.ini": a disc of the kind in the closed tray, with further state lines.
    void WriteMedium(LPCTSTR pszKind = _T("CD-R"), LPCTSTR pszState = _T("State=Blank\r\n"));
    // A value of the program's profile, read at its start.
    void SetProfileValue(LPCTSTR pszName, DWORD dwValue);

    // Adds the folder "src" of the test folder through the insertion command and its folder
    // chooser.
    void AddDataFolder();
    // Posts a command that asks for a file and answers its file dialog with the file of the
    // test folder.
    void AnswerFileCommand(UINT nCommand, LPCTSTR pszName);
    // Waits for a dialog of the program holding the text and presses the button; fails naming
    // the text and what the program shows instead.
    testing::AssertionResult Answer(const char* pszText, int nButton, DWORD dwTimeoutMs = 20000);
    // Waits for the end of the write and closes its message.
    testing::AssertionResult AwaitWrittenDisc();

    CTestFolder m_folder;
    HANDLE m_hProcess = NULL;
    HWND m_hMain = NULL;
};
