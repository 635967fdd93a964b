// Small dialogs of the write flow: the speed choice over the recorder's speeds, the copy
// counter of the write-complete dialog, the busy dialog over its parent and the two warnings.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "BusyDlg.h"
#include "DialogDriver.h"
#include "ImageWarningDlg.h"
#include "SpeedSelectDlg.h"
#include "ToolTexts.h"
#include "ToolsBench.h"
#include "ToolsIds.h"
#include "WarningDlg.h"
#include "WriteDoneDlg.h"

namespace {

// Reads the item texts with window messages, so it works on a dialog of which the test knows just
// the handle. CB_GETLBTEXT is given no buffer size, so an item has to fit in 64 bytes with its
// terminator.
std::vector<CString> ComboItems(HWND hDlg, int nId)
{
    std::vector<CString> items;
    int nCount = (int)SendDlgItemMessageA(hDlg, nId, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < nCount; ++i) {
        char szText[64] = "";
        SendDlgItemMessageA(hDlg, nId, CB_GETLBTEXT, i, (LPARAM)szText);
        items.push_back(szText);
    }
    return items;
}

// The step is queued before ChooseWriteSpeed, since that call does not return until the dialog is
// closed. The step reads the list, then presses the button that lets the call return.
TEST(SpeedSelectTest, ListsTheSpeedsAndSelectsThePresetOrTheFastest)
{
    ToolsBench bench;
    bench.LoadCdMedium("Kind=CD-R\r\nState=Blank\r\n");
    // The recorder offers 4, 8 and 16. A preset of 8 is in the list and stays; 10 and 0 are not,
    // so the fastest, 16, is shown instead.
    struct {
        int nPreset;
        const char* pszShown;
    } cases[] = {{10, " X 16"}, {8, " X 8"}, {0, " X 16"}};
    for (const auto& c : cases) {
        DialogDriver driver;
        std::vector<CString> items;
        CString strShown;
        driver.Step([&] {
            HWND hDlg = FindThreadDialog("Write Speed");
            ASSERT_TRUE(hDlg != NULL);
            items = ComboItems(hDlg, IDC_SPEED_SELECT_LIST);
            strShown = ControlText(hDlg, IDC_SPEED_SELECT_LIST).c_str();
            if (c.nPreset == 10)
                Screenshot(hDlg, "speed_select");
            PostClick(hDlg, IDC_SPEED_SELECT_OK);
        });
        // nSpeed goes in as the preset and comes back as the choice: in the first case it enters
        // as 10 and leaves as 16.
        int nSpeed = c.nPreset;
        EXPECT_EQ(CSpeedSelectDlg::IDSELECT, ChooseWriteSpeed(bench.m_nRecorder, nSpeed, NULL));
        std::vector<CString> expected = {" X 4", " X 8", " X 16"};
        EXPECT_EQ(expected, items);
        EXPECT_EQ(CString(c.pszShown), strShown) << c.nPreset;
        // Skipping three characters passes over " X ", so " X 16" is read as 16.
        EXPECT_EQ(atoi(c.pszShown + 3), nSpeed) << c.nPreset;
    }
}

// One host serves the four runs, because the count must survive from one dialog to the next. Runs
// 0 and 1 press the button for another copy, runs 2 and 3 press OK.
TEST(WriteDoneTest, CountsCopiesInARowUntilOk)
{
    ToolsBench bench;
    FakeToolsHost host;
    std::vector<CString> counts;
    bool bBuffersShown = false;
    CString strBuffers;
    for (int nRun = 0; nRun < 4; ++nRun) {
        DialogDriver driver;
        driver.Step([&] {
            HWND hDlg = FindThreadDialog("Writing Complete");
            ASSERT_TRUE(hDlg != NULL);
            counts.push_back(ControlText(hDlg, IDC_WRITE_DONE_COUNT).c_str());
            EXPECT_TRUE(IsEnabled(hDlg, IDC_WRITE_DONE_ANOTHER));
            // nRun is captured by reference and read while the dialog of the same pass is open.
            // Run 2 is the one that passes TRUE for the buffer line, so its visibility and text
            // are taken there.
            if (nRun == 2) {
                bBuffersShown = IsWindowVisible(GetDlgItem(hDlg, IDC_WRITE_DONE_BUFFERS)) != FALSE;
                strBuffers = ControlText(hDlg, IDC_WRITE_DONE_BUFFERS).c_str();
                Screenshot(hDlg, "write_done");
            }
            PostClick(hDlg, nRun < 2 ? IDC_WRITE_DONE_ANOTHER : IDOK);
        });
        int nResult = ShowWriteDone(host, bench.m_nRecorder, nRun == 2, NULL);
        EXPECT_EQ(nRun < 2 ? CWriteDoneDlg::IDANOTHER : IDOK, nResult);
    }
    // The count shows 1, goes to 2 and 3 after the two requests for another copy, and is back at 1
    // after the OK of run 2.
    std::vector<CString> expected = {"1", "2", "3", "1"};
    EXPECT_EQ(expected, counts);
    // OK in the last run has put the host's counter back to 0. The Escape case below leaves it at
    // 1.
    EXPECT_EQ(0u, host.m_nCopies);
    EXPECT_EQ(2, host.m_nCleanups);
    EXPECT_TRUE(bBuffersShown);
    CString strExpected;
    // The expected text is formatted from the same string resource, so a change of wording does
    // not break the test; the number in it is 0.
    strExpected.Format(LoadToolText(IDS_WRITE_DONE_BUFFERS), 0);
    EXPECT_EQ(strExpected, strBuffers);

    // Without a blank disc in the recorder there is no further copy; Escape keeps the count, and
    // the message of completion has no Cancel button.
    host.m_dwDiscState = 5;
    DialogDriver driver;
    // Both flags start as true, so the checks below fail if the step never runs.
    bool bAnotherEnabled = true, bCancelButton = true;
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Writing Complete");
        bAnotherEnabled = IsEnabled(hDlg, IDC_WRITE_DONE_ANOTHER);
        bCancelButton = ::GetDlgItem(hDlg, IDCANCEL) != NULL;
        PostClick(hDlg, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, ShowWriteDone(host, bench.m_nRecorder, FALSE, NULL));
    EXPECT_FALSE(bAnotherEnabled);
    EXPECT_FALSE(bCancelButton);
    EXPECT_EQ(1u, host.m_nCopies);
}

// The host holds the window's handle from creation until DestroyWindow, which has to set it back
// to NULL so that no stale handle is left to use.
TEST(BusyDlgTest, CentredOverItsParentAndForgottenWhenDestroyed)
{
    FakeToolsHost host;
    CWnd parent;
    // A popup at 100, 80 of 600 by 400 has its centre at 400, 280, the point expected of the busy
    // dialog below.
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP | WS_VISIBLE, 100, 80, 600, 400, NULL, 0));
    CBusyDlg* pBusy = new CBusyDlg(&host);
    ASSERT_TRUE(pBusy->Create(IDD_BUSY, &parent));
    EXPECT_EQ(pBusy->GetSafeHwnd(), host.m_hBusy);
    CRect rcBusy;
    pBusy->GetWindowRect(&rcBusy);
    // One pixel of tolerance covers the halving of odd sizes.
    EXPECT_NEAR(100 + 300, rcBusy.CenterPoint().x, 1);
    EXPECT_NEAR(80 + 200, rcBusy.CenterPoint().y, 1);
    pBusy->SetDlgItemText(IDC_BUSY_TEXT, LoadToolText(IDS_DISC_INFO_SAVING_TRACKS));
    Screenshot(pBusy->GetSafeHwnd(), "busy");
    pBusy->DestroyWindow();
    EXPECT_EQ(NULL, host.m_hBusy);
    // Destroying the window leaves the C++ object alive, so the test deletes it itself.
    delete pBusy;
    parent.DestroyWindow();
}

