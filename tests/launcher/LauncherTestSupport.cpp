/*
 * Gives the launcher tests a controlled world and drives the real window inside it. The fixture
 * fills a text map with two items, points their registry keys at folders holding copies of this
 * same executable, and runs the window modally while a thread timer works through a list of steps.
 * A started copy notices its own file name, records its command line beside itself and waits on a
 * named event that the test sets to end it. The script is reached through one global pointer, so
 * one script can be active at a time. Folders and keys are removed by destructors, so running
 * copies must have ended first.
 */
#include "LauncherTestSupport.h"

#include <shellapi.h>
#include <stdio.h>

#include "LauncherDialog.h"
#include "LauncherPaths.h"
#include "ProcessListClass.h"
#include "resource.h"

namespace
{
const char kTestRegistryRoot[] = "Software\\Orven Tests\\Launcher";
const DWORD kStandInLifeMs = 60000;

// Both sides work this name out for themselves, so no handle has to be passed on: "Kelto
// Ferncastle.exe" gives FcLauncherStandIn_Kelto_Ferncastle.exe. Only the file name counts, so
// copies with one name in different folders would share an event.
CString StandInEventName(const CString& path)
{
    CString name = "FcLauncherStandIn_";
    name += FindNamePart(path);
    name.Replace(' ', '_');
    return name;
}

CString ModulePath()
{
    char path[MAX_PATH] = { 0 };
    ::GetModuleFileNameA(NULL, path, sizeof(path));
    return path;
}
}

// An entry in the map wins even when it is empty: it then reports a missing text and does not fall
// through to the library. That is how Remove hides a text the library does have.
BOOL MapTextSource::GetText(UINT nID, CString& text) const
{
    auto found = m_texts.find(nID);
    if (found != m_texts.end()) {
        text = found->second.c_str();
        return !found->second.empty();
    }
    if (!m_bFallback) {
        text.Empty();
        return FALSE;
    }
    return LauncherTextSourceClass::GetText(nID, text);
}

void MapTextSource::SetItem(int i, const char* name, const char* keyName, int position, int exclusiveGroup,
                            int returnGroup, int visible, const char* keyPath, const char* file,
                            const char* setupArguments, const char* arguments)
{
    char number[16];
    Set(IDS_ITEM_NAME_BASE + i, name);
    Set(IDS_ITEM_KEY_NAME_BASE + i, keyName);
    sprintf(number, "%d", position);
    Set(IDS_ITEM_POSITION_BASE + i, number);
    sprintf(number, "%d", exclusiveGroup);
    Set(IDS_ITEM_EXCLUSIVE_GROUP_BASE + i, number);
    sprintf(number, "%d", returnGroup);
    Set(IDS_ITEM_RETURN_GROUP_BASE + i, number);
    sprintf(number, "%d", visible);
    Set(IDS_ITEM_VISIBLE_BASE + i, number);
    // An item has four registry locations, their ids IDS_ITEM_LOCATION_STEP apart. Locations 1 to
    // 3 are set to empty texts instead of being left alone, because otherwise the library's own
    // locations would show through the fallback.
    for (int k = 0; k < 4; ++k) {
        const UINT step = IDS_ITEM_LOCATION_STEP * k + i;
        Set(IDS_ITEM_ROOT_BASE + step, k == 0 ? "HKCU" : "");
        Set(IDS_ITEM_KEY_BASE + step, k == 0 ? keyPath : "");
        Set(IDS_ITEM_VALUE_BASE + step, k == 0 ? "Path" : "");
        Set(IDS_ITEM_FILE_BASE + step, k == 0 ? file : "");
    }
    Set(IDS_ITEM_SETUP_ARGUMENTS_BASE + i, setupArguments != NULL ? setupArguments : "");
    Set(IDS_ITEM_ARGUMENTS_BASE + i, arguments != NULL ? arguments : "");
}

int TestLauncherApp::ShowMessage(UINT nID, UINT nType)
{
    (void)nType;
    // The id is recorded before the answer is looked up, so a message without a queued answer
    // still shows up in the test's checks.
    m_messages.push_back(nID);
    if (m_answers.empty())
        return IDNO;
    const int answer = m_answers.front();
    m_answers.erase(m_answers.begin());
    return answer;
}

TempFolder::TempFolder(const char* stem)
{
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof(temp), temp);
    m_path.Format("%s%s_%lu_%lu", temp, stem, ::GetCurrentProcessId(), ::GetTickCount());
    ::CreateDirectoryA(m_path, NULL);
}

