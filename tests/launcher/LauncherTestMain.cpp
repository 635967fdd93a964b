// Test program of the launcher. Copies of it under other names play the programs that the
// launcher starts.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include "LauncherDialog.h"
#include "LauncherMessages.h"
#include "LauncherTestSupport.h"
#include "resource.h"

TestLauncherApp theTestApp;

TestLauncherApp& GetTestApp()
{
    return theTestApp;
}

namespace
{
// --show-window <ms> [item]: shows the launcher window with the resource library's own
// items for that long, with the pointer's description of item shown (for screenshots).
int ShowWindowForScreenshot(DWORD showMs, int hoverItem)
{
    CLauncherDialog dialog;
    const DWORD start = ::GetTickCount();
    DialogScript script(
        {
            [&] { return ::GetTickCount() - start > 500; },
            Do([&] {
                if (hoverItem >= 0)
                    dialog.SendMessage(WM_ITEM_HOVER, IDC_ITEM_BUTTON_BASE + hoverItem, kItemHoverEnter);
            }),
            [&] { return ::GetTickCount() - start > 500 + showMs; },
            Do([&] { dialog.PostMessage(WM_CLOSE); }),
        },
        [&] { dialog.EndDialog(IDABORT); }, showMs + 10000);
    theTestApp.m_pMainWnd = &dialog;
    return dialog.DoModal() == IDOK ? 0 : 1;
}
}

int main(int argc, char** argv)
{
    int exitCode = 0;
    if (RunAsStandIn(exitCode))
        return exitCode;
    ::testing::InitGoogleTest(&argc, argv);
    HMODULE library = ::LoadLibraryA(FindResourceLibrary());
    if (library == NULL) {
        fprintf(stderr, "The resource library %s is missing.\n", (const char*)FindResourceLibrary());
        return 2;
    }
    AfxSetResourceHandle(library);
    theTestApp.SetRegistryKey("Orven Tests");
    theTestApp.m_edition = kEditionFirst;
    AfxInitCommonControls();
    if (argc >= 3 && strcmp(argv[1], "--show-window") == 0)
        return ShowWindowForScreenshot((DWORD)atoi(argv[2]), argc >= 4 ? atoi(argv[3]) : -1);
    return RUN_ALL_TESTS();
}
