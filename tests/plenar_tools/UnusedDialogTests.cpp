// The dialogs and records that no command of the disc writer opens: the text list's limit, the
// three answers of the three-way question, the copy counter and OK text of the copy-complete
// dialog, the file property page over a folder, the track title choice and the partition map.
#include <afxwin.h>
#include <afxdlgs.h>
#include <gtest/gtest.h>

#include <string.h>

#include "CopyDoneDlg.h"
#include "DialogDriver.h"
#include "DrivePartitionMap.h"
#include "NewlineEscapes.h"
#include "ShellFilePropPage.h"
#include "TextListDlg.h"
#include "ThreeWayDlg.h"
#include "ToolsBench.h"
#include "TrackTextEntry.h"
#include "UnusedDialogsIds.h"

namespace {

// LB_GETTEXT is given no buffer size, so the 300 bytes must hold the longest entry; the list cuts
// its texts to 259 characters. The buffer starts empty, so a failed request gives an empty string.
CString ListText(HWND hDlg, int nId, int nIndex)
{
    char szText[300] = "";
    SendDlgItemMessageA(hDlg, nId, LB_GETTEXT, nIndex, (LPARAM)szText);
    return szText;
}

} // namespace

TEST(TextListDlgTest, KeepsNinetyNineTextsInOrderAndRefusesMore)
{
    CTextListDlg dlg;
    for (int i = 1; i <= 99; ++i) {
        CString text;
        text.Format("Text %d", i);
        // AddText returns the new count, which is why the loop starts at 1. Indexes start at 0, so
        // "Text 99" is found at 98.
        ASSERT_EQ(i, dlg.AddText(text));
    }
    // A refused text gives -1 and leaves the count at 99.
    EXPECT_EQ(-1, dlg.AddText("One too many"));
    EXPECT_EQ(99, dlg.GetCount());
    EXPECT_EQ(CString("Text 99"), dlg.GetText(98));

    CTextListDlg longText;
    EXPECT_EQ(1, longText.AddText(CString('x', 400)));
    EXPECT_EQ(259, longText.GetText(0).GetLength());

    int nShown = 0;
    CString strFirst, strLast;
    DialogDriver driver;
    // The step is registered before DoModal because that call does not return until the dialog has
    // ended. The click on OK at the end of the step closes it, and the captured values are
    // compared afterwards.
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("List");
        ASSERT_TRUE(hDlg != NULL);
        nShown = (int)SendDlgItemMessageA(hDlg, IDC_TEXT_LIST, LB_GETCOUNT, 0, 0);
        strFirst = ListText(hDlg, IDC_TEXT_LIST, 0);
        strLast = ListText(hDlg, IDC_TEXT_LIST, 98);
        PostClick(hDlg, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(99, nShown);
    EXPECT_EQ(CString("Text 1"), strFirst);
    EXPECT_EQ(CString("Text 99"), strLast);
}

TEST(ThreeWayDlgTest, EachButtonGivesItsResult)
{
    // The first two buttons both end the dialog with IDOK, so DoModal's value cannot tell them
    // apart. A caller has to read m_nResult, which is 1, 0 or -1.
    const struct {
        int nButton;
        int nEnd;
        int nResult;
    } cases[] = {{IDOK, IDOK, 1}, {IDC_THREE_WAY_OTHER, IDOK, 0}, {IDCANCEL, IDCANCEL, -1}};
    for (const auto& c : cases) {
        CThreeWayDlg dlg("Replace the file on the disc?");
        CString strShown;
        DialogDriver driver;
        driver.Step([&] {
            HWND hDlg = FindThreadDialog("Confirm");
            ASSERT_TRUE(hDlg != NULL);
            strShown = ControlText(hDlg, IDC_THREE_WAY_TEXT).c_str();
            PostClick(hDlg, c.nButton);
        });
        EXPECT_EQ(c.nEnd, dlg.DoModal()) << c.nButton;
        EXPECT_EQ(c.nResult, dlg.m_nResult) << c.nButton;
        EXPECT_EQ(CString("Replace the file on the disc?"), strShown);
    }
}

TEST(CopyDoneDlgTest, CountsCopiesAndOffersAnotherOnlyForABlankDisc)
{
    FakeToolsHost host;
    // The dialog counts the copy just finished: 2 in the host is shown as 3.
    host.m_nCopies = 2;
    host.m_dwDiscState = 2;
    CString strCount, strOkBefore, strOkChecked, strOkUnchecked;
    bool bEnabled = false;
    {
        CCopyDoneDlg dlg(&host);
        DialogDriver driver;
        driver.Step([&] {
            HWND hDlg = FindThreadDialog("Copy Complete");
            ASSERT_TRUE(hDlg != NULL);
            strCount = ControlText(hDlg, IDC_COPY_DONE_COUNT).c_str();
            bEnabled = IsEnabled(hDlg, IDC_COPY_DONE_AGAIN);
            strOkBefore = ControlText(hDlg, IDOK).c_str();
            SetCheck(hDlg, IDC_COPY_DONE_AGAIN, true);
            // A click notification follows the changed mark. SendMessageA returns after the dialog
            // has handled it, so the OK text read next is already the updated one.
            SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_COPY_DONE_AGAIN, BN_CLICKED), 0);
            strOkChecked = ControlText(hDlg, IDOK).c_str();
            SetCheck(hDlg, IDC_COPY_DONE_AGAIN, false);
            SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_COPY_DONE_AGAIN, BN_CLICKED), 0);
            strOkUnchecked = ControlText(hDlg, IDOK).c_str();
            // This step sends no notification after setting the mark, and the OK text was last
            // seen as "OK". The box must still lead to IDAGAIN when OK is pressed.
            SetCheck(hDlg, IDC_COPY_DONE_AGAIN, true);
            PostClick(hDlg, IDOK);
        });
        EXPECT_EQ(CCopyDoneDlg::IDAGAIN, dlg.DoModal());
    }
    EXPECT_EQ(CString("3"), strCount);
    EXPECT_TRUE(bEnabled);
    EXPECT_EQ(CString("OK"), strOkBefore);
    EXPECT_EQ(CString("&Next Copy"), strOkChecked);
    EXPECT_EQ(CString("OK"), strOkUnchecked);
    // Choosing another copy leaves the host's count at 0, whereas the cancelled dialog below
    // starts from 0 and leaves 1.
    EXPECT_EQ(0u, host.m_nCopies);

    // A disc that is not blank: no further copy; Cancel keeps the count.
    host.m_nCopies = 0;
    host.m_dwDiscState = 1;
    CCopyDoneDlg dlg(&host);
    DialogDriver driver;
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Copy Complete");
        ASSERT_TRUE(hDlg != NULL);
        bEnabled = IsEnabled(hDlg, IDC_COPY_DONE_AGAIN);
        PostClick(hDlg, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_FALSE(bEnabled);
    EXPECT_EQ(1u, host.m_nCopies);
}