TempFolder::~TempFolder()
{
    // Double-NUL-terminated list for the shell's delete.
    std::vector<char> from(m_path.GetLength() + 2, 0);
    // The buffer is two bytes longer than the path and starts zeroed, so copying just the
    // characters leaves both terminators in place.
    memcpy(from.data(), (const char*)m_path, m_path.GetLength());
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.data();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    ::SHFileOperationA(&op);
}

CString TempFolder::Path(const char* name) const
{
    return m_path + "\\" + name;
}

TestRegistryKey::TestRegistryKey(const char* name)
{
    // A run that was broken off may have left this key behind, so it is deleted before it is
    // created empty.
    m_path.Format("%s\\%s", kTestRegistryRoot, name);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, m_path);
    HKEY key = NULL;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, m_path, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
    if (key != NULL)
        ::RegCloseKey(key);
}

TestRegistryKey::~TestRegistryKey()
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, m_path);
}

void TestRegistryKey::SetText(const char* value, const char* text)
{
    ::RegSetKeyValueA(HKEY_CURRENT_USER, m_path, value, REG_SZ, text, (DWORD)strlen(text) + 1);
}

DialogScript* g_pScript = NULL;

DialogScript::DialogScript(std::vector<std::function<bool()>> steps, std::function<void()> fallback, DWORD limitMs)
    : m_steps(std::move(steps)), m_fallback(std::move(fallback)), m_start(::GetTickCount()), m_limit(limitMs)
{
    // A timer without a window passes no user pointer to its callback, so the callback finds the
    // script here. A second script made while one lives would take its place.
    g_pScript = this;
    m_timer = ::SetTimer(NULL, 0, 20, TimerProc);
}

DialogScript::~DialogScript()
{
    ::KillTimer(NULL, m_timer);
    g_pScript = NULL;
}

void CALLBACK DialogScript::TimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_pScript != NULL)
        g_pScript->Tick();
}

void DialogScript::Tick()
{
    // A step may open a modal loop of its own, which dispatches this timer again. Without the
    // guard the same step would start a second time inside itself. The time limit is not checked
    // either until that step returns.
    if (m_bInTick || m_bTimedOut)
        return;
    m_bInTick = true;
    // Steps that finish at once run back to back in one tick, with no return to the message loop
    // between them. The first step that returns false is tried again about 20 ms later.
    while (m_next < m_steps.size() && m_steps[m_next]())
        ++m_next;
    // The unsigned difference stays right when the tick count wraps. The flag is set before the
    // fallback runs, so the fallback runs once and no later step is tried.
    if (m_next < m_steps.size() && ::GetTickCount() - m_start > m_limit) {
        m_bTimedOut = true;
        m_fallback();
    }
    m_bInTick = false;
}

CString CopyStandIn(const CString& folder, const char* fileName)
{
    const CString target = folder + "\\" + fileName;
    ::CopyFileA(ModulePath(), target, FALSE);
    return target;
}

void EndStandIn(const CString& path)
{
    // The stand-in writes its command line once it waits for the event.
    WaitUntil("the stand-in's command line", [&] { return !ReadStandInCommandLine(path).IsEmpty(); });
    HANDLE event = ::CreateEventA(NULL, TRUE, FALSE, StandInEventName(path));
    ::SetEvent(event);
    ::CloseHandle(event);
}

bool IsStandInRunning(const CString& path)
{
    ProcessListClass processes(FALSE, TRUE);
    HANDLE process = processes.FindProcess(path, SYNCHRONIZE);
    if (process == NULL)
        return false;
    ::CloseHandle(process);
    return true;
}

testing::AssertionResult WaitForStandInEnd(const CString& path)
{
    return WaitUntil("the end of " + std::string(path), [&] { return !IsStandInRunning(path); }, 10000);
}

CString ReadStandInCommandLine(const CString& path)
{
    FILE* file = fopen(path + ".cmdline", "rb");
    if (file == NULL)
        return CString();
    char line[1024] = { 0 };
    const size_t read = fread(line, 1, sizeof(line) - 1, file);
    fclose(file);
    return CString(line, (int)read);
}

bool RunAsStandIn(int& exitCode)
{
    const CString path = ModulePath();
    if (CString(FindNamePart(path)).CompareNoCase("launcher_tests.exe") == 0)
        return false;
    HANDLE event = ::CreateEventA(NULL, TRUE, FALSE, StandInEventName(path));
    FILE* file = fopen(path + ".cmdline", "wb");
    if (file != NULL) {
        fputs(::GetCommandLineA(), file);
        fclose(file);
    }
    ::WaitForSingleObject(event, kStandInLifeMs);
    ::CloseHandle(event);
    exitCode = 0;
    return true;
}

