// Item commands: starting a stand-in program, the window minimised while it runs and back
// when its return group has ended, exclusive groups, missing programs and the setup program.
#include <gtest/gtest.h>

#include "LaunchThreads.h"
#include "LauncherPaths.h"
#include "LauncherDialog.h"
#include "LauncherMessages.h"
#include "LauncherTestSupport.h"
#include "ProcessListClass.h"
#include "resource.h"

namespace
{
// Starts a stand-in directly, as if the user had opened it without the launcher.
void StartDirectly(const CString& path)
{
    // The whole path goes in as the first argument, with no separate name and no arguments.
    HANDLE process = StartProgramAndGetProcess(path, NULL, NULL);
    // ASSERT_TRUE needs a function returning void and leaves this helper alone; the calling test
    // goes on after a failure.
    ASSERT_TRUE(process != NULL) << (const char*)path;
    ::CloseHandle(process);
}

bool IsRunning(const CString& path)
{
    return IsStandInRunning(path);
}

// Acts like a click on the item's button. SendMessage returns after the dialog has handled the
// command, so messages and window state can be checked on the next line.
void Command(CLauncherDialog& dialog, int item)
{
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ITEM_BUTTON_BASE + item, BN_CLICKED), 0);
}
}

// The steps given to Run follow one another: Do wraps an action, and a bare lambda is a condition
// that must become true before the next step. The waits are needed because program start and
// window return happen on their own time.
TEST_F(LauncherWindowTest, StartsTheProgramAndComesBackWhenItEnds)
{
    const CString program = Install(0);
    // Set before the dialog is made, which gets its texts from this source.
    m_texts.Set(IDS_ITEM_ARGUMENTS_BASE + 0, "-from-launcher \"two words\"");
    CLauncherDialog dialog(&m_texts);
    Run(dialog, {
        Do([&] { Command(dialog, 0); }),
        [&] { return !ReadStandInCommandLine(program).IsEmpty(); },
        Do([&] {
            EXPECT_TRUE(dialog.IsIconic());
            // The program path is put in quotes, and the arguments follow unchanged, with their
            // own quotes kept.
            EXPECT_EQ("\"" + program + "\" -from-launcher \"two words\"", ReadStandInCommandLine(program));
            EXPECT_TRUE(IsRunning(program));
            // Item 0 belongs to group 1 and not to group 2, so one running program must not make
            // both groups count as running.
            EXPECT_TRUE(dialog.IsGroupRunning(1, NULL));
            EXPECT_FALSE(dialog.IsGroupRunning(2, NULL));
            EndStandIn(program);
        }),
        [&] { return dialog.IsIconic() == FALSE; },
        Do([&] {
            EXPECT_FALSE(IsRunning(program));
            // Posted and not sent, so this step can finish before the dialog handles its close.
            dialog.PostMessage(WM_CLOSE);
        }),
    });
    // An ordinary start and return must not show a single message.
    EXPECT_TRUE(GetTestApp().m_messages.empty());
}

// The second program is started outside the launcher. The window must still wait for it, so the
// wait has to look at which programs of the group run and not just at the process the launcher
// started.
TEST_F(LauncherWindowTest, WaitsForEveryProgramOfTheReturnGroup)
{
    const CString first = Install(0);
    const CString second = Install(1);
    CLauncherDialog dialog(&m_texts);
    // Group 2 holds only item 1: a launcher started alone with it would not wait.
    Run(dialog, {
        Do([&] { Command(dialog, 0); }),
        [&] { return !ReadStandInCommandLine(first).IsEmpty(); },
        Do([&] { StartDirectly(second); }),
        [&] { return !ReadStandInCommandLine(second).IsEmpty(); },
        Do([&] { EndStandIn(first); }),
        [&] { return !IsRunning(first); },
        WaitFor([] {
            // The start time is taken when the condition is first asked, so the 1500 ms begin
            // after the first program has ended.
            static DWORD start = ::GetTickCount();
            return ::GetTickCount() - start > 1500;   // time for the first one's message
        }),
        Do([&] {
            // A launcher that watched its own process alone would have restored the window by now.
            EXPECT_TRUE(dialog.IsIconic()) << "the second program of the group still runs";
            EndStandIn(second);
        }),
        [&] { return dialog.IsIconic() == FALSE; },
        Do([&] { dialog.PostMessage(WM_CLOSE); }),
    });
}

