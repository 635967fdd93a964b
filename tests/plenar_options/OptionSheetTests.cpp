// The options sheet over a scripted host: page sets and acceptance, what Cancel keeps, the
// write page's speed list and write mode, and the data page's depth check.
#include <afxwin.h>
#include <afxdlgs.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <map>

#include "DialogDriver.h"
#include "FakeOptionsHost.h"
#include "OptionSt.h"
#include "OptionsIds.h"
#include "OptionsTestSupport.h"

namespace {

// Runs the real option sheets modally while a DialogDriver plays the user. The steps have to be
// queued before RunOptionsSheet or DoModal, because that call returns only once the sheet is
// closed. A step finds the sheet by its title, reads or changes controls, and keeps what it saw in
// locals captured by reference; the last step closes the sheet. The expectations then compare
// those locals, the values stored in COptionsData and, where needed, the host's records. The
// button press is posted, not sent, so that the step can finish before the sheet closes.
void PressFinish(HWND hSheet)
{
    ::PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
}

TEST(OptionsSheetTest, CacheMaximumFollowsThePhysicalMemory)
{
    // The rows fit total memory less 32 MiB, rounded down to a multiple of 512 KiB and never below
    // 8 MiB. For 100 MiB + 700 KiB this leaves 68 MiB + 700 KiB, which becomes 68 MiB + 512 KiB;
    // for 39 MiB it leaves 7 MiB, which is raised to 8. The last row is the largest multiple of
    // 512 KiB that an int can hold.
    const ULONGLONG MiB = 1024 * 1024;
    struct {
        ULONGLONG nTotal;
        int nMax;
    } cases[] = {{32 * MiB, (int)(8 * MiB)},
                 {100 * MiB, (int)(68 * MiB)},
                 {100 * MiB + 300 * 1024, (int)(68 * MiB)},
                 {100 * MiB + 700 * 1024, (int)(68 * MiB + 512 * 1024)},
                 {39 * MiB, (int)(8 * MiB)},
                 {8192 * MiB, 0x7FF80000}};  // kept within an int
    for (const auto& c : cases)
        EXPECT_EQ(c.nMax, OptionsCacheMaximum(c.nTotal)) << c.nTotal;
}

TEST(OptionsSheetTest, SpeedTextsAndFactors)
{
    // Speeds are passed in tenths. 24 on DVD+R keeps its fraction as 2.4, while 25 on DVD-RW is
    // shown rounded up to 3. A medium kind of -1 means a CD, and only then does the last argument
    // choose between CD-R and CD-RW in these cases.
    EXPECT_EQ(CString(" X 2.4 (DVD+R)"), COptionPg2::FormatSpeed(24, 3, FALSE));
    EXPECT_EQ(CString(" X 3 (DVD-RW)"), COptionPg2::FormatSpeed(25, 1, FALSE));
    EXPECT_EQ(CString(" X 16 (DVD-R)"), COptionPg2::FormatSpeed(160, 0, FALSE));
    EXPECT_EQ(CString(" X 24 (CD-RW)"), COptionPg2::FormatSpeed(240, -1, TRUE));
    EXPECT_EQ(CString(" X 8 (CD-R)"), COptionPg2::FormatSpeed(80, -1, FALSE));
    // 6554 is also what the write page stores in nWriteSpeed when the maximum entry is selected.
    EXPECT_EQ(6554, COptionPg2::SpeedFactor(kSpeedMaximumValue));
    EXPECT_EQ(-1, COptionPg2::SpeedFactor(-10));
    // Type 2 reaches the engine as 2 only with the flag set; without it, it falls back to 1 like
    // type 0. Type 4 passes through unchanged.
    EXPECT_EQ(1, OptionsEngineCdTextType(0, FALSE));
    EXPECT_EQ(1, OptionsEngineCdTextType(2, FALSE));
    EXPECT_EQ(2, OptionsEngineCdTextType(2, TRUE));
    EXPECT_EQ(4, OptionsEngineCdTextType(4, FALSE));
}

TEST(OptionsSheetTest, WritePageWithoutMediumOffersOnlyMaximumAndAcceptsWithFinish)
{
    CFakeOptionsHost host;
    COptionsData data;
    // The host offers no speeds, so this 8 cannot be found in the list and has to be replaced by
    // the maximum, 6554.
    data.nWriteSpeed = 8;
    data.nTestWrite = 1;
    data.strHighSpeedRoot = "C:\\work";
    data.strVendor = "VIRTUAL";
    data.strProduct = "RECORDER";
    data.strRevision = "1.0";
    DialogDriver driver;
    // The starting values differ from the expected ones, so the test fails if the step never gets
    // as far as reading the controls.
    int nItems = -1;
    BOOL bListEnabled = TRUE;
    CString strRecorder, strFree, strFinish;
    BOOL bHelpShown = TRUE;
    driver.Step([&] {
        HWND hSheet = FindThreadDialog(LoadResourceText(4607));
        ASSERT_TRUE(hSheet != NULL);
        HWND hPage = CurrentSheetPage(hSheet);
        nItems = (int)::SendDlgItemMessageA(hPage, IDC_WRITE_SPEED, CB_GETCOUNT, 0, 0);
        bListEnabled = IsEnabled(hPage, IDC_WRITE_SPEED);
        strRecorder = ItemText(hPage, IDC_WRITE_RECORDER);
        strFree = ItemText(hPage, IDC_WRITE_FREE_SPACE);
        // 0x3025 is the id of the sheet's Finish button, ID_WIZFINISH, which is also the result
        // expected from RunOptionsSheet. The sheet relabels that button "OK".
        strFinish = ItemText(hSheet, 0x3025);
        bHelpShown = ::GetDlgItem(hSheet, IDHELP) != NULL && ::IsWindowVisible(::GetDlgItem(hSheet, IDHELP));
        Screenshot(hSheet, "options_write");
        PressFinish(hSheet);
    });
    EXPECT_EQ(ID_WIZFINISH, RunOptionsSheet(NULL, kOptionWritePage, data, host));
    EXPECT_EQ(1, nItems);
    EXPECT_FALSE(bListEnabled);
    EXPECT_EQ(CString("VIRTUAL    RECORDER    1.0"), strRecorder);
    EXPECT_EQ(CString("Free space: 300 MB"), strFree);
    EXPECT_EQ(CString("OK"), strFinish);
    EXPECT_FALSE(bHelpShown);
    EXPECT_EQ(6554, data.nWriteSpeed);
    // The host's default write mode capability of 6 and no registered medium lead to mode 1, disc
    // at once.
    EXPECT_EQ(1, data.nWriteMode);
    EXPECT_EQ(1, data.nTestWrite);
}

TEST(OptionsSheetTest, WritePageReplacesAnUnofferedSpeedAndMarksPlusRwWithoutTestWrite)
{
    CFakeOptionsHost host;
    // The bit number is the speed factor, so factors 4 and 8 are offered. Together with the
    // maximum entry that makes the three items expected below.
    host.speeds[0] = (1u << 4) | (1u << 8);
    // Without the test write capability for DVD+RW, the stored nTestWrite of 1 has to be cleared
    // and its box disabled.
    host.nPlusRwTest = 0;
    COptionsData data;
    data.medium.bRegistered = TRUE;
    data.medium.bDvd = TRUE;
    // Profile 26 is 0x1A, DVD+RW in the MMC profile numbering, which is why the speed text ends in
    // that name.
    data.medium.nProfile = 26;
    data.nWriteSpeed = 16;
    data.nTestWrite = 1;
    DialogDriver driver;
    int nItems = 0;
    CString strSelected;
    BOOL bTestEnabled = TRUE, bTestChecked = TRUE;
    driver.Step([&] {
        HWND hSheet = FindThreadDialog(LoadResourceText(4607));
        ASSERT_TRUE(hSheet != NULL);
        HWND hPage = CurrentSheetPage(hSheet);
        nItems = (int)::SendDlgItemMessageA(hPage, IDC_WRITE_SPEED, CB_GETCOUNT, 0, 0);
        int nSel = ComboSelection(hPage, IDC_WRITE_SPEED);
        char sz[64] = "";
        ::SendDlgItemMessageA(hPage, IDC_WRITE_SPEED, CB_GETLBTEXT, nSel, (LPARAM)sz);
        strSelected = sz;
        bTestEnabled = IsEnabled(hPage, IDC_WRITE_TEST);
        bTestChecked = IsChecked(hPage, IDC_WRITE_TEST);
        PressFinish(hSheet);
    });
    EXPECT_EQ(ID_WIZFINISH, RunOptionsSheet(NULL, kOptionWritePage, data, host));
    EXPECT_EQ(3, nItems);
    EXPECT_EQ(CString(" X 8 (DVD+RW)"), strSelected);
    EXPECT_FALSE(bTestEnabled);
    EXPECT_FALSE(bTestChecked);
    // The stored 16 was not on offer, so the page selected factor 8, and Finish stores that
    // selection even though the user changed nothing.
    EXPECT_EQ(8, data.nWriteSpeed);
    EXPECT_EQ(0, data.nTestWrite);
}

TEST(OptionsSheetTest, RestrictedOverwriteDvdRwIsAppendableAndWrittenInModeFour)
{
    CFakeOptionsHost host;
    host.nRestricted = 1;
    host.bProfileKnown = TRUE;
    // Profile 19 is 0x13, DVD-RW in restricted overwrite mode. The host and the medium data both
    // report it, so the two sources agree.
    host.nProfile = 19;
    host.speeds[0] = 1u << 2;
    COptionsData data;
    data.medium.bRegistered = TRUE;
    data.medium.bDvd = TRUE;
    data.medium.nProfile = 19;
    data.nTestWrite = 1;
    DialogDriver driver;
    // Each flag starts as the opposite of what is expected, so a step that does not run cannot
    // pass.
    BOOL bChecked = FALSE, bEnabled = TRUE, bTestEnabled = TRUE;
    driver.Step([&] {
        HWND hSheet = FindThreadDialog(LoadResourceText(4607));
        ASSERT_TRUE(hSheet != NULL);
        HWND hPage = CurrentSheetPage(hSheet);
        bChecked = IsChecked(hPage, IDC_WRITE_DVDRW_APPENDABLE);
        bEnabled = IsEnabled(hPage, IDC_WRITE_DVDRW_APPENDABLE);
        bTestEnabled = IsEnabled(hPage, IDC_WRITE_TEST);
        PressFinish(hSheet);
    });
    EXPECT_EQ(ID_WIZFINISH, RunOptionsSheet(NULL, kOptionWritePage, data, host));
    EXPECT_TRUE(bChecked);
    EXPECT_FALSE(bEnabled);
    EXPECT_FALSE(bTestEnabled);
    // The box is checked but locked, so the value comes from the state of the medium and not from
    // a choice of the user. It goes together with write mode 4 and with test writing switched off.
    EXPECT_EQ(1, data.nDvdrwAppendable);
    EXPECT_EQ(4, data.nWriteMode);
    EXPECT_EQ(1, data.nRestrictedOverwrite);
    EXPECT_EQ(0, data.nTestWrite);
}

TEST(OptionsSheetTest, WriteModeRules)
{
    // Mode 1 is disc at once and mode 0 track at once. The capability is a set of bits: 6 holds
    // bits 2 and 4, so the second row shows byte 68 winning over a recorder that could write disc
    // at once. The last two rows share capability 2 and differ only in the project type.
    struct {
        BOOL bRegistered, bDvd, bByte68;
        int nCap, nProject, nMode;
    } cases[] = {
        {TRUE, TRUE, FALSE, 6, kProjectData, 1},       // DVD: disc at once
        {TRUE, FALSE, TRUE, 6, kProjectData, 0},       // byte 68 of a CD
        {FALSE, FALSE, FALSE, 1, kProjectData, 0},     // no disc-at-once bits
        {FALSE, FALSE, FALSE, 2, kProjectCdExtra, 0},  // CD-Extra without bit 4
        {FALSE, FALSE, FALSE, 2, kProjectData, 1},
    };
    for (const auto& c : cases) {
        // Each row gets a new host and new data, because the sheet writes its result into the data
        // and a mode left by one row could hide a failure in the next.
        CFakeOptionsHost host;
        host.nWriteModeCap = c.nCap;
        COptionsData data;
        data.medium.bRegistered = c.bRegistered;
        data.medium.bDvd = c.bDvd;
        data.medium.bByte68 = c.bByte68;
        data.nProjectType = c.nProject;
        DialogDriver driver;
        driver.Step([&] { PressFinish(FindThreadDialog(LoadResourceText(4607))); });
        EXPECT_EQ(ID_WIZFINISH, RunOptionsSheet(NULL, kOptionWritePage, data, host));
        EXPECT_EQ(c.nMode, data.nWriteMode) << c.nCap << "/" << c.nProject;
    }
}

TEST(OptionsSheetTest, GeneralPageAcceptStoresTheFolderInBothRootsAndPromptsOnlyWhenTheLimitIsCleared)
{
    CFakeOptionsHost host;
    COptionsData data;
    data.nDetailOption = 1;
    data.nNoUsbLimit = 1;
    // The two roots start out different, so the test can show that the one folder field of the
    // page overwrites both.
    data.strHighSpeedRoot = "C:\\old";
    data.strWorkRoot = "D:\\second";
    // Belongs to the write page. It must come back as 12, because a sheet with only the general
    // page may not touch values it does not show.
    data.nWriteSpeed = 12;
    DialogDriver driver;
    driver.Step([&] {
        HWND hSheet = FindThreadDialog(LoadResourceText(4608));
        ASSERT_TRUE(hSheet != NULL);
        HWND hPage = CurrentSheetPage(hSheet);
        Screenshot(hSheet, "options_general");
        SetItemText(hPage, IDC_GENERAL_WORK_FOLDER, "E:\\new work");
        // The state is set before the click is posted. The page handles the click only after this
        // step has returned, which is why the opposite state is tried in a step of its own.
        SetCheck(hPage, IDC_GENERAL_NO_USB_LIMIT, false);
        PostClick(hPage, IDC_GENERAL_NO_USB_LIMIT);
    });
    driver.Step([&] {
        HWND hSheet = FindThreadDialog(LoadResourceText(4608));
        HWND hPage = CurrentSheetPage(hSheet);
        SetCheck(hPage, IDC_GENERAL_NO_USB_LIMIT, true);
        PostClick(hPage, IDC_GENERAL_NO_USB_LIMIT);
    });
    // Finish gets a third step so that the second click has been handled before the sheet closes.
    driver.Step([&] { PressFinish(FindThreadDialog(LoadResourceText(4608))); });
    EXPECT_EQ(ID_WIZFINISH, RunOptionsSheet(NULL, kOptionGeneralPage, data, host));
    EXPECT_EQ(CString("E:\\new work"), data.strHighSpeedRoot);
    EXPECT_EQ(CString("E:\\new work"), data.strWorkRoot);
    EXPECT_EQ(1, data.nNoUsbLimit);
    EXPECT_EQ(12, data.nWriteSpeed);
    // Two clicks were made, one from each state of the box, but only one of them may prompt.
    ASSERT_EQ(1u, host.prompts.size());
    EXPECT_EQ(880u, host.prompts[0]);
}

TEST(OptionsSheetTest, CacheSliderMovesInHalfMegabyteSteps)
{
    CFakeOptionsHost host;
    COptionsData data;
    // One slider position is 512 KiB, so 4 MiB opens at position 8 and is shown as "4.0 MB".
    data.nCacheSize = 4 * 1024 * 1024;
    DialogDriver driver;
    CString strAtOpen, strAfterMove;
    int nMin = -1;
    driver.Step([&] {
        HWND hSheet = FindThreadDialog(LoadResourceText(4608));
        ASSERT_TRUE(hSheet != NULL);
        HWND hPage = CurrentSheetPage(hSheet);
        HWND hSlider = ::GetDlgItem(hPage, IDC_GENERAL_CACHE_SLIDER);
        strAtOpen = ItemText(hPage, IDC_GENERAL_CACHE_TEXT);
        nMin = (int)::SendMessageA(hSlider, TBM_GETRANGEMIN, 0, 0);
        ::SendMessageA(hSlider, TBM_SETPOS, TRUE, 5);
        ::SendMessageA(hPage, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 5), (LPARAM)hSlider);
        // TBM_SETPOS moves the thumb without telling the parent window, so the text follows only
        // because of the WM_HSCROLL sent after it. Position 5 times 512 KiB gives 2.5 MB.
        strAfterMove = ItemText(hPage, IDC_GENERAL_CACHE_TEXT);
        PressFinish(hSheet);
    });
    EXPECT_EQ(ID_WIZFINISH, RunOptionsSheet(NULL, kOptionGeneralPage, data, host));
    // Position 2 is the lower end of the slider, a cache of 1 MiB.
    EXPECT_EQ(2, nMin);
    EXPECT_EQ(CString("4.0 MB"), strAtOpen);
    EXPECT_EQ(CString("2.5 MB"), strAfterMove);
    EXPECT_EQ(5 * 512 * 1024, data.nCacheSize);
}

