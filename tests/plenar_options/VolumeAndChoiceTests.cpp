// The volume information sheet's checks and dates, and the file-system and three-choice dialogs.
#include <afxwin.h>
#include <afxdlgs.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include "ChoiceDialogs.h"
#include "DialogDriver.h"
#include "FakeOptionsHost.h"
#include "OptionsIds.h"
#include "OptionsTestSupport.h"
#include "VolumInfoDlg.h"

namespace {

// Opens the volume sheet and the choice dialogs modally and operates them through steps queued on
// a DialogDriver before the blocking Run call. A step finds the window by its caption, changes
// controls and clicks a button; the checks on results follow once the Run function has returned.
// Message boxes that appear meanwhile are collected in m_boxes and compared with resource strings.
// The volume tests pass a raw header buffer and inspect it afterwards, the choice tests look at
// the returned code and the output values.
TEST(VolumeInfoTest, JolietNameOfSeventeenCharactersIsRefusedAndDatesGetTheZoneOffset)
{
    // Must come before the sheet runs, and _tzset makes the C runtime read the variable again.
    // JST-9 lies nine hours east, which is 36 quarter hours, the number expected behind the
    // creation date.
    _putenv("TZ=JST-9");
    _tzset();
    CFakeOptionsHost host;
    BYTE header[kIsoHeaderSize] = {};
    strcpy((char*)header + kIsoVolumeId, "OLD");
    // Fills the sixteen digits only. The zone byte after them stays 0, so the 36 found later can
    // only have been written by the sheet.
    memcpy(header + kIsoCreationDate, "2001020304050600", 16);
    DialogDriver driver;
    CString strAfterRefusal;
    driver.Step([&] {
        HWND hSheet = FindThreadDialog(LoadResourceText(3454));
        // A failing ASSERT leaves just this lambda, not the test, which then goes on.
        ASSERT_TRUE(hSheet != NULL);
        Screenshot(hSheet, "volume_info");
        // Seventeen characters, one more than is accepted; the next step types sixteen and gets
        // through.
        SetItemText(CurrentSheetPage(hSheet), IDC_VOLUME_ID, "ABCDEFGHIJKLMNOPQ");
        PostClick(hSheet, IDOK);
    });
    // The refused OK leaves the sheet open, so this step finds it again and first reads the field,
    // which must still hold the rejected text.
    driver.Step([&] {
        HWND hSheet = FindThreadDialog(LoadResourceText(3454));
        ASSERT_TRUE(hSheet != NULL);
        strAfterRefusal = ItemText(CurrentSheetPage(hSheet), IDC_VOLUME_ID);
        SetItemText(CurrentSheetPage(hSheet), IDC_VOLUME_ID, "ABCDEFGHIJKLMNOP");
        PostClick(hSheet, IDOK);
    });
    EXPECT_EQ(IDOK, RunVolumeInfoSheet(NULL, header, kFsJoliet, FALSE, host));
    ASSERT_EQ(1u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    EXPECT_EQ(LoadResourceText(336), driver.m_boxes[0]);
    EXPECT_EQ(CString("ABCDEFGHIJKLMNOPQ"), strAfterRefusal);
    EXPECT_STREQ("ABCDEFGHIJKLMNOP", (const char*)header + kIsoVolumeId);
    EXPECT_EQ(0, memcmp(header + kIsoCreationDate, "2001020304050600", 16));
    EXPECT_EQ(36, header[kIsoCreationDate + 16]);
    // A date that was empty in the buffer comes back as sixteen '0' characters, and its zone byte
    // stays 0 instead of becoming 36.
    EXPECT_EQ(0, memcmp(header + kIsoExpirationDate, "0000000000000000", 16));
    EXPECT_EQ(0, header[kIsoExpirationDate + 16]);
}

TEST(VolumeInfoTest, EmptyVolumeNameAndIsoCharactersAreRefused)
{
    struct {
        int nFs;
        const char* pszName;
        // The string id of the refusal. An empty name gives 152 under both file systems tried,
        // while the asterisk gives 182 for ISO level 1 and 252 for kFsWindows.
        UINT nMessage;
    } cases[] = {{kFsIsoLevel1, "", 152}, {kFsUdf, "", 152}, {kFsIsoLevel1, "BAD*", 182}, {kFsWindows, "BAD*", 252}};
    for (const auto& c : cases) {
        CFakeOptionsHost host;
        BYTE header[kIsoHeaderSize] = {};
        strcpy((char*)header + kIsoVolumeId, "GOOD");
        DialogDriver driver;
        driver.Step([&] {
            HWND hSheet = FindThreadDialog(LoadResourceText(3454));
            ASSERT_TRUE(hSheet != NULL);
            SetItemText(CurrentSheetPage(hSheet), IDC_VOLUME_ID, c.pszName);
            PostClick(hSheet, IDOK);
        });
        // Since the refusal keeps the sheet open, something has to close it, or RunVolumeInfoSheet
        // would not return.
        driver.Step([&] { PostClick(FindThreadDialog(LoadResourceText(3454)), IDCANCEL); });
        EXPECT_EQ(IDCANCEL, RunVolumeInfoSheet(NULL, header, c.nFs, FALSE, host));
        ASSERT_EQ(1u, driver.m_boxes.size()) << c.nFs << " " << Joined(driver.m_boxes);
        EXPECT_EQ(LoadResourceText(c.nMessage), driver.m_boxes[0]) << c.nFs << " " << c.pszName;
    }
}

TEST(VolumeInfoTest, ChosenFileNamesAreCutAndSwitchingTheAppUseSourceEmptiesIt)
{
    CFakeOptionsHost host;
    // The file name has 40 characters. The edit field shows them all, but the header keeps 37, up
    // to and including the dot.
    host.strChooseResult = "C:\\docs\\ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.TXT";
    BYTE header[kIsoHeaderSize] = {};
    strcpy((char*)header + kIsoVolumeId, "DISC");
    *(int*)(header + kIsoAppUseSource) = 1;
    // Folder and name lie in separate header fields; the page shows them joined as C:\app\USE.BIN.
    strcpy((char*)header + kIsoAppUseFolder, "C:\\app\\");
    strcpy((char*)header + kIsoAppUseName, "USE.BIN");
    strcpy((char*)header + kIsoAppUseText, "OLD TEXT");
    DialogDriver driver;
    CString strCopyright, strAppUseAtOpen, strAppUseAfter;
    BOOL bBrowseAfter = TRUE;
    driver.Step([&] {
        HWND hSheet = FindThreadDialog(LoadResourceText(3454));
        ASSERT_TRUE(hSheet != NULL);
        ::SendMessageA(hSheet, PSM_SETCURSEL, 2, 0);
        HWND hPage = CurrentSheetPage(hSheet);
        ::SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(IDC_VOLUME_COPYRIGHT_BROWSE, BN_CLICKED),
                       (LPARAM)::GetDlgItem(hPage, IDC_VOLUME_COPYRIGHT_BROWSE));
        strCopyright = ItemText(hPage, IDC_VOLUME_COPYRIGHT);
        ::SendMessageA(hSheet, PSM_SETCURSEL, 4, 0);
        // Each page is a window of its own, so the handle has to be fetched again after the page
        // changes.
        hPage = CurrentSheetPage(hSheet);
        strAppUseAtOpen = ItemText(hPage, IDC_VOLUME_APPUSE);
        // The buttons are set one by one and the click is then sent as WM_COMMAND. SendMessage
        // returns after the page has handled it, so the text and the browse button can be read
        // straight away.
        SetCheck(hPage, IDC_VOLUME_APPUSE_FILE_SOURCE, false);
        SetCheck(hPage, IDC_VOLUME_APPUSE_TEXT_SOURCE, true);
        ::SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(IDC_VOLUME_APPUSE_TEXT_SOURCE, BN_CLICKED),
                       (LPARAM)::GetDlgItem(hPage, IDC_VOLUME_APPUSE_TEXT_SOURCE));
        strAppUseAfter = ItemText(hPage, IDC_VOLUME_APPUSE);
        bBrowseAfter = IsEnabled(hPage, IDC_VOLUME_APPUSE_BROWSE);
        PostClick(hSheet, IDCANCEL);
    });
    // The sheet is cancelled, yet the header holds the cut file name and the emptied
    // application-use fields: Cancel does not bring the old contents back.
    EXPECT_EQ(IDCANCEL, RunVolumeInfoSheet(NULL, header, kFsJoliet, FALSE, host));
    EXPECT_EQ(CString("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.TXT"), strCopyright);
    EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.", (const char*)header + kIsoCopyright);
    EXPECT_EQ(CString("C:\\app\\USE.BIN"), strAppUseAtOpen);
    EXPECT_EQ(CString(""), strAppUseAfter);
    EXPECT_FALSE(bBrowseAfter);
    // Going from the file to the text source turns 1 into 0 and empties folder, name and text
    // alike, the previous "OLD TEXT" included.
    EXPECT_EQ(0, *(int*)(header + kIsoAppUseSource));
    EXPECT_EQ(0, header[kIsoAppUseFolder]);
    EXPECT_EQ(0, header[kIsoAppUseName]);
    EXPECT_EQ(0, header[kIsoAppUseText]);
}

