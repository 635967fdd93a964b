// The version dialog, the edition words and the launcher program's single instance.
#include <gtest/gtest.h>

#include "LauncherApp.h"
#include "LauncherDialog.h"
#include "LauncherTestSupport.h"
#include "StateWait.h"
#include "VersionInfoDialog.h"
#include "WindowSearch.h"
#include "resource.h"

namespace
{
// Cuts the resource library's path just after its last backslash and appends the name, so the
// programs are looked for beside that library. The backslash is kept by the + 1; for a path
// without one, ReverseFind gives -1, Left(0) is empty and the bare name comes back.
CString StagedProgram(const char* name)
{
    CString library = FindResourceLibrary();
    return library.Left(library.ReverseFind('\\') + 1) + name;
}

CString DialogItemText(HWND dialog, int id)
{
    // Zeroed first, so a failed read gives an empty string; a text longer than 1023 characters is
    // cut.
    char text[1024] = { 0 };
    ::GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}
}

TEST(LauncherApp, KnowsOnlyItsTwoEditionWords)
{
    // The match is exact: a different case, a trailing space or an empty word each give
    // kEditionNone.
    const struct { const char* word; int edition; } cases[] = {
        { "Ferncastle Suite", kEditionFirst }, { "Ferncastle Suite Plus", kEditionSecond },
        { "ferncastle suite", kEditionNone },  { "Ferncastle Suite ", kEditionNone },
        { "", kEditionNone },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.edition, CLauncherApp::EditionFromWord(c.word)) << "\"" << c.word << "\"";
    EXPECT_EQ(kEditionNone, CLauncherApp::EditionFromWord(NULL));
}

TEST(VersionTexts, ReadsTheFileVersionAndNotice)
{
    CString version, notice;
    EXPECT_TRUE(GetFileVersionTexts(StagedProgram("launcher.exe"), version, &notice));
    EXPECT_EQ("1.0.0.1", version);
    EXPECT_EQ("Copyright (C) Orven. All rights reserved.", notice);
    char self[MAX_PATH];
    ::GetModuleFileNameA(NULL, self, sizeof(self));
    version = "stale";
    // The notice pointer is optional: NULL asks for the version alone.
    EXPECT_FALSE(GetFileVersionTexts(self, version, NULL));   // no version resource
}

TEST_F(LauncherWindowTest, ListsTheInstalledProgramsWithTheirVersions)
{
    // Item 0 is the stand-in (no version resource); item 1 is a copy of the launcher.
    Install(0);
    const CString folder = m_folder.Path("Program1");
    ::CreateDirectoryA(folder, NULL);
    ASSERT_TRUE(::CopyFileA(StagedProgram("launcher.exe"), folder + "\\PlenarLite.exe", FALSE));
    m_keys[1].SetText("Path", folder);
    CLauncherDialog dialog(&m_texts);
    CString programs, line;
    // The steps drive the dialog from inside its own message loop. The command is posted, not
    // sent, so that step returns without waiting for the version dialog to be handled.
    Run(dialog, {
        Do([&] { dialog.PostMessage(WM_SYSCOMMAND, IDM_LAUNCHER_VERSION, 0); }),
        [&] {
            HWND version = ::FindWindowA(NULL, "About the Programs");
            if (version == NULL)
                return false;
            // Both texts are copied out before IDOK is posted, as the controls are gone once the
            // dialog closes.
            programs = DialogItemText(version, IDC_VERSION_PROGRAMS);
            line = DialogItemText(version, IDC_VERSION_LINE);
            ::PostMessageA(version, WM_COMMAND, IDOK, 0);
            return true;
        },
        [&] { return ::FindWindowA(NULL, "About the Programs") == NULL; },
        Do([&] { dialog.PostMessage(WM_CLOSE); }),
    });
    // Display order: item 1 first. The stand-in has no version: nothing follows the tab.
    EXPECT_EQ(CString("PlenarLite.exe                  \t1.0.0.1\r\nKelto Ferncastle.exe            \t\r\n"), programs);
    // Zero means the line begins with this prefix; the version number after it is not checked.
    EXPECT_EQ(0, line.Find("Kelto Ferncastle Launcher, version "));

    // Items started with arguments, and items that are not installed, are not listed.
    m_texts.Set(IDS_ITEM_ARGUMENTS_BASE + 1, "-x");
    // Built after the argument text is set, so the table takes in item 1's "-x" and the list
    // leaves that item out.
    LaunchItemTableClass table;
    ASSERT_TRUE(table.Build(m_texts));
    // The name fills a 32-character column, here 20 characters and 12 spaces, followed by the tab,
    // the version if there is one, and a line end.
    EXPECT_EQ(CString("Kelto Ferncastle.exe            \t\r\n"), CVersionInfoDialog(&table).BuildProgramList());
    // Only the registry path changes and the same table is used without another Build, so the list
    // has to follow the path as it stands when it is made.
    m_keys[0].SetText("Path", m_folder.Path("Nowhere"));
    EXPECT_EQ(CString(), CVersionInfoDialog(&table).BuildProgramList());
}