TEST_F(LauncherWindowTest, ComesBackAtOnceForAProgramWithoutReturnGroup)
{
    const CString first = Install(0);
    const CString second = Install(1);
    // Group 0 stands for no return group: the wait then covers the started program alone.
    m_texts.Set(IDS_ITEM_RETURN_GROUP_BASE + 0, "0");
    // The exclusive group is cleared as well, because the second program already runs and a shared
    // group would make the launcher refuse item 0.
    m_texts.Set(IDS_ITEM_EXCLUSIVE_GROUP_BASE + 0, "0");
    CLauncherDialog dialog(&m_texts);
    Run(dialog, {
        Do([&] { StartDirectly(second); }),
        [&] { return !ReadStandInCommandLine(second).IsEmpty(); },
        Do([&] { Command(dialog, 0); }),
        [&] { return !ReadStandInCommandLine(first).IsEmpty(); },
        Do([&] {
            EXPECT_TRUE(dialog.IsIconic());
            EndStandIn(first);
        }),
        [&] { return dialog.IsIconic() == FALSE; },
        Do([&] {
            // The window is back although another program of the suite still runs, so its return
            // followed the first program alone.
            EXPECT_TRUE(IsRunning(second));
            dialog.PostMessage(WM_CLOSE);
        }),
    });
}

// Being in the same exclusive group is enough for a refusal, even if the launcher did not start
// the running program itself.
TEST_F(LauncherWindowTest, RefusesAnItemWhileItsExclusiveGroupRuns)
{
    const CString first = Install(0);
    Install(1);
    CLauncherDialog dialog(&m_texts);
    Run(dialog, {
        Do([&] { StartDirectly(first); }),
        [&] { return !ReadStandInCommandLine(first).IsEmpty(); },
        Do([&] {
            Command(dialog, 1);
            // Compares the whole list, so a second message would fail the test too.
            EXPECT_EQ(std::vector<UINT>{ IDS_LAUNCHER_GROUP_RUNNING }, GetTestApp().m_messages);
            EXPECT_FALSE(dialog.IsIconic());
            EXPECT_TRUE(ReadStandInCommandLine(m_programs[1]).IsEmpty()) << "nothing was started";
            // A missing item while another program of the suite runs cannot be installed.
            GetTestApp().m_messages.clear();
            // The registry value now leads to a folder that does not exist, so item 1 counts as
            // missing although its program was installed.
            m_keys[1].SetText("Path", m_folder.Path("Nowhere"));
            Command(dialog, 1);
            // The same click now brings another message: for a missing item the launcher goes the
            // way of installing it, and that needs the other programs closed.
            EXPECT_EQ(std::vector<UINT>{ IDS_LAUNCHER_CLOSE_OTHERS }, GetTestApp().m_messages);
            dialog.PostMessage(WM_CLOSE);
        }),
    });
}