TEST(ChoiceDialogTest, NamingDialogOffersOnlyUdfForDvdAndRefusesJolietOnAWrittenCd)
{
    CChoiceMedium dvd;
    dvd.bRegistered = TRUE;
    dvd.bDvd = TRUE;
    DialogDriver driver;
    // Both start as the opposite of what is expected, so a step that does not run cannot pass
    // unnoticed.
    BOOL bIsoEnabled = TRUE, bUdfEnabled = FALSE;
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("File System");
        ASSERT_TRUE(hDlg != NULL);
        bIsoEnabled = IsEnabled(hDlg, IDC_NAMING_ISO1);
        bUdfEnabled = IsEnabled(hDlg, IDC_NAMING_UDF);
        PostClick(hDlg, IDCANCEL);
    });
    int nType = kFsUdf, nOption = 0;
    EXPECT_EQ(IDCANCEL, RunNamingDialog(NULL, dvd, nType, nOption));
    EXPECT_FALSE(bIsoEnabled);
    EXPECT_TRUE(bUdfEnabled);

    CChoiceMedium cd;
    cd.bRegistered = TRUE;
    // This status together with data content is what makes the dialog refuse Joliet.
    cd.nDiscStatus = 3;
    cd.bDataContent = TRUE;
    DialogDriver driver2;
    BOOL bIsoKept = FALSE;
    driver2.Step([&] {
        HWND hDlg = FindThreadDialog("File System");
        ASSERT_TRUE(hDlg != NULL);
        Screenshot(hDlg, "naming");
        SetCheck(hDlg, IDC_NAMING_ISO2, false);
        SetCheck(hDlg, IDC_NAMING_JOLIET, true);
        PostClick(hDlg, IDC_NAMING_JOLIET);
    });
    // After the refusal the choice must be back on ISO level 2. Windows NT 3.5 is then picked
    // without a further box, and the last step confirms it.
    driver2.Step([&] {
        HWND hDlg = FindThreadDialog("File System");
        bIsoKept = IsChecked(hDlg, IDC_NAMING_ISO2) && !IsChecked(hDlg, IDC_NAMING_JOLIET);
        PostClick(hDlg, IDC_NAMING_NT35);
    });
    driver2.Step([&] { PostClick(FindThreadDialog("File System"), IDOK); });
    // Read as the initial choice and overwritten on OK: it goes in as kFsIsoLevel2 and comes out
    // as kFsWinNt35.
    nType = kFsIsoLevel2;
    EXPECT_EQ(IDOK, RunNamingDialog(NULL, cd, nType, nOption));
    ASSERT_EQ(1u, driver2.m_boxes.size()) << Joined(driver2.m_boxes);
    EXPECT_EQ(LoadResourceText(247), driver2.m_boxes[0]);
    EXPECT_TRUE(bIsoKept);
    EXPECT_EQ(kFsWinNt35, nType);
}

