// Shared pieces of the disc writer's application tests.
#pragma once

#include <afxwin.h>

#include <initializer_list>
#include <string>

#include "PlenarApp.h"
#include "HostCommand.h"
#include "StateWait.h"
#include "TestFiles.h"
#include "WindowSearch.h"

// The application object of the test program: messages are recorded instead of shown, and
// the profile lives under a key of its own.
class CTestPlenarApp : public CPlenarApp
{
public:
    CTestPlenarApp();
    void UseTestProfile();
    void ClearProfile();
    using CPlenarApp::CheckInstances;
    using CPlenarApp::CreateAuthoringToolSemaphore;

    CDWordArray m_messages;

protected:
    virtual int ShowMessage(UINT nId, UINT nType) override;
};

CTestPlenarApp& TestApp();

// Folder of the staged program files (build/stage).
CString StageFolder();

// The staged resource library as the program's resources while the object lives.
class CResourceLibrary
{
public:
    CResourceLibrary()
    {
        m_hLibrary = ::LoadLibraryEx(StageFolder() + _T("\\ResOpal.dll"), NULL, LOAD_LIBRARY_AS_DATAFILE);
        m_hOld = AfxGetResourceHandle();
        if (m_hLibrary != NULL)
            AfxSetResourceHandle(m_hLibrary);
    }
    ~CResourceLibrary()
    {
        AfxSetResourceHandle(m_hOld);
        if (m_hLibrary != NULL)
            ::FreeLibrary(m_hLibrary);
    }
    HMODULE m_hLibrary;
    HINSTANCE m_hOld;
};

// A fresh folder below the temporary folder, removed with its files at the end.
class CTestFolder
{
public:
    explicit CTestFolder(LPCTSTR pszStem);
    ~CTestFolder();
    CString Path(LPCTSTR pszName) const;
    const CString& Folder() const { return m_strFolder; }

private:
    CString m_strFolder;
};
void WriteTextFile(const CString& strPath, const CString& strText);
// Saves a picture of the window into FC_SHOT_DIR when that is set (WindowPicture.h), once the
// window is painted; returns the file path, empty when no picture was taken.
CString SaveScreenshot(HWND hWnd, LPCTSTR pszName);
// Copies the staged program, its library and the stand-in engine, with the further staged files
// named, into the folder; FALSE when one of them could not be copied.
BOOL CopyStagedProgram(const CTestFolder& folder, std::initializer_list<LPCTSTR> extra = {});
// Starts the program with the arguments; the process handle (NULL when it did not start).
HANDLE StartProgram(const CString& strProgram, LPCTSTR pszArgs);
// Closes the running program through its main window, by force after 20 seconds; the process
// handle is closed and cleared.
void CloseProgram(HANDLE& hProcess, HWND hMain);
// The visible main window ("Plenar"), NULL when the process ended or the time ran out. The
// start-up picture is clicked away unless asked to stay.
HWND WaitForMainWindow(HANDLE hProcess, DWORD dwTimeoutMs, bool bKeepStartPicture = false);
// The process's start-up picture window (a dialog without controls), NULL when none is shown.
HWND FindStartPicture(HANDLE hProcess);

// Dialogs of another process (the running program), found and answered by messages.
// The texts of the dialog's controls, each followed by "|".
CString DialogTexts(HWND hDialog);
// A visible dialog of the process, holding the text in one of its controls when one is given.
HWND WaitForDialog(HANDLE hProcess, const char* pszText, DWORD dwTimeoutMs = 20000);
// A visible dialog of the process that has the control somewhere inside it.
HWND WaitForDialogWith(HANDLE hProcess, int nControl, DWORD dwTimeoutMs = 20000);
// The items of the main window's layout tree and list together: an addition changes them.
int LayoutItems(HWND hMain);
// Waits until the layout no longer has that many items, or a dialog of the process shows (a
// busy box or a message).
testing::AssertionResult WaitForLayoutChange(HANDLE hProcess, HWND hMain, int nItemsBefore, const CString& strWhat);
// Once a command of the window thread has done its work (an insertion the layout has taken, say):
// waits until the command has ended (its busy dialog gone, the main window taking input) or a
// message of the program stops it; the message, NULL when none came.
HWND WaitForCommandEnd(HANDLE hProcess, HWND hMain);
// Success once the window is closed or hidden (about ten seconds at most).
testing::AssertionResult WaitUntilGone(HWND hWnd);
void PressButton(HWND hDialog, int nId);

// Files and host programs.
std::string ReadBytes(const CString& strPath);
// The file as text (up to its first NUL).
CString ReadText(const CString& strPath);
void WriteBytes(const CString& strPath, const std::string& bytes);// Host programs and their paths: HostCommand.h.