TEST(LauncherProgram, ASecondStartBringsBackTheFirstWindow)
{
    PROCESS_INFORMATION first = {};
    STARTUPINFOA startup = { sizeof(startup) };
    // The path is quoted so that spaces in it do not split the program name from its arguments.
    // CreateProcessA takes a writable buffer, hence GetBuffer, and ReleaseBuffer afterwards before
    // the string is used again.
    CString command = "\"" + StagedProgram("launcher.exe") + "\"";
    ASSERT_TRUE(::CreateProcessA(StagedProgram("launcher.exe"), command.GetBuffer(0), NULL, NULL, FALSE, 0, NULL,
                                 NULL, &startup, &first));
    command.ReleaseBuffer();
    HWND window = NULL;
    ASSERT_TRUE(WaitUntil("the launcher's window", [&] { return (window = ::FindWindowA(NULL, "Kelto Ferncastle Launcher")) != NULL; },
                          10000));
    ::ShowWindow(window, SW_MINIMIZE);
    // The window must be seen minimised before the second start; otherwise the later check for a
    // restored window could pass without the second launcher having done anything.
    ASSERT_TRUE(WaitUntil("the window minimised", [&] { return ::IsIconic(window) != FALSE; }, 5000));

    PROCESS_INFORMATION second = {};
    ASSERT_TRUE(::CreateProcessA(StagedProgram("launcher.exe"), command.GetBuffer(0), NULL, NULL, FALSE, 0, NULL,
                                 NULL, &startup, &second));
    command.ReleaseBuffer();
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(second.hProcess, 10000)) << "the second launcher ends";
    EXPECT_TRUE(WaitUntil("the first launcher's window restored", [&] { return !::IsIconic(window); }, 5000));
    // A wait of zero only polls: WAIT_TIMEOUT means the first process is still running, so it was
    // the second one that gave way.
    EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(first.hProcess, 0));

    ::PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(first.hProcess, 10000));
    for (HANDLE handle : { first.hProcess, first.hThread, second.hProcess, second.hThread })
        ::CloseHandle(handle);
}