// Item 1 is never installed here. Its setup arguments decide the message: with them the item could
// be installed but there is no setup program, without them it cannot be installed from the
// launcher.
TEST_F(LauncherWindowTest, ExplainsAMissingProgram)
{
    struct Case
    {
        const char* what;
        const char* setupArguments;   // of item 1, the missing one
        UINT message;
    };
    const Case cases[] = {
        { "no setup program was found", "/component:discwriter", IDS_LAUNCHER_NO_SETUP },
        { "the item cannot be installed here", "", IDS_LAUNCHER_NOT_INSTALLABLE },
    };
    Install(0);
    for (const Case& c : cases) {
        // The list belongs to the application and outlives the dialog, so the message of the row
        // before must go first.
        GetTestApp().m_messages.clear();
        m_texts.Set(IDS_ITEM_SETUP_ARGUMENTS_BASE + 1, c.setupArguments);
        CLauncherDialog dialog(&m_texts);
        Run(dialog, {
            Do([&] {
                // Item 0 is installed but has no "Archive" folder with a setup program, so the
                // path stays empty.
                EXPECT_STREQ("", dialog.GetSetupProgramPath());
                Command(dialog, 1);
                EXPECT_EQ(std::vector<UINT>{ c.message }, GetTestApp().m_messages) << c.what;
                EXPECT_FALSE(dialog.IsIconic()) << c.what;
                dialog.PostMessage(WM_CLOSE);
            }),
        });
    }
}

TEST_F(LauncherWindowTest, InstallsAMissingProgramWithTheSetupProgram)
{
    Install(0);
    // The setup program is looked for in "Archive" beside an installed item, here item 0, although
    // item 1 is the one to be installed.
    CString archive = m_folder.Path("Program0\\Archive");
    ::CreateDirectoryA(archive, NULL);
    const CString setup = CopyStandIn(archive, "setup.exe");
    CLauncherDialog dialog(&m_texts);
    Run(dialog, {
        Do([&] {
            EXPECT_STREQ(setup, dialog.GetSetupProgramPath());
            // The question answered No: nothing starts.
            Command(dialog, 1);
            EXPECT_EQ(std::vector<UINT>{ IDS_LAUNCHER_INSTALL_QUESTION }, GetTestApp().m_messages);
            EXPECT_FALSE(dialog.IsSetupRunning());
            // Cleared so that the next check shows that the question is asked again after a No.
            GetTestApp().m_messages.clear();
            // Answer for the next question. With none waiting, the question above counted as
            // answered No.
            GetTestApp().m_answers.push_back(IDYES);
            Command(dialog, 1);
            EXPECT_EQ(std::vector<UINT>{ IDS_LAUNCHER_INSTALL_QUESTION }, GetTestApp().m_messages);
            EXPECT_TRUE(dialog.IsSetupRunning());
            EXPECT_FALSE(dialog.IsIconic()) << "the window stays for the setup program";
        }),
        [&] { return !ReadStandInCommandLine(setup).IsEmpty(); },
        Do([&] {
            // The setup program gets the arguments of the missing item 1, not those of item 0,
            // where it was found.
            EXPECT_EQ("\"" + setup + "\" /component:discwriter", ReadStandInCommandLine(setup));
            GetTestApp().m_messages.clear();
            // Item 0 is installed and could run, but while the setup program works no item may be
            // started.
            Command(dialog, 0);
            EXPECT_EQ(std::vector<UINT>{ IDS_LAUNCHER_SETUP_RUNNING }, GetTestApp().m_messages);
            // The setup program installs the item and ends.
            Install(1);
            // The item must be in place before the setup program ends, because the launcher then
            // looks for it again.
            EndStandIn(setup);
        }),
        [&] { return !dialog.IsSetupRunning(); },
        [&] { return !ReadStandInCommandLine(m_programs[1]).IsEmpty(); },
        Do([&] {
            // No further click was sent: after the setup program has ended the launcher starts the
            // item by itself, then waits for it as for any other start.
            EXPECT_TRUE(dialog.IsIconic()) << "the installed item started";
            EndStandIn(m_programs[1]);
        }),
        [&] { return dialog.IsIconic() == FALSE; },
        Do([&] { dialog.PostMessage(WM_CLOSE); }),
    });
}

