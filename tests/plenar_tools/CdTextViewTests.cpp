// CD-TEXT viewer of the disc copy over a virtual CD whose cue sheet carries CD-TEXT: album and
// track texts listed from the engine's text file; language blocks; damaged files; no disc.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CdTextViewDlg.h"
#include "CopyIds.h"
#include "DialogDriver.h"
#include "EngineCallbacks.h"
#include "OvRecording.h"
#include "OvSettings.h"
#include "RecordingTestSupport.h"
#include "ToolsBench.h"

namespace {

// The helper hides the Win32 function of the same name, which is why the call inside needs the ::
// prefix. CREATE_ALWAYS replaces an earlier file, and the text is written byte for byte, so line
// ends are as given.
void WriteFile(const std::string& path, const std::string& text)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    ::WriteFile(h, text.data(), (DWORD)text.size(), &written, NULL);
    CloseHandle(h);
}

CString Cell(HWND hList, int row, int column)
{
    char text[300] = {0};
    LVITEMA item;
    memset(&item, 0, sizeof(item));
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessage(hList, LVM_GETITEMTEXTA, row, (LPARAM)&item);
    return text;
}

// For a column that does not exist the zeroed buffer stays as it is and the result is empty. The
// test without a disc counts columns that way.
CString Header(HWND hList, int column)
{
    char text[200] = {0};
    LVCOLUMNA col;
    memset(&col, 0, sizeof(col));
    col.mask = LVCF_TEXT;
    col.pszText = text;
    col.cchTextMax = sizeof(text);
    SendMessage(hList, LVM_GETCOLUMNA, column, (LPARAM)&col);
    return text;
}

// The message hook is a plain function without a context pointer, so the texts are kept in a
// global that SetUp empties for each test.
std::vector<std::string> g_engineBoxes;

int RecordBox(const char* pszText, UINT)
{
    g_engineBoxes.push_back(pszText);
    return IDOK;
}

class CdTextViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Track 2 starts at 300 + 150 = 450 and ends at 450 + 350 = 800, the length of the
        // session. The cue sheet below must say the same: 00:06:00 is 6 * 75 = 450 sectors.
        m_bench.LoadCdMedium("Kind=CD-R\r\nState=Closed\r\nSessions=1\r\n[Session1]\r\nStart=0\r\nLength=800\r\n"
                             "Complete=1\r\nTracks=2\r\nTrack1=0 0 300 0 0 -\r\nTrack2=0 450 350 150 0 -\r\n");
        WriteFile(m_bench.CdFolder() + "\\Disc.bin", std::string(800 * 2352, '\x11'));
        WriteFile(m_bench.CdFolder() + "\\Disc.cue",
                  "PERFORMER \"Viewer Band\"\r\nTITLE \"Viewer Album\"\r\nFILE \"Disc.bin\" BINARY\r\n"
                  "  TRACK 01 AUDIO\r\n    TITLE \"Opening\"\r\n    PERFORMER \"Singer A\"\r\n    INDEX 01 00:00:00\r\n"
                  "  TRACK 02 AUDIO\r\n    TITLE \"Closing\"\r\n    PERFORMER \"Singer B\"\r\n    INDEX 01 00:06:00\r\n");
        // The high-speed root is where the engine's text files go in these tests. It is set before
        // a viewer opens, and TearDown deletes the files first because a folder must be empty to
        // be removed.
        m_root = m_bench.m_engineFolder + "hsroot";
        CreateDirectoryA(m_root.c_str(), NULL);
        DiscMgrSetHighSpeedRoot(m_root.c_str());
        RegisterEngineCallbacks(m_frame.Handle());
        g_engineBoxes.clear();
        SetEngineMessageBox(RecordBox);
    }
    void TearDown() override
    {
        SetEngineMessageBox(NULL);
        RegisterEngineCallbacks(NULL);
        DeleteFileA((m_root + "\\cdtext.txt").c_str());
        DeleteFileA((m_root + "\\test.txt").c_str());
        RemoveDirectoryA(m_root.c_str());
    }

    // Runs the viewer on the CD drive; the step sees the loaded dialog.
    INT_PTR RunViewer(DialogDriver& driver, std::function<void(CCdTextViewDlg&, HWND)> step, BOOL bJapanese = FALSE)
    {
        // The copy source is started before the viewer and ended after the modal call, since the
        // viewer holds its pointer in between. It is expected to start with an empty tray too.
        void* pSource = OvCopyStartSrc(m_bench.m_nRecorder, 1, 0, 0, 0, 0);
        EXPECT_TRUE(pSource != NULL);
        // The viewer holds pointers to these two locals, so a step that wants the generated file's
        // name has to copy it before RunViewer returns.
        CString strFile, strGenerated;
        CCdTextViewDlg viewer;
        viewer.m_nCdTextCopy = 1;
        viewer.m_nCdTextOptions = 3;
        viewer.m_pCdTextFile = &strFile;
        viewer.m_pCopySource = pSource;
        viewer.m_nSourceRecorder = m_bench.m_nRecorder;
        viewer.m_pGeneratedFile = &strGenerated;
        viewer.m_bJapanese = bJapanese;
        // The empty step gives the dialog one more turn to fill itself before the real step reads
        // it.
        driver.Step([] {});
        driver.Step([&] {
            HWND hDlg = FindThreadDialog("CD-TEXT of the Source Disc");
            ASSERT_TRUE(hDlg != NULL);
            step(viewer, hDlg);
            PostClick(hDlg, IDCANCEL);
        });
        INT_PTR result = viewer.DoModal();
        OvCopyEndSrc(pSource);
        return result;
    }

    ToolsBench m_bench;
    CMessageLog m_frame;
    std::string m_root;
};