TEST(OptionsSheetTest, CancelKeepsEveryValueModeTwoIncluded)
{
    // Mode 2 on before the sheet, and off with mode 2 chosen in the sheet: Cancel keeps each.
    for (int nMode2 : {1, 0}) {
        // Host and data are made anew for each starting value of mode 2, so the second round does
        // not inherit anything from the first.
        CFakeOptionsHost host;
        COptionsData data;
        data.nMode2 = nMode2;
        data.nUseWizard = 1;
        data.nVerifyMode = 1;
        data.nFileSystemType = kFsJoliet;
        data.nMaxDepth = 5;
        DialogDriver driver;
        driver.Step([&] {
            HWND hSheet = FindThreadDialog(LoadResourceText(4609));
            ASSERT_TRUE(hSheet != NULL);
            HWND hPage = CurrentSheetPage(hSheet);
            if (nMode2 == 1)
                Screenshot(hSheet, "options_tracks");
            // List index 1 is mode 2. In the round that starts with mode 2 off this is a real
            // change, which Cancel has to drop along with the new depth.
            SelectCombo(hPage, IDC_DATA_MODE, 1);
            SetItemText(hPage, IDC_DATA_DEPTH, "7");
            PostClick(hSheet, IDCANCEL);
        });
        // The track pages close with OK or Cancel, whereas the single write and general pages
        // close with Finish.
        EXPECT_EQ(IDCANCEL, RunOptionsSheet(NULL, kOptionTrackPages, data, host));
        EXPECT_EQ(nMode2, data.nMode2);
        EXPECT_EQ(1, data.nUseWizard);
        EXPECT_EQ(1, data.nVerifyMode);
        EXPECT_EQ(5, data.nMaxDepth);
    }
}