// Unlike a click on a button, a start from the menu leaves the window as the user had it:
// minimised during the program and after its end.
TEST_F(LauncherWindowTest, StartsAnItemFromTheMinimisedWindowsMenu)
{
    const CString program = Install(0);
    CLauncherDialog dialog(&m_texts);
    Run(dialog, {
        Do([&] { dialog.ShowWindow(SW_MINIMIZE); }),
        [&] { return dialog.IsIconic() != FALSE; },
        Do([&] { dialog.SendMessage(WM_SYSCOMMAND, 32, 0); }),
        [&] { return !ReadStandInCommandLine(program).IsEmpty(); },
        Do([&] {
            EndStandIn(program);
            EXPECT_TRUE(dialog.IsIconic());
        }),
        [&] { return !IsRunning(program); },
        WaitFor([] {
            // The end of the program is followed by a pause of 800 ms, so that a wrong return of
            // the window would have time to show.
            static DWORD start = ::GetTickCount();
            return ::GetTickCount() - start > 800;
        }),
        Do([&] {
            EXPECT_TRUE(dialog.IsIconic()) << "a start from the minimised window is not watched";
            dialog.PostMessage(WM_CLOSE);
        }),
    });
}

TEST(LaunchThreads, StartsOnlyWholeProgramPaths)
{
    TempFolder folder("LauncherStart");
    const CString program = CopyStandIn(folder.m_path, "Tool.exe");
    // The batch file really exists, so its refusal comes from its type and not from a missing
    // file.
    FILE* file = fopen(folder.Path("Tool.bat"), "wb");
    fputs("@echo off\r\n", file);
    fclose(file);
    const struct { const char* what; CString folder; const char* name; bool started; } cases[] = {
        { "a batch file", folder.m_path, "Tool.bat", false },
        { "a name without a folder", "Tool.exe", NULL, false },
        { "a quote inside the path", folder.m_path, "Tool.exe\" \"x.exe", false },
        { "a missing program", folder.m_path, "Missing.exe", false },
        { "the program by folder and name", folder.m_path, "Tool.exe", true },
    };
    for (const auto& c : cases) {
        // In the row without a folder "Tool.exe" is passed as the whole path. It must not be
        // searched for, or a program of that name from another place could start. A quote inside
        // the path would end the quoted program name early.
        HANDLE process = StartProgramAndGetProcess(c.folder, c.name, NULL);
        EXPECT_EQ(c.started, process != NULL) << c.what;
        if (process != NULL) {
            EndStandIn(program);
            EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, 10000));
            ::CloseHandle(process);
        }
    }
    // Arguments longer than 255 characters are cut on the launch thread.
    const CString longArguments(CString('a', 300));
    ASSERT_TRUE(StartLaunchThread(folder.m_path, "Tool.exe", longArguments, FALSE, NULL, 0, 0, 0));
    // Of the 300 characters 255 remain. The quoted program path comes on top and does not count
    // towards that limit.
    const CString expected = "\"" + program + "\" " + CString('a', 255);
    // The program is started on another thread, so its command line has to be waited for.
    // Comparing the full text also rules out a cut at any other length.
    EXPECT_TRUE(WaitUntil("the cut arguments", [&] { return ReadStandInCommandLine(program) == expected; }))
        << (const char*)ReadStandInCommandLine(program);
    EndStandIn(program);
    // Windows keeps the file of a running program locked, so the test waits for the end before it
    // leaves the folder.
    EXPECT_TRUE(WaitForStandInEnd(program));
}