TEST(ChoiceDialogTest, NewProjectFallsBackToDataAndTaskChoiceReturnsTheFirstChoice)
{
    DialogDriver driver;
    BOOL bCdExtraEnabled = TRUE;
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("New Project");
        ASSERT_TRUE(hDlg != NULL);
        bCdExtraEnabled = IsEnabled(hDlg, IDC_PROJECT_CD_EXTRA);
        PostClick(hDlg, IDOK);
    });
    // Asks for CD Extra, which is disabled for this default medium; confirming without a click
    // must therefore yield kProjectData.
    int nProject = kProjectCdExtra;
    EXPECT_EQ(IDOK, RunNewProjectDialog(NULL, CChoiceMedium(), 2, nProject));
    EXPECT_FALSE(bCdExtraEnabled);
    EXPECT_EQ(kProjectData, nProject);

    DialogDriver driver2;
    CString strSecond;
    driver2.Step([&] {
        HWND hDlg = FindThreadDialog(LoadResourceText(4604));
        ASSERT_TRUE(hDlg != NULL);
        strSecond = ItemText(hDlg, IDC_TASK_CHOICE2);
        PostClick(hDlg, IDC_TASK_OK);
    });
    // Starts at 0, so the 1 must come from the dialog, where the first choice was left as it
    // stood.
    int nChoice = 0;
    EXPECT_EQ(IDOK, RunTaskChoiceDialog(NULL, 1, nChoice));
    EXPECT_EQ(1, nChoice);
    EXPECT_EQ(LoadResourceText(4626), strSecond);
}

} // namespace