TEST(ShellFilePropPageTest, SizeTextsFollowTheirThresholds)
{
    // Exactly 1048576 bytes is still given in KB, and exactly 1073741824 still in MB with a
    // decimal. The last case is just under 5121 MB and shows 5120, so large sizes are truncated
    // and not rounded. The byte count in brackets is exact throughout.
    const struct {
        ULONGLONG nBytes;
        const char* pszText;
    } cases[] = {
        {0, "0.0KB (0 bytes)"},
        {1536, "1.5KB (1536 bytes)"},
        {1048576, "1024.0KB (1048576 bytes)"},
        {1048577 + 104857, "1.1MB (1153434 bytes)"},
        {1073741824ull, "1024.0MB (1073741824 bytes)"},
        {5368709120ull + 1048575, "5120MB (5369757695 bytes)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.pszText), CShellFilePropPage::FormatSizeText(c.nBytes)) << c.nBytes;
}

TEST(ShellFilePropPageTest, CountsAFolderAndShowsAttributesOnly)
{
    ToolsBench bench;
    std::string folder = bench.TempFile("PropFolder");
    // The folder is not removed at the end. A later run finds it there, and CREATE_ALWAYS rewrites
    // the files with the same sizes, so the expected counts still hold.
    CreateDirectoryA(folder.c_str(), NULL);
    CreateDirectoryA((folder + "\\Sub").c_str(), NULL);
    // The sizes add up to 3072 bytes, shown as 3.0KB. The 72 bytes lie in Sub, so the total is
    // right only if subfolders are walked. Sub is the one folder counted; the top folder itself is
    // not.
    const struct {
        const char* pszName;
        int nBytes;
    } files[] = {{"\\a.txt", 1000}, {"\\b.txt", 2000}, {"\\Sub\\c.txt", 72}};
    for (const auto& f : files) {
        HANDLE h = CreateFileA((folder + f.pszName).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        std::string data(f.nBytes, 'x');
        DWORD written = 0;
        WriteFile(h, data.data(), (DWORD)data.size(), &written, NULL);
        CloseHandle(h);
    }
    SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
    // Read back instead of assumed, because the expected state of the read-only box is taken from
    // what was really stored.
    DWORD dwStored = GetFileAttributesA(folder.c_str());

    // AddPage keeps a pointer to the page, so the page must live as long as the sheet. Declared
    // first, it is destroyed last.
    CShellFilePropPage page;
    page.SetItem("PropFolder", folder.c_str(), "File Folder");
    CPropertySheet sheet("Folder Properties");
    sheet.AddPage(&page);
    CString strName, strType, strSize, strContents;
    // bHidden starts as true, so the final check fails if the step that reads the boxes did not
    // run.
    bool bReadOnly = false, bReadOnlyAfterClick = false, bHidden = true;
    DialogDriver driver;
    // Two empty steps come first, so the page is read on the driver's third step.
    driver.Step([] {});
    driver.Step([] {});
    driver.Step([&] {
        HWND hSheet = FindThreadDialog("Folder Properties");
        ASSERT_TRUE(hSheet != NULL);
        HWND hPage = page.GetSafeHwnd();
        strName = ControlText(hPage, IDC_FILE_PROP_NAME).c_str();
        strType = ControlText(hPage, IDC_FILE_PROP_TYPE).c_str();
        strSize = ControlText(hPage, IDC_FILE_PROP_SIZE).c_str();
        strContents = ControlText(hPage, IDC_FILE_PROP_CONTENTS).c_str();
        bReadOnly = IsChecked(hPage, IDC_FILE_PROP_READ_ONLY);
        bHidden = IsChecked(hPage, IDC_FILE_PROP_HIDDEN);
        // A click on a box puts the stored state back.
        SendMessageA(GetDlgItem(hPage, IDC_FILE_PROP_READ_ONLY), BM_CLICK, 0, 0);
        bReadOnlyAfterClick = IsChecked(hPage, IDC_FILE_PROP_READ_ONLY);
        Screenshot(hSheet, "plenar_file_properties");
        PostMessageA(hSheet, WM_COMMAND, IDCANCEL, 0);
    });
    sheet.DoModal();
    // Takes read-only off again before the comparisons, so the folder is left as an ordinary one
    // whatever they find.
    SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(CString("PropFolder"), strName);
    EXPECT_EQ(CString("File Folder"), strType);
    EXPECT_EQ(CString("3.0KB (3072 bytes)"), strSize);
    EXPECT_EQ(CString("3 files, 1 folders"), strContents);
    // The boxes show what the system keeps (the host may not keep read-only on a folder).
    EXPECT_EQ((dwStored & FILE_ATTRIBUTE_READONLY) != 0, bReadOnly);
    EXPECT_EQ(bReadOnly, bReadOnlyAfterClick);
    EXPECT_FALSE(bHidden);
}

TEST(TrackTextEntryTest, TitleChoiceFollowsTheFlags)
{
    // kSingleByteTitle selects text 0, and without it text 2 is used. If the selected text is
    // empty, GetTitle fails unless kTitleFallback allows the other one. With both empty it fails
    // even then.
    const struct {
        const char* pszSingle;
        const char* pszDouble;
        uint32_t dwFlags;
        BOOL bFound;
        const char* pszTitle;
    } cases[] = {
        {"Single", "Double", CTrackTextEntry::kSingleByteTitle, TRUE, "Single"},
        {"Single", "Double", 0, TRUE, "Double"},
        {"", "Double", CTrackTextEntry::kSingleByteTitle, FALSE, ""},
        {"", "Double", CTrackTextEntry::kSingleByteTitle | CTrackTextEntry::kTitleFallback, TRUE, "Double"},
        {"Single", "", CTrackTextEntry::kTitleFallback, TRUE, "Single"},
        {"Single", "", 0, FALSE, ""},
        {"", "", CTrackTextEntry::kTitleFallback, FALSE, ""},
    };
    for (const auto& c : cases) {
        CTrackTextEntry entry;
        entry.SetText(0, c.pszSingle);
        // Filled so that a title taken from the wrong position would show up as "Performer".
        entry.SetText(1, "Performer");
        entry.SetText(2, c.pszDouble);
        entry.m_dwFlags = c.dwFlags;
        // On failure the caller's string must be left as it was, and this value makes any change
        // visible.
        CString strTitle = "unchanged";
        EXPECT_EQ(c.bFound, entry.GetTitle(strTitle)) << c.pszSingle << "/" << c.pszDouble << " " << c.dwFlags;
        EXPECT_EQ(CString(c.bFound ? c.pszTitle : "unchanged"), strTitle);
    }

    // A title that fills its whole 161 bytes without a zero stays inside its text.
    CTrackTextEntry full;
    memset(full.m_cdText, 'T', CTrackTextEntry::kTextSize);
    // The text that follows directly is filled with another letter, so reading past the end of the
    // title would bring P into the result.
    memset(full.m_cdText + CTrackTextEntry::kTextSize, 'P', CTrackTextEntry::kTextSize);
    full.m_dwFlags = CTrackTextEntry::kSingleByteTitle;
    CString strTitle;
    ASSERT_TRUE(full.GetTitle(strTitle));
    EXPECT_EQ(CString('T', CTrackTextEntry::kTextSize), strTitle);
}

namespace {

// Number of CountedEntry objects now alive; it must be back at 0 once the list has gone.
int g_nLiveEntries = 0;

// The count falls only when the destructor runs, so a record that is merely dropped from the list
// and not deleted still counts.
class CountedEntry : public CTrackTextEntry
{
public:
    CountedEntry() { ++g_nLiveEntries; }
    ~CountedEntry() { --g_nLiveEntries; }
};

} // namespace

TEST(TrackTextEntryTest, ListDeletesItsRecords)
{
    {
        CTrackTextEntryList list;
        for (int i = 0; i < 3; ++i)
            list.Add(new CountedEntry);
        EXPECT_EQ(3, g_nLiveEntries);
        list.RemoveAll();
        EXPECT_EQ(0, g_nLiveEntries);
        EXPECT_EQ(0, list.GetCount());
        // These two are not removed by hand. The end of the block destroys the list, which owns
        // its records and must delete them itself. That is why they are created with new.
        list.Add(new CountedEntry);
        list.Add(new CountedEntry);
    }
    EXPECT_EQ(0, g_nLiveEntries);
}

TEST(DrivePartitionMapTest, DosDeviceNamesGiveSingleDigitNumbers)
{
    // Each number is a single digit, and the partition is given by the last character: Partition12
    // yields 2. A name that ends without a digit, or has a letter in place of the disk number, is
    // refused.
    const struct {
        const char* pszName;
        BOOL bOk;
        uint32_t nDisk;
        uint32_t nPartition;
    } cases[] = {
        {"\\Device\\Harddisk0\\Partition1", TRUE, 0, 1},
        {"\\Device\\Harddisk3\\Partition7", TRUE, 3, 7},
        {"\\Device\\Harddisk1\\Partition12", TRUE, 1, 2},
        {"\\Device\\HarddiskVolume1", FALSE, 0, 0},
        {"\\Device\\CdRom0", FALSE, 0, 0},
        {"\\Device\\Harddisk0\\Partition", FALSE, 0, 0},
        {"\\Device\\HarddiskX\\Partition1", FALSE, 0, 0},
        {"", FALSE, 0, 0},
    };
    for (const auto& c : cases) {
        // The outputs are compared only after success; on failure the test makes no demand on
        // them.
        uint32_t nDisk = 99, nPartition = 99;
        EXPECT_EQ(c.bOk, CDrivePartitionMap::ParseDosDeviceName(c.pszName, nDisk, nPartition)) << c.pszName;
        if (c.bOk) {
            EXPECT_EQ(c.nDisk, nDisk) << c.pszName;
            EXPECT_EQ(c.nPartition, nPartition) << c.pszName;
        }
    }
}

TEST(DrivePartitionMapTest, RenumbersEachDisksPartitionsByOffset)
{
    DrivePartitionEntry map[CDrivePartitionMap::kMapEntries] = {};
    // Entries are indexed by drive letter, with A at 1, so C is 3. The disk number is stored plus
    // one: disk 0 becomes 1 and differs from the zeroed entries of unused letters.
    auto set = [&](int nLetter, uint32_t nDisk, uint32_t nPartition, uint32_t nOffset, uint32_t nType) {
        map[nLetter] = {(uint32_t)CDrivePartitionMap::IsUsableType(nType), nDisk + 1, nPartition, nOffset, 0, nType};
    };
    set(3, 0, 3, 1000, 7);  // C: first on disk 0 but numbered 3
    set(4, 0, 1, 9000, 7);  // D:
    set(5, 0, 2, 5000, 11); // E:
    set(6, 1, 2, 100, 7);   // F: alone on disk 1
    set(7, 0, 9, 200, 0x83); // G: not usable: keeps its number
    // On disk 0 the offsets 1000, 5000 and 9000 give C, E and D the numbers 1, 2 and 3. G has the
    // lowest offset, 200, but its type is not usable, so it neither takes number 1 nor shifts the
    // others.
    CDrivePartitionMap::RenumberPartitions(map);
    EXPECT_EQ(1u, map[3].nPartition);
    EXPECT_EQ(2u, map[5].nPartition);
    EXPECT_EQ(3u, map[4].nPartition);
    // F is the sole partition on its disk and keeps number 2; it is not renumbered to 1.
    EXPECT_EQ(2u, map[6].nPartition);
    EXPECT_EQ(9u, map[7].nPartition);
}

TEST(DrivePartitionMapTest, ThisMachinesDrivesGiveNoEntryForANonFixedDrive)
{
    for (uint32_t nMode : {0u, 1u}) {
        DrivePartitionEntry map[CDrivePartitionMap::kMapEntries];
        // Filled with a non-zero pattern, so a zero entry afterwards proves that BuildMap cleared
        // it.
        memset(map, 0xCC, sizeof(map));
        CDrivePartitionMap probe(nMode);
        probe.BuildMap(map);
        DrivePartitionEntry zero = {};
        // Entry 0 belongs to no drive letter and has to stay zero in both modes.
        EXPECT_EQ(0, memcmp(&map[0], &zero, sizeof(zero)));
        for (int i = 0; i < 26; ++i) {
            char szRoot[] = "?:\\";
            szRoot[0] = (char)('A' + i);
            // Fixed drives are skipped because their entries depend on the machine running the
            // test.
            if (GetDriveTypeA(szRoot) != DRIVE_FIXED) {
                EXPECT_EQ(0, memcmp(&map[i + 1], &zero, sizeof(zero))) << szRoot << " mode " << nMode;
            }
        }
    }
}

TEST(DrivePartitionMapTest, TypeLabelsAreNineBytesExceptTheUnknown)
{
    // Shorter names are padded with spaces: "FAT32" is followed by four to reach nine.
    for (uint32_t nType : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 11u, 12u, 14u, 15u, 65u, 66u, 99u, 192u})
        EXPECT_EQ(9u, strlen(PartitionTypeName(nType))) << nType;
    EXPECT_STREQ("IFS(NTFS)", PartitionTypeName(7));
    EXPECT_STREQ("FAT32    ", PartitionTypeName(11));
    EXPECT_EQ(6u, strlen(PartitionTypeName(0x83)));
    // The label for type 0 starts with the same six characters as the unknown label and differs by
    // its padding to nine.
    EXPECT_EQ(0, strncmp(PartitionTypeName(0), PartitionTypeName(0x83), 6));
}

TEST(NewlineEscapes, EachBackslashNBecomesALineFeed)
{
    // In these literals \\n is a backslash and the letter n, two characters that become one. A
    // backslash does not protect the next one: of two before an n, the first stays and the second
    // is used up. A trailing backslash and a capital N are left alone.
    struct {
        const char* pszText;
        const char* pszExpanded;
    } const kCases[] = {
        {"", ""},
        {"one line", "one line"},
        {"first\\nsecond", "first\nsecond"},
        {"\\n\\n", "\n\n"},
        {"end\\", "end\\"},
        {"dir\\file\\\\n", "dir\\file\\\n"},
        {"\\N stays", "\\N stays"},
    };
    for (const auto& c : kCases) {
        CString text(c.pszText);
        ExpandNewlineEscapes(text);
        EXPECT_EQ(CString(c.pszExpanded), text) << c.pszText;
    }
    // Longer texts are expanded whole, not cut.
    CString longText;
    // 200 times four characters make 800. Each group loses one, which leaves 600, and Replace
    // returns how many line feeds it removed.
    for (int i = 0; i < 200; ++i)
        longText += "ab\\n";
    ExpandNewlineEscapes(longText);
    EXPECT_EQ(600, longText.GetLength());
    EXPECT_EQ(200, longText.Replace("\n", ""));
}