TEST(OptionsSheetTest, DataPageDepthCheckAndModeTwoSwitchOnTheFly)
{
    CFakeOptionsHost host;
    COptionsData data;
    // With this file system the depth may be 8 at most: the typed 12 brings up a message and the
    // field falls back to 8.
    data.nFileSystemType = kFsIsoLevel2;
    data.nDetailOption = 1;
    data.nOnTheFly = 1;
    data.nVerifyMode = 1;
    data.nMaxDepth = 4;
    DialogDriver driver;
    CString strDepth;
    // These start as the opposite of the expected values, so they prove that the second step ran.
    BOOL bOnTheFlyAfterMode2 = TRUE, bEnabledAfterMode2 = TRUE, bEnabledAfterMode1 = FALSE;
    driver.Step([&] {
        HWND hPage = CurrentSheetPage(FindThreadDialog(LoadResourceText(4609)));
        // The whole text is selected first, so the typed characters replace the stored 4;
        // otherwise they would be added to it.
        HWND hEdit = ::GetDlgItem(hPage, IDC_DATA_DEPTH);
        ::SendMessageA(hEdit, EM_SETSEL, 0, -1);
        // Typed, so that the message box opens outside the step.
        ::PostMessageA(hEdit, WM_CHAR, '1', 0);
        ::PostMessageA(hEdit, WM_CHAR, '2', 0);
    });
    // Runs after the message box has been answered, so the edit field already holds the corrected
    // depth.
    driver.Step([&] {
        HWND hPage = CurrentSheetPage(FindThreadDialog(LoadResourceText(4609)));
        strDepth = ItemText(hPage, IDC_DATA_DEPTH);
        // Choosing mode 2 clears the on-the-fly box and disables it. Going back to mode 1 enables
        // the box but does not check it again, which is why nOnTheFly ends as 0 although it began
        // as 1.
        SelectCombo(hPage, IDC_DATA_MODE, 1);
        bOnTheFlyAfterMode2 = IsChecked(hPage, IDC_DATA_ON_THE_FLY);
        bEnabledAfterMode2 = IsEnabled(hPage, IDC_DATA_ON_THE_FLY);
        SelectCombo(hPage, IDC_DATA_MODE, 0);
        bEnabledAfterMode1 = IsEnabled(hPage, IDC_DATA_ON_THE_FLY);
        PostClick(FindThreadDialog(LoadResourceText(4609)), IDOK);
    });
    EXPECT_EQ(IDOK, RunOptionsSheet(NULL, kOptionTrackPages, data, host));
    // Exactly one box may appear: the depth is corrected at the first message, and OK must not
    // complain again.
    ASSERT_EQ(1u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    EXPECT_EQ(LoadResourceText(1150), driver.m_boxes[0]);
    EXPECT_EQ(CString("8"), strDepth);
    EXPECT_EQ(8, data.nMaxDepth);
    EXPECT_FALSE(bOnTheFlyAfterMode2);
    EXPECT_FALSE(bEnabledAfterMode2);
    EXPECT_TRUE(bEnabledAfterMode1);
    EXPECT_EQ(0, data.nOnTheFly);
}

// Switches the sheet to the tab with this zero-based index and returns that page's window. The
// message is sent, so the switch is over before the window is looked up; a property sheet creates
// a page's window only when the page is first shown, so the handle cannot be fetched earlier.
HWND ActivateTab(HWND hSheet, int nPage)
{
    ::SendMessageA(hSheet, PSM_SETCURSEL, nPage, 0);
    return CurrentSheetPage(hSheet);
}

TEST(OptionsSheetTest, AudioPageNeedsACdTextFileAndTakesAnImageFileAsTypeFive)
{
    CFakeOptionsHost host;
    COptionsData data;
    data.nWriteMode = 1;
    data.nDetailOption = 1;
    data.nCdTextOn = 1;
    data.nCdTextType = 0;
    DialogDriver driver;
    // Starting values are the opposite of the expected ones. The steps below pass through three
    // stages: choose a type that needs a file, try to leave the page without one, then enter the
    // file and accept.
    BOOL bFileEnabled = FALSE, bLeftWithoutFile = TRUE, bMp3Enabled = TRUE, bCopyPermitEnabled = FALSE;
    driver.Step([&] {
        HWND hSheet = FindThreadDialog(LoadResourceText(4609));
        HWND hPage = ActivateTab(hSheet, 1);
        bMp3Enabled = IsEnabled(hPage, IDC_AUDIO_MP3_ON_THE_FLY);
        bCopyPermitEnabled = IsEnabled(hPage, IDC_TRACK_COPY_PERMIT);
        ::SendDlgItemMessageA(hPage, IDC_AUDIO_CDTEXT_TYPE, CB_SETCURSEL, 4, 0);
        // Posted: the type change shows a message box.
        ::PostMessageA(hPage, WM_COMMAND, MAKEWPARAM(IDC_AUDIO_CDTEXT_TYPE, CBN_SELCHANGE),
                       (LPARAM)::GetDlgItem(hPage, IDC_AUDIO_CDTEXT_TYPE));
    });
    // The new type has enabled the file field, which is still empty. The attempt to move to the
    // third tab is posted because the refusal opens a message box.
    driver.Step([&] {
        HWND hSheet = FindThreadDialog(LoadResourceText(4609));
        HWND hPage = CurrentSheetPage(hSheet);
        bFileEnabled = IsEnabled(hPage, IDC_AUDIO_CDTEXT_FILE);
        Screenshot(hSheet, "options_audio");
        ::PostMessageA(hSheet, PSM_SETCURSEL, 2, 0);
    });
    driver.Step([&] {
        HWND hSheet = FindThreadDialog(LoadResourceText(4609));
        HWND hPage = CurrentSheetPage(hSheet);
        // The CD-Text type list exists on the audio page, so finding it on the current page proves
        // that the sheet did not move on.
        bLeftWithoutFile = ::GetDlgItem(hPage, IDC_AUDIO_CDTEXT_TYPE) == NULL;
        // The blanks around the path must be trimmed before it is stored. The fake host recognises
        // ".cdt" as a CD-Text image, which turns the type chosen from the list into type 5.
        SetItemText(hPage, IDC_AUDIO_CDTEXT_FILE, "  C:\\texts\\disc.cdt ");
        PostClick(hSheet, IDOK);
    });
    EXPECT_EQ(IDOK, RunOptionsSheet(NULL, kOptionTrackPages, data, host));
    // The first box answers the type change, the second the attempt to leave without a file. The
    // final OK adds none.
    ASSERT_EQ(2u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    EXPECT_EQ(LoadResourceText(383), driver.m_boxes[0]);
    EXPECT_EQ(LoadResourceText(375), driver.m_boxes[1]);
    EXPECT_TRUE(bFileEnabled);
    EXPECT_FALSE(bLeftWithoutFile);
    // The details are shown, but the engine decodes no MP3 to do it on the fly.
    EXPECT_TRUE(bCopyPermitEnabled);
    EXPECT_FALSE(bMp3Enabled);
    EXPECT_EQ(5, data.nCdTextType);
    EXPECT_EQ(CString("C:\\texts\\disc.cdt"), data.strCdTextFile);
}

TEST(OptionsSheetTest, TrackImageKindSetsTheDataTrackBoxAndTrackAtOnceHidesTheSecondPause)
{
    CFakeOptionsHost host;
    COptionsData data;
    // Mode 0 is track at once, for which the second pause row of the track image page is hidden.
    data.nWriteMode = 0;
    data.nDetailOption = 1;
    // Kind 0 checks the data track box at opening although imageFlags[1] is 0, so the box follows
    // the image kind and not the stored flag.
    data.nImageKind = 0;
    data.imageFlags[1] = 0;
    DialogDriver driver;
    BOOL bDataAtOpen = FALSE, bDataAfterAudio = TRUE, bSecondPauseShown = TRUE;
    driver.Step([&] {
        HWND hSheet = FindThreadDialog(LoadResourceText(4609));
        HWND hPage = ActivateTab(hSheet, 2);
        bDataAtOpen = IsChecked(hPage, IDC_IMAGE_DATA_TRACK);
        bSecondPauseShown = ::IsWindowVisible(::GetDlgItem(hPage, IDC_TRACK_PAUSE2_MIN));
        SelectCombo(hPage, IDC_IMAGE_KIND, 1);
        ::SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(IDC_IMAGE_KIND, CBN_SELENDOK),
                       (LPARAM)::GetDlgItem(hPage, IDC_IMAGE_KIND));
        // The notification above was sent, so the page has already handled it and the box can be
        // read within the same step.
        bDataAfterAudio = IsChecked(hPage, IDC_IMAGE_DATA_TRACK);
        PostClick(hSheet, IDOK);
    });
    EXPECT_EQ(IDOK, RunOptionsSheet(NULL, kOptionTrackPages, data, host));
    EXPECT_TRUE(bDataAtOpen);
    EXPECT_FALSE(bDataAfterAudio);
    EXPECT_FALSE(bSecondPauseShown);
    EXPECT_EQ(1, data.nImageKind);
    EXPECT_EQ(0, data.imageFlags[1]);
}

// The sheet made with only its parent window shows every page as a tab, keeps the Help button,
// and takes the work folder from the general page.
TEST(OptionsSheetTest, SheetOfAllPagesShowsFiveTabsWithHelp)
{
    CFakeOptionsHost host;
    COptionsData data;
    data.strHighSpeedRoot = "C:\\old";
    // Uses the sheet object directly. Attach and Fill have to come before DoModal so that the
    // pages open with the data, and Store afterwards brings the result back; without it data would
    // keep "C:\old".
    COptionSt sheet(NULL);
    sheet.Attach(&data, &host);
    sheet.Fill(data);
    DialogDriver driver;
    int nTabs = -1;
    bool bHelp = false;
    driver.Step([&] {
        HWND hSheet = FindThreadDialog(LoadResourceText(107));
        ASSERT_TRUE(hSheet != NULL);
        HWND hTabs = (HWND)::SendMessageA(hSheet, PSM_GETTABCONTROL, 0, 0);
        nTabs = (int)::SendMessageA(hTabs, TCM_GETITEMCOUNT, 0, 0);
        HWND hHelp = ::GetDlgItem(hSheet, IDHELP);
        bHelp = hHelp != NULL && ::IsWindowVisible(hHelp);
        Screenshot(hSheet, "options_all_pages");
        // No tab is switched first, so this relies on the general page being the one shown when
        // the sheet opens.
        SetItemText(CurrentSheetPage(hSheet), IDC_GENERAL_WORK_FOLDER, "E:\\work");
        ::PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    ASSERT_EQ(IDOK, (int)sheet.DoModal());
    sheet.Store(data);
    EXPECT_EQ(5, nTabs);
    EXPECT_TRUE(bHelp);
    EXPECT_EQ(CString("E:\\work"), data.strHighSpeedRoot);
}

// The texts of the page's labels, check boxes and radio buttons that do not show whole in
// their controls, each followed by "|".
CString CutTexts(HWND hPage)
{
    CString strCut;
    HDC hDC = ::GetDC(hPage);
    // DrawText measures with the font selected in the device context, so the page's own font has
    // to be selected or the sizes would not match what the controls draw. The old font goes back
    // before the context is released.
    HGDIOBJ hOld = ::SelectObject(hDC, (HFONT)::SendMessageA(hPage, WM_GETFONT, 0, 0));
    for (HWND hChild = ::GetWindow(hPage, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        char szClass[16] = {0}, szText[256] = {0};
        ::GetClassNameA(hChild, szClass, sizeof(szClass));
        ::GetWindowTextA(hChild, szText, sizeof(szText));
        const LONG nStyle = ::GetWindowLongA(hChild, GWL_STYLE);
        CRect rc;
        ::GetClientRect(hChild, &rc);
        // Hidden controls are left out, since a text that is not shown cannot look cut.
        if (szText[0] == 0 || !(nStyle & WS_VISIBLE))
            continue;
        // The rectangle starts with the control's width and no height. With word wrapping,
        // DT_CALCRECT extends the height line by line and widens the rectangle only for a word too
        // long for the line, so both measures are compared.
        CRect rcText(0, 0, rc.Width(), 0);
        // Static types up to SS_RIGHT are the left, centred and right aligned texts; icons, frames
        // and other kinds are passed over.
        if (lstrcmpiA(szClass, "Static") == 0 && (nStyle & SS_TYPEMASK) <= SS_RIGHT) {
            ::DrawTextA(hDC, szText, -1, &rcText, DT_CALCRECT | DT_WORDBREAK);
            if (rcText.Height() > rc.Height() || rcText.Width() > rc.Width())
                strCut += CString(szText) + "|";
        } else if (lstrcmpiA(szClass, "Button") == 0 && ((nStyle & BS_TYPEMASK) == BS_AUTOCHECKBOX ||
                                                        (nStyle & BS_TYPEMASK) == BS_AUTORADIOBUTTON)) {
            ::DrawTextA(hDC, szText, -1, &rcText, DT_CALCRECT | DT_SINGLELINE);
            // A button also needs room for its mark: the width of a menu check mark plus 4 pixels
            // serves as the allowance beside the text.
            if (rcText.Width() + ::GetSystemMetrics(SM_CXMENUCHECK) + 4 > rc.Width())
                strCut += CString(szText) + "|";
        }
    }
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(hPage, hDC);
    return strCut;
}

// The statics of a page whose middle lies between two heights (page coordinates), left to
// right, each followed by "|".
CString StaticsBetween(HWND hPage, int nTop, int nBottom)
{
    // The map is ordered by the left edge, which gives the left-to-right order whatever the order
    // of the child windows. Two statics with the same left edge inside the band would leave only
    // the later one.
    std::map<LONG, CString> texts;
    for (HWND hChild = ::GetWindow(hPage, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        char szClass[16] = {0}, szText[256] = {0};
        ::GetClassNameA(hChild, szClass, sizeof(szClass));
        ::GetWindowTextA(hChild, szText, sizeof(szText));
        CRect rc;
        ::GetWindowRect(hChild, &rc);
        ::MapWindowPoints(NULL, hPage, (LPPOINT)&rc, 2);
        // The lower bound counts and the upper one does not, so a static whose middle lies on the
        // border of two adjoining bands belongs to one of them only.
        if (lstrcmpiA(szClass, "Static") == 0 && rc.CenterPoint().y >= nTop && rc.CenterPoint().y < nBottom)
            texts[rc.left] = szText;
    }
    CString strAll;
    for (const auto& t : texts)
        strAll += t.second + "|";
    return strAll;
}

// Each pause row of the data, audio and track-image pages: its label whole, the minutes,
// seconds and frames at the same places under the same unit headings and between the same
// separators; no text of the three pages is cut.
TEST(OptionsSheetTest, TrackPagesShowWholeTextsAndPauseRowsOfOneForm)
{
    CFakeOptionsHost host;
    COptionsData data;
    // Disc at once is needed here, because track at once would hide the second pause row that is
    // measured below.
    data.nWriteMode = 1;
    data.nDetailOption = 1;
    data.nCdTextOn = 1;
    DialogDriver driver;
    CString strCut[3], strUnits[3], strFirstRow[3], strSecondRow[3];
    CRect rcMinutes[3], rcFrames[3];
    driver.Step([&] {
        HWND hSheet = FindThreadDialog(LoadResourceText(4609));
        ASSERT_TRUE(hSheet != NULL);
        for (int nPage = 0; nPage < 3; ++nPage) {
            HWND hPage = ActivateTab(hSheet, nPage);
            strCut[nPage] = CutTexts(hPage);
            CRect rcEdit;
            ::GetWindowRect(::GetDlgItem(hPage, IDC_TRACK_PAUSE1_MIN), &rcEdit);
            ::MapWindowPoints(NULL, hPage, (LPPOINT)&rcEdit, 2);
            rcMinutes[nPage] = rcEdit;
            ::GetWindowRect(::GetDlgItem(hPage, IDC_TRACK_PAUSE1_FRAME), &rcFrames[nPage]);
            ::MapWindowPoints(NULL, hPage, (LPPOINT)&rcFrames[nPage], 2);
            // The unit headings are searched in a band one edit field high, directly above the
            // minutes field.
            strUnits[nPage] = StaticsBetween(hPage, rcEdit.top - rcEdit.Height(), rcEdit.top);
            strFirstRow[nPage] = StaticsBetween(hPage, rcEdit.top, rcEdit.bottom);
            // The data page, tab 0, has a single pause row, so the second row is read on the audio
            // and track image pages only.
            if (nPage > 0) {
                ::GetWindowRect(::GetDlgItem(hPage, IDC_TRACK_PAUSE2_MIN), &rcEdit);
                ::MapWindowPoints(NULL, hPage, (LPPOINT)&rcEdit, 2);
                strSecondRow[nPage] = StaticsBetween(hPage, rcEdit.top, rcEdit.bottom);
            }
            CString strShot;
            strShot.Format("plenar_track_options_%d", nPage);
            Screenshot(hSheet, strShot);
        }
        PostClick(hSheet, IDCANCEL);
    });
    RunOptionsSheet(NULL, kOptionTrackPages, data, host);
    for (int nPage = 0; nPage < 3; ++nPage) {
        EXPECT_EQ(CString(""), strCut[nPage]) << "page " << nPage;
        EXPECT_EQ(CString("min|s|frames|"), strUnits[nPage]) << "page " << nPage;
        // Window texts keep the ampersand of their access key. The data page marks the P, while
        // the pages with two pause rows mark "before" and "after" so that the rows can be told
        // apart.
        EXPECT_EQ(CString(nPage == 0 ? "&Pause before the track:|:|:|" : "Pause &before the track:|:|:|"),
                  strFirstRow[nPage]) << "page " << nPage;
        // The data page is the reference for the other two. Comparing the left edge of the minutes
        // and the right edge of the frames fixes both ends of the row.
        EXPECT_EQ(rcMinutes[0].left, rcMinutes[nPage].left) << "page " << nPage;
        EXPECT_EQ(rcFrames[0].right, rcFrames[nPage].right) << "page " << nPage;
    }
    EXPECT_EQ(CString("Pause &after the track:|:|:|"), strSecondRow[1]);
    EXPECT_EQ(strSecondRow[1], strSecondRow[2]);
}

} // namespace