// The system may report a process under either form of its path, so a plain text comparison would
// miss it. Both ways of listing processes must find it by both forms.
TEST(ProcessList, FindsAProgramByItsLongAndShortPath)
{
    TempFolder folder("LauncherProcesses");
    const CString longFolder = folder.Path("A Folder With A Long Name");
    ::CreateDirectoryA(longFolder, NULL);
    const CString program = CopyStandIn(longFolder, "StandInWithALongName.exe");
    char shortPath[MAX_PATH] = { 0 };
    ASSERT_GT(::GetShortPathNameA(program, shortPath, sizeof(shortPath)), 0u);
    // If the volume makes no short names both paths are equal, and the search below would prove
    // nothing about them.
    ASSERT_NE(program, CString(shortPath));
    StartDirectly(program);
    ASSERT_TRUE(WaitUntil("the stand-in's start", [&] { return !ReadStandInCommandLine(program).IsEmpty(); }));
    for (BOOL bPsapi : { FALSE, TRUE }) {
        ProcessListClass processes(bPsapi, FALSE);
        for (const char* path : { (const char*)program, (const char*)shortPath }) {
            // SYNCHRONIZE is the right needed to wait on the handle. The caller owns the handle
            // and must close it.
            HANDLE process = processes.FindProcess(path, SYNCHRONIZE);
            EXPECT_TRUE(process != NULL) << path << (bPsapi ? " through PSAPI" : " through Toolhelp");
            if (process != NULL) {
                // The handle can be waited on: the program still runs.
                EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(process, 0));
                ::CloseHandle(process);
            }
        }
        // The right folder with another file name must not match.
        EXPECT_EQ(NULL, processes.FindProcess(longFolder + "\\Other.exe", 0));
    }
    EndStandIn(program);
    EXPECT_TRUE(WaitForStandInEnd(program));
}

// Uses a machine-wide registry key, so the test needs the right to write there. The key is removed
// at the start, so that an existing registration does not count, and again at the end.
TEST(InstallerEngine, IsWaitedForUntilItEndsOrTheWindowCloses)
{
    // The classes root reads the machine's classes.
    const char kServerKey[] =
        "Software\\Classes\\CLSID\\{AA7E2086-CB55-11D2-8094-00104B1F9838}\\InprocServer32";
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kServerKey);
    ProcessListClass processes(FALSE, TRUE);
    // Not registered: it cannot be running, and there is nothing to wait for.
    EXPECT_FALSE(WaitForInstallerEngine(processes, 0));
    // The two calls read differently: the first says whether the engine was seen running, the
    // second whether the way is free. With no engine registered that is FALSE and TRUE.
    EXPECT_TRUE(WaitForInstallerEngineExit(processes));

    TempFolder folder("LauncherEngine");
    const CString engine = CopyStandIn(folder.m_path, "iKernel.exe");
    // Never created as a file: only the folder of the registered server matters, and the engine is
    // expected there as iKernel.exe.
    const CString server = folder.Path("Engine.dll");
    ::RegSetKeyValueA(HKEY_LOCAL_MACHINE, kServerKey, NULL, REG_SZ, (const char*)server, server.GetLength() + 1);
    char path[kLauncherPathSize] = { 0 };
    ASSERT_TRUE(GetInstallerEnginePath(path, sizeof(path)));
    EXPECT_STREQ(engine, path);
    EXPECT_FALSE(WaitForInstallerEngine(processes, 0));   // registered, not running

    StartDirectly(engine);
    ASSERT_TRUE(WaitUntil("the engine's start", [&] { return !ReadStandInCommandLine(engine).IsEmpty(); }));
    // A timeout of 0 means one look without waiting, which is enough now that the engine runs.
    EXPECT_TRUE(WaitForInstallerEngine(processes, 0));

    // A close request for a window of this thread ends the wait and stays queued.
    CWnd window;
    window.CreateEx(0, AfxRegisterWndClass(0), "Engine wait", WS_POPUP, 0, 0, 10, 10, NULL, NULL);
    window.PostMessage(WM_CLOSE);
    // FALSE here means that the wait was broken off; the engine still runs.
    EXPECT_FALSE(WaitForInstallerEngineExit(processes));
    MSG msg;
    // Finds the close request still queued, so the window's own message loop can handle it later.
    // Taking it out also keeps it from ending the next wait.
    EXPECT_TRUE(::PeekMessageA(&msg, window.m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    window.DestroyWindow();

    // Without a close request the wait lasts until the engine ends.
    EndStandIn(engine);
    // EndStandIn does not promise that the process is gone on return, so this call may really have
    // to wait.
    EXPECT_TRUE(WaitForInstallerEngineExit(processes));
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kServerKey);
    EXPECT_TRUE(WaitForStandInEnd(engine));
}