TEST(LauncherProgram, StartsTheBackupApplicationFromItsInstallFolder)
{
    // The resource library's own item: HKLM Software\Orven\Kelto Ferncastle, "InstallPath".
    const char kInstallKey[] = "Software\\Orven\\Kelto Ferncastle";
    TempFolder folder("LauncherInstalled");
    const CString program = CopyStandIn(folder.m_path, "Kelto Ferncastle.exe");
    // The prefix's set-up may have recorded the build's own folder there; it is put back at the end.
    char installed[MAX_PATH] = "";
    DWORD installedSize = sizeof(installed);
    // Remembers whether the value existed, which decides at the end between writing the old text
    // back and deleting the value.
    const BOOL wasInstalled = ::RegGetValueA(HKEY_LOCAL_MACHINE, kInstallKey, "InstallPath", RRF_RT_REG_SZ, NULL,
                                             installed, &installedSize) == ERROR_SUCCESS;
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetKeyValueA(HKEY_LOCAL_MACHINE, kInstallKey, "InstallPath", REG_SZ,
                                               (const char*)folder.m_path, folder.m_path.GetLength() + 1));
    PROCESS_INFORMATION launcher = {};
    STARTUPINFOA startup = { sizeof(startup) };
    CString command = "\"" + StagedProgram("launcher.exe") + "\"";
    ASSERT_TRUE(::CreateProcessA(StagedProgram("launcher.exe"), command.GetBuffer(0), NULL, NULL, FALSE, 0, NULL,
                                 NULL, &startup, &launcher));
    command.ReleaseBuffer();
    HWND window = NULL;
    ASSERT_TRUE(WaitUntil("the launcher's window", [&] { return (window = ::FindWindowA(NULL, "Kelto Ferncastle Launcher")) != NULL; },
                          10000));

    ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_ITEM_BUTTON_BASE, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil("the program's start", [&] { return !ReadStandInCommandLine(program).IsEmpty(); }, 10000));
    EXPECT_EQ("\"" + program + "\"", ReadStandInCommandLine(program));
    EXPECT_TRUE(WaitUntil("the launcher minimised while the program runs", [&] { return ::IsIconic(window) != FALSE; }, 10000));
    EndStandIn(program);
    EXPECT_TRUE(WaitUntil("the launcher back once the program has ended", [&] { return !::IsIconic(window); }, 10000));

    ::PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(launcher.hProcess, 10000));
    ::CloseHandle(launcher.hProcess);
    ::CloseHandle(launcher.hThread);
    if (wasInstalled)
        ::RegSetKeyValueA(HKEY_LOCAL_MACHINE, kInstallKey, "InstallPath", REG_SZ, installed, lstrlenA(installed) + 1);
    else
        ::RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kInstallKey, "InstallPath");
}

// The resource library is taken from the program's own folder only: one of the same name in
// the current folder is not loaded.
TEST(LauncherApp, LoadsItsResourceLibraryFromItsOwnFolderOnly)
{
    char temp[MAX_PATH] = { 0 };
    ::GetTempPathA(MAX_PATH, temp);
    CString root;
    // The process id keeps concurrent runs apart. GetTempPathA ends its path with a backslash, so
    // none is added here.
    root.Format("%slauncher library %lu", temp, ::GetCurrentProcessId());
    const CString program = root + "\\program";
    const CString current = root + "\\current";
    ::CreateDirectoryA(root, NULL);
    ::CreateDirectoryA(program, NULL);
    ::CreateDirectoryA(current, NULL);
    ASSERT_TRUE(::CopyFileA(StagedProgram("launcher.exe"), program + "\\launcher.exe", FALSE));
    // The library goes only into the current folder and the launcher only into the program folder,
    // so a launcher that searched the current folder would find it and show no error.
    ASSERT_TRUE(::CopyFileA(FindResourceLibrary(), current + "\\Portico.dll", FALSE));

    CString line = "\"" + program + "\\launcher.exe\"";
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof(startup));
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process;
    // With no application name given, the program is taken from the command line, where the quotes
    // matter because the folder's name contains spaces. The folder holding the library is passed
    // as the new process's current folder.
    ASSERT_TRUE(::CreateProcessA(NULL, line.GetBuffer(line.GetLength() + 1), NULL, NULL, FALSE, 0, NULL, current,
                                 &startup, &process));
    line.ReleaseBuffer();
    ::CloseHandle(process.hThread);
    HWND found = NULL;
    // Any window of the process will do, and the wait also stops if the process ends, so an early
    // exit does not use up the 30 seconds. With no window found, the texts stay empty and the
    // final check fails.
    WaitUntil("a window of the launcher", [&] {
        found = FindProcessWindow(process.dwProcessId, [](HWND) { return true; });
        return found != NULL || ::WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
    }, 30000);
    CString texts;
    if (found != NULL) {
        texts = ChildTexts(found).c_str();
        ::PostMessageA(found, WM_CLOSE, 0, 0);
        ::PostMessageA(found, WM_COMMAND, IDOK, 0);
    }
    // The process has to be gone before the clean-up, because Windows does not delete the file of
    // a running program.
    if (::WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0)
        ::TerminateProcess(process.hProcess, 1);
    ::CloseHandle(process.hProcess);
    EXPECT_NE(-1, texts.Find("Portico.dll not found")) << (const char*)texts;
    ::DeleteFileA(program + "\\launcher.exe");
    ::DeleteFileA(current + "\\Portico.dll");
    ::RemoveDirectoryA(program);
    ::RemoveDirectoryA(current);
    ::RemoveDirectoryA(root);
}
