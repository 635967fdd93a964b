// Test program of the window layer. With --show-dialog <ms> it only shows the test dialog
// for that long (for screenshots).
#include "afxwin.h"
#include "TestResource.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <string.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    AfxInitCommonControls();
    if (argc >= 3 && strcmp(argv[1], "--show-dialog") == 0) {
        DWORD dwShow = (DWORD)atoi(argv[2]);
        CDialog dlg(IDD_TEST_DIALOG);
        DWORD dwStart = ::GetTickCount();
        CTimerScript script(
            [&] {
                if (::GetTickCount() - dwStart < dwShow)
                    return false;
                dlg.EndDialog(IDOK);
                return true;
            },
            [&] { dlg.EndDialog(IDOK); }, dwShow + 5000);
        return dlg.DoModal() == IDOK ? 0 : 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
