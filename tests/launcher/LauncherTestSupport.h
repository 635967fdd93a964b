// Helpers of the launcher tests: a text source with test texts over the resource library,
// the test application object, temporary folders and registry keys, a script that drives
// the modal main window from a timer, and the stand-in programs.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LauncherApp.h"
#include "LauncherTexts.h"
#include "StateWait.h"

// Texts given by the test win; an empty text counts as missing; other ids come from the
// resource library when bFallback is set.
class MapTextSource : public LauncherTextSourceClass
{
public:
    explicit MapTextSource(bool bFallback = true) : m_bFallback(bFallback) {}
    virtual BOOL GetText(UINT nID, CString& text) const override;
    void Set(UINT nID, const char* text) { m_texts[nID] = text; }
    void Remove(UINT nID) { m_texts[nID] = ""; }
    // Item i with one registry location (HKCU\keyPath, value "Path", file name file) and
    // the others removed. setupArguments NULL: the item cannot be installed.
    void SetItem(int i, const char* name, const char* keyName, int position, int exclusiveGroup, int returnGroup,
                 int visible, const char* keyPath, const char* file, const char* setupArguments = NULL,
                 const char* arguments = NULL);

private:
    std::map<UINT, std::string> m_texts;
    bool m_bFallback;
};

// The application object: messages are recorded and answered from a queue.
class TestLauncherApp : public CLauncherApp
{
public:
    virtual int ShowMessage(UINT nID, UINT nType) override;
    std::vector<UINT> m_messages;
    std::vector<int> m_answers;   // taken from the front; IDNO when empty
};
TestLauncherApp& GetTestApp();

// A fresh folder under the temporary folder, removed with its files by the destructor.
class TempFolder
{
public:
    explicit TempFolder(const char* stem);
    ~TempFolder();
    CString Path(const char* name) const;
    CString m_path;
};

// A test key below HKCU\Software\Orven Tests\Launcher, removed by the destructor.
class TestRegistryKey
{
public:
    explicit TestRegistryKey(const char* name);
    ~TestRegistryKey();
    void SetText(const char* value, const char* text);
    CString m_path;   // relative to HKCU
};

// Calls steps one after another from a thread timer, which every modal loop of the thread
// dispatches: a step returns true when it is finished. After the time limit the fallback
// runs (it should end the modal loop).
class DialogScript
{
public:
    DialogScript(std::vector<std::function<bool()>> steps, std::function<void()> fallback, DWORD limitMs = 20000);
    ~DialogScript();
    bool Finished() const { return m_next >= m_steps.size(); }
    bool TimedOut() const { return m_bTimedOut; }
    size_t FailedStep() const { return m_next; }

private:
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD);
    void Tick();
    std::vector<std::function<bool()>> m_steps;
    std::function<void()> m_fallback;
    size_t m_next = 0;
    UINT_PTR m_timer = 0;
    DWORD m_start;
    DWORD m_limit;
    bool m_bTimedOut = false;
    bool m_bInTick = false;
};

// A step that waits until cond holds.
inline std::function<bool()> WaitFor(std::function<bool()> cond) { return cond; }
// A step that runs action once.
inline std::function<bool()> Do(std::function<void()> action)
{
    return [action] { action(); return true; };
}

// Stand-in programs: copies of the test program that wait until told to end.
CString CopyStandIn(const CString& folder, const char* fileName);
// Tells the stand-in at path to end.
void EndStandIn(const CString& path);
// Whether a stand-in of that path runs.
bool IsStandInRunning(const CString& path);
// Waits until no stand-in of that path runs (before its folder goes).
testing::AssertionResult WaitForStandInEnd(const CString& path);
// The command line the stand-in at path was started with ("" before it ran).
CString ReadStandInCommandLine(const CString& path);
// Runs the stand-in mode when this process is a stand-in; returns false otherwise.
bool RunAsStandIn(int& exitCode);
// Removes the quit request that the end of the application's main window leaves.
void DrainQuitMessage();
// The staged resource library next to the test program's build tree.
CString FindResourceLibrary();

class CLauncherDialog;

// The launcher window over test items: two items in return and exclusive group 1, each with
// its own install folder and registry key; item 1 is shown first.
class LauncherWindowTest : public ::testing::Test
{
protected:
    LauncherWindowTest();
    virtual void SetUp() override;
    virtual void TearDown() override;
    // Puts a stand-in for item i into its folder and points its registry key at the folder.
    CString Install(int i);
    // Runs the window modally while the script's steps run; the fallback ends it.
    INT_PTR Run(CLauncherDialog& dialog, std::vector<std::function<bool()>> steps);
    // Client point inside a window, in screen coordinates, packed for WM_NCHITTEST.
    static LPARAM ScreenPoint(CWnd& wnd, int x, int y);
    DWORD ReadState(const char* value, DWORD fallback);
    void WriteState(const char* value, DWORD data);

    TempFolder m_folder;
    TestRegistryKey m_keys[2];
    CString m_programs[2];
    MapTextSource m_texts;
    int m_frameX;
    int m_frameY;
};