TEST(WarningDlgTest, VideoCdChoiceFollowsTheEngineModeAndImageChoicesExplainThemselves)
{
    // Mode 0 must preselect the second choice and return 1, mode 1 the first choice and return 0.
    // OK is pressed without touching the buttons, so the result is the preselection.
    struct {
        int nMode, nChoice;
    } cases[] = {{0, 1}, {1, 0}};
    for (const auto& c : cases) {
        DialogDriver driver;
        bool bFirst = false, bSecond = false;
        // Starts non-empty, so that an empty string afterwards can only have been read from the
        // dialog.
        CString strText = "x";
        driver.Step([&] {
            HWND hDlg = FindThreadDialog("Video CD");
            ASSERT_TRUE(hDlg != NULL);
            bFirst = IsChecked(hDlg, IDC_VIDEO_CD_WARNING_FIRST);
            bSecond = IsChecked(hDlg, IDC_VIDEO_CD_WARNING_SECOND);
            strText = ControlText(hDlg, IDC_VIDEO_CD_WARNING_TEXT).c_str();
            PostClick(hDlg, IDOK);
        });
        EXPECT_EQ(c.nChoice, AskVideoCdWarning(c.nMode, NULL));
        EXPECT_EQ(c.nChoice == 0, bFirst);
        EXPECT_EQ(c.nChoice == 1, bSecond);
        EXPECT_EQ(CString(""), strText);
    }

    // Two steps serve one dialog: the first switches between the choices and collects their texts,
    // the second takes the picture and closes with OK.
    DialogDriver driver;
    CString strFirst, strSecond;
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Disc Image");
        ASSERT_TRUE(hDlg != NULL);
        SetCheck(hDlg, IDC_IMAGE_WARNING_FIRST, false);
        SetCheck(hDlg, IDC_IMAGE_WARNING_SECOND, true);
        // The notification is sent as well as the check, because the explaining text follows the
        // WM_COMMAND. SendMessage returns after the handler has run, so the text can be read at
        // once.
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_IMAGE_WARNING_SECOND, BN_CLICKED),
                     (LPARAM)GetDlgItem(hDlg, IDC_IMAGE_WARNING_SECOND));
        strSecond = ControlText(hDlg, IDC_IMAGE_WARNING_TEXT).c_str();
        // A double click must update the text like a click does. No check is moved here, so the
        // second choice stays the checked one.
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_IMAGE_WARNING_FIRST, BN_DOUBLECLICKED),
                     (LPARAM)GetDlgItem(hDlg, IDC_IMAGE_WARNING_FIRST));
        strFirst = ControlText(hDlg, IDC_IMAGE_WARNING_TEXT).c_str();
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_IMAGE_WARNING_SECOND, BN_CLICKED),
                     (LPARAM)GetDlgItem(hDlg, IDC_IMAGE_WARNING_SECOND));
    });
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Disc Image");
        Screenshot(hDlg, "image_warning");
        PostClick(hDlg, IDOK);
    });
    // 1 stands for the second choice, the one left checked by the first step.
    EXPECT_EQ(1, AskImageWarning(NULL));
    EXPECT_EQ(LoadToolText(IDS_IMAGE_WARNING_SECOND), strSecond);
    EXPECT_EQ(LoadToolText(IDS_IMAGE_WARNING_FIRST), strFirst);
}

} // namespace