TEST_F(CdTextViewTest, ShowsTheAlbumAndEachTrackOfTheSourceDisc)
{
    DialogDriver driver;
    CString album, performer, status, header, rows[2][3];
    int count = 0;
    // The starting values are the opposite of the expected ones, so a step that never ran fails
    // the test.
    bool copyChecked = false, fileOptionChecked = true;
    RunViewer(driver, [&](CCdTextViewDlg&, HWND hDlg) {
        HWND hList = GetDlgItem(hDlg, IDC_CDTEXT_LIST);
        album = ItemText(hDlg, IDC_CDTEXT_ALBUM_TITLE);
        performer = ItemText(hDlg, IDC_CDTEXT_ALBUM_PERFORMER);
        status = ItemText(hDlg, IDC_CDTEXT_STATUS);
        header = Header(hList, 1);
        count = (int)SendMessage(hList, LVM_GETITEMCOUNT, 0, 0);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                rows[r][c] = Cell(hList, r, c);
        copyChecked = IsChecked(hDlg, IDC_CDTEXT_COPY);
        fileOptionChecked = IsChecked(hDlg, IDC_CDTEXT_OPTION4);
        RedrawWindow(hDlg, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Screenshot(hDlg, "cdtext_view");
    });
    EXPECT_EQ("Viewer Album", album);
    EXPECT_EQ("Viewer Band", performer);
    EXPECT_EQ("The CD-TEXT of the disc was read.", status);
    EXPECT_EQ("Title", header);
    ASSERT_EQ(2, count);
    EXPECT_EQ("No.1", rows[0][0]);
    EXPECT_EQ("Opening", rows[0][1]);
    EXPECT_EQ("Singer A", rows[0][2]);
    EXPECT_EQ("No.2", rows[1][0]);
    EXPECT_EQ("Closing", rows[1][1]);
    EXPECT_EQ("Singer B", rows[1][2]);
    EXPECT_TRUE(copyChecked);
    EXPECT_FALSE(fileOptionChecked);
    EXPECT_TRUE(driver.m_boxes.empty()) << (LPCTSTR)Joined(driver.m_boxes);
}

TEST_F(CdTextViewTest, LanguageBlocksAndDamagedFiles)
{
    // A block is a language line, then tab-separated lines of number, title and performer with the
    // album as 0, and an empty line that ends it.
    const std::string kEnglish = "en\r\n0\tAlbum\tBand\r\n1\tA\tX\r\n2\tB\tY\r\n3\tC\tZ\r\n\r\n";
    const std::string kJapanese = "ja\r\n0\tAlbumJ\tBandJ\r\n1\tAJ\tXJ\r\n2\tBJ\tYJ\r\n3\tCJ\tZJ\r\n\r\n";
    // With the English interface one of the two blocks is listed, 3 rows; with the Japanese
    // interface both are, 6 rows. In the damaged files track 1 is listed before the damage is met,
    // so 1 row stays although the read fails.
    struct Case {
        const char* name;
        std::string file;
        BOOL japanese;
        int rows;
        BOOL ok;
    } const kCases[] = {
        {"english interface", kEnglish + kJapanese, FALSE, 3, TRUE},
        {"japanese interface", kEnglish + kJapanese, TRUE, 6, TRUE},
        {"track 3 after track 1", "en\r\n0\tAlbum\tBand\r\n1\tA\tX\r\n3\tC\tZ\r\n\r\n", FALSE, 1, FALSE},
        {"block cut short", "en\r\n0\tAlbum\tBand\r\n1\tA\tX\r\n", FALSE, 1, FALSE},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        DialogDriver driver;
        g_engineBoxes.clear();
        int rows = -1;
        BOOL ok = !c.ok;
        RunViewer(
            driver,
            [&](CCdTextViewDlg& viewer, HWND hDlg) {
                HWND hList = GetDlgItem(hDlg, IDC_CDTEXT_LIST);
                // Opening the viewer has already listed the disc's own two tracks. They are
                // removed so that the count covers just the rows from the test file.
                SendMessage(hList, LVM_DELETEALLITEMS, 0, 0);
                WriteFile(m_root + "\\test.txt", c.file);
                ok = viewer.ReadTextFile((m_root + "\\test.txt").c_str());
                rows = (int)SendMessage(hList, LVM_GETITEMCOUNT, 0, 0);
            },
            c.japanese);
        EXPECT_EQ(c.rows, rows);
        EXPECT_EQ(c.ok, ok);
        ASSERT_EQ(c.ok ? 0u : 1u, g_engineBoxes.size());
        if (!c.ok) {
            // Both damaged cases leave one row, so the file's text decides: the one with a line
            // for track 3 skips track 2 and is out of order, the other ends without its empty line
            // and is reported as missing.
            EXPECT_NE(std::string::npos, g_engineBoxes[0].find(rows == 1 && c.file.find("3\tC") != std::string::npos
                                                                   ? "out of order"
                                                                   : "missing"))
                << g_engineBoxes[0];
        }
    }
}

TEST_F(CdTextViewTest, WithoutADiscTheListSaysSo)
{
    m_bench.EmptyCdTray();
    DialogDriver driver;
    CString header;
    bool readEnabled = false;
    int columns = 0;
    RunViewer(driver, [&](CCdTextViewDlg&, HWND hDlg) {
        HWND hList = GetDlgItem(hDlg, IDC_CDTEXT_LIST);
        header = Header(hList, 0);
        columns = Header(hList, 1).IsEmpty() ? 1 : 2;
        readEnabled = IsEnabled(hDlg, IDC_CDTEXT_READ);
    });
    // The first column's header carries the message and no second column exists. Reading stays
    // enabled, so a disc inserted later can be read.
    EXPECT_EQ("no CD", header);
    EXPECT_EQ(1, columns);
    EXPECT_TRUE(readEnabled);
}

// The operations no feature calls: the list filled from 644-byte records (the album first),
// album texts set directly, button 3 enabled, and "cddbtext.txt" written into the high-speed
// root, which then is the generated file; without a root nothing is written.
TEST_F(CdTextViewTest, RecordsFillTheListAndBecomeTheCddbTextFile)
{
    // Zero-filled records make a text that is not set an empty string, such as the performer of
    // track 2.
    std::vector<BYTE> records(3 * CCdTextViewDlg::kRecordSize, 0);
    auto put = [&](int n, const char* title, const char* performer) {
        strcpy((char*)&records[n * CCdTextViewDlg::kRecordSize], title);
        strcpy((char*)&records[n * CCdTextViewDlg::kRecordSize + CCdTextViewDlg::kPerformerOffset], performer);
    };
    put(0, "Record Album", "Record Band");
    put(1, "First\tSong", "Singer");
    // A title that fills its field without an end is cut at the field.
    memset(&records[2 * CCdTextViewDlg::kRecordSize], 'T', CCdTextViewDlg::kTextField);
    const std::string cddb = m_root + "\\cddbtext.txt";
    DialogDriver driver;
    CString album, performer, rows[2][3], setAlbum, generated, noRoot;
    int count = 0;
    BOOL written = FALSE, writtenWithoutRoot = TRUE;
    bool buttonBefore = true, buttonAfter = false;
    RunViewer(driver, [&](CCdTextViewDlg& viewer, HWND hDlg) {
        // The count includes the album in record 0, so 3 records give 2 rows, and the 2 records
        // written further down are the album and track 1.
        viewer.FillFromRecords(records.data(), 3);
        HWND hList = GetDlgItem(hDlg, IDC_CDTEXT_LIST);
        album = ItemText(hDlg, IDC_CDTEXT_ALBUM_TITLE);
        performer = ItemText(hDlg, IDC_CDTEXT_ALBUM_PERFORMER);
        count = (int)SendMessage(hList, LVM_GETITEMCOUNT, 0, 0);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                rows[r][c] = Cell(hList, r, c);
        viewer.SetAlbumTexts("Set Album", NULL);
        setAlbum = ItemText(hDlg, IDC_CDTEXT_ALBUM_TITLE) + "|" + ItemText(hDlg, IDC_CDTEXT_ALBUM_PERFORMER);
        EnableWindow(GetDlgItem(hDlg, IDC_CDTEXT_NO_EFFECT), FALSE);
        buttonBefore = IsEnabled(hDlg, IDC_CDTEXT_NO_EFFECT);
        viewer.EnableNoEffectButton();
        buttonAfter = IsEnabled(hDlg, IDC_CDTEXT_NO_EFFECT);
        written = viewer.WriteCddbTextFile(records.data(), 2);
        generated = *viewer.m_pGeneratedFile;
        // Without a root the write must fail. The earlier file is deleted as well, and the last
        // call writes it again under the restored root, so the text checked at the end comes from
        // that call.
        DiscMgrSetHighSpeedRoot("");
        DeleteFileA(cddb.c_str());
        writtenWithoutRoot = viewer.WriteCddbTextFile(records.data(), 2);
        noRoot = *viewer.m_pGeneratedFile;
        DiscMgrSetHighSpeedRoot(m_root.c_str());
        viewer.WriteCddbTextFile(records.data(), 2);
    });
    EXPECT_EQ("Record Album", album);
    EXPECT_EQ("Record Band", performer);
    ASSERT_EQ(2, count);
    EXPECT_EQ("No.1", rows[0][0]);
    // The list shows the tab as it is; in the text file, where a tab separates fields, it becomes
    // a space.
    EXPECT_EQ("First\tSong", rows[0][1]);
    EXPECT_EQ("Singer", rows[0][2]);
    EXPECT_EQ("No.2", rows[1][0]);
    // One place of the field is kept for the terminating zero, so the title has kTextField - 1
    // characters.
    EXPECT_EQ(CString('T', CCdTextViewDlg::kTextField - 1), rows[1][1]);
    EXPECT_EQ("", rows[1][2]);
    // NULL as the performer clears that field instead of keeping the earlier text.
    EXPECT_EQ("Set Album|", setAlbum);
    EXPECT_FALSE(buttonBefore);
    EXPECT_TRUE(buttonAfter);
    EXPECT_TRUE(written);
    EXPECT_EQ(CString(m_root.c_str()) + "\\cddbtext.txt", generated);
    EXPECT_FALSE(writtenWithoutRoot);
    EXPECT_EQ(generated, noRoot) << "a failed write keeps the generated file";
    HANDLE h = CreateFileA(cddb.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    char text[200] = {0};
    DWORD read = 0;
    ReadFile(h, text, sizeof(text) - 1, &read, NULL);
    CloseHandle(h);
    DeleteFileA(cddb.c_str());
    // These lines end in a bare line feed, and no empty line closes the block.
    EXPECT_STREQ("en\n0\tRecord Album\tRecord Band\n1\tFirst Song\tSinger\n", text);
}

} // namespace