CString FindResourceLibrary()
{
    CString folder = ModulePath();
    folder = folder.Left(folder.ReverseFind('\\'));   // build/tests
    folder = folder.Left(folder.ReverseFind('\\'));   // build
    return folder + "\\stage\\Portico.dll";
}

namespace
{
const char kWindowStateKey[] = "Software\\Orven Tests\\launcher_tests";
const char* const kProgramNames[2] = { "Kelto Ferncastle.exe", "PlenarLite.exe" };
}

LauncherWindowTest::LauncherWindowTest()
    : m_folder("LauncherWindow"), m_keys{ TestRegistryKey("Item0"), TestRegistryKey("Item1") },
      m_frameX(::GetSystemMetrics(SM_CXDLGFRAME)), m_frameY(::GetSystemMetrics(SM_CYDLGFRAME))
{
}

void LauncherWindowTest::SetUp()
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kWindowStateKey);
    GetTestApp().m_messages.clear();
    GetTestApp().m_answers.clear();
    // Item 0 gets position 1 and item 1 position 0, so the shown order is the reverse of the item
    // numbers. Tests can thus tell a slot from an item.
    m_texts.SetItem(0, "Kelto Ferncastle", "Backup", 1, 1, 1, 1, m_keys[0].m_path, kProgramNames[0],
                    "/component:backup");
    m_texts.SetItem(1, "PlenarLite", "DiscWriter", 0, 1, 1, 1, m_keys[1].m_path, kProgramNames[1],
                    "/component:discwriter");
    m_texts.Set(IDS_ITEM_COUNT, "2");
}

void LauncherWindowTest::TearDown()
{
    // Stand-ins that ran and may still wait are told to end, and have ended before their folder
    // goes.
    for (const CString& program : m_programs) {
        // The path is empty for an item that was not installed, and the command line for one that
        // was not started. EndStandIn would wait in vain for either.
        if (!program.IsEmpty() && !ReadStandInCommandLine(program).IsEmpty()) {
            EndStandIn(program);
            EXPECT_TRUE(WaitForStandInEnd(program));
        }
    }
}

CString LauncherWindowTest::Install(int i)
{
    CString folder;
    folder.Format("%s\\Program%d", (const char*)m_folder.m_path, i);
    ::CreateDirectoryA(folder, NULL);
    m_programs[i] = CopyStandIn(folder, kProgramNames[i]);
    m_keys[i].SetText("Path", folder);
    return m_programs[i];
}

void DrainQuitMessage()
{
    // The main window's end asks the thread to quit, as it would end the program.
    MSG msg;
    // A WM_QUIT left in the queue would end the modal loop of the next window on this thread.
    while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

INT_PTR LauncherWindowTest::Run(CLauncherDialog& dialog, std::vector<std::function<bool()>> steps)
{
    // The script must exist before DoModal, which blocks until the window ends. The fallback
    // checks the handle because the limit can pass while there is no window to end.
    DialogScript script(std::move(steps), [&dialog] {
        if (dialog.GetSafeHwnd() != NULL)
            dialog.EndDialog(IDABORT);
    }, 30000);
    GetTestApp().m_pMainWnd = &dialog;
    const INT_PTR result = dialog.DoModal();
    GetTestApp().m_pMainWnd = NULL;
    DrainQuitMessage();
    EXPECT_TRUE(script.Finished()) << "the script stopped at step " << script.FailedStep() << ", the window ended with "
                                   << result;
    return result;
}

LPARAM LauncherWindowTest::ScreenPoint(CWnd& wnd, int x, int y)
{
    POINT point = { x, y };
    ::ClientToScreen(wnd.GetSafeHwnd(), &point);
    return MAKELPARAM(point.x, point.y);
}

DWORD LauncherWindowTest::ReadState(const char* value, DWORD fallback)
{
    DWORD data = 0;
    DWORD size = sizeof(data);
    // A missing value and one of another type both give the fallback, so a test can pass a number
    // the launcher would not save and see whether anything was written.
    if (::RegGetValueA(HKEY_CURRENT_USER, kWindowStateKey, value, RRF_RT_REG_DWORD, NULL, &data, &size) != ERROR_SUCCESS)
        return fallback;
    return data;
}

void LauncherWindowTest::WriteState(const char* value, DWORD data)
{
    ::RegSetKeyValueA(HKEY_CURRENT_USER, kWindowStateKey, value, REG_DWORD, &data, sizeof(data));
}
