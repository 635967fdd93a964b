// Audio track extraction driven by messages over a virtual CD with a data track and two audio
// tracks: the rows, lengths and sizes; every audio track saved as a WAV file whose samples are
// the disc's; the replace question; names that would leave the target folder are refused.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>

#include "AudioExtractDlg.h"
#include "CopyIds.h"
#include "DialogDriver.h"
#include "BuilderScope.h"
#include "EngineCallbacks.h"
#include "PlenarMessages.h"
#include "RecordingTestSupport.h"
#include "ToolTexts.h"
#include "ToolsBench.h"

namespace {

// Track 1 data (300 sectors), track 2 audio of one minute (4500 sectors) behind a 150-sector
// pause, track 3 audio of 200 sectors behind another.
const uint32_t kStarts[] = {0, 450, 5100};
// Both tables must agree with the medium described in SetUp: 300 + 150 = 450, 450 + 4500 + 150 =
// 5100, and 5100 + 200 ends the disc at 5300 sectors.
const uint32_t kLengths[] = {300, 4500, 200};

class AudioExtractTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bench.LoadCdMedium("Kind=CD-R\r\nState=Closed\r\nSessions=1\r\n[Session1]\r\nStart=0\r\nLength=5300\r\n"
                             "Complete=1\r\nTracks=3\r\nTrack1=1 0 300 0 4 -\r\nTrack2=0 450 4500 150 0 -\r\n"
                             "Track3=0 5100 200 150 0 -\r\n");
        // Every byte depends on its sector and on its place in the sector, so a track read from a
        // neighbouring sector or shifted by a byte does not compare equal. The image holds 5300 *
        // 2352 = 12,465,600 bytes.
        for (uint32_t sector = 0; sector < 5300; ++sector)
            for (int i = 0; i < 2352; ++i)
                m_raw += (char)(sector * 11 + i * 7 + (i >> 7));
        HANDLE h = CreateFileA((m_bench.CdFolder() + "\\Disc.bin").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0,
                               NULL);
        DWORD written = 0;
        WriteFile(h, m_raw.data(), (DWORD)m_raw.size(), &written, NULL);
        CloseHandle(h);
        m_target = m_bench.m_engineFolder + "extracted";
        CreateDirectoryA(m_target.c_str(), NULL);
        // Progress goes to the frame's message log. The progress window is held by the engine run
        // m_run, which is constructed with the fixture and so exists before SetUp.
        RegisterEngineCallbacks(m_frame.Handle());
        SetProgressWindow(m_frame.Handle());
    }
    void TearDown() override
    {
        // The callbacks are removed first, because the frame they point to is destroyed with the
        // fixture. A folder can be removed just when it is empty, so the files go before it;
        // deleting one that a test never made simply fails.
        RegisterEngineCallbacks(NULL);
        const char* const kNames[] = {"CD01_02.WAV", "CD01_03.WAV"};
        for (const char* name : kNames)
            DeleteFileA((m_target + "\\" + name).c_str());
        RemoveDirectoryA(m_target.c_str());
    }

    INT_PTR Run(CAudioExtractDlg& dialog)
    {
        dialog.m_nRecorder = m_bench.m_nRecorder;
        dialog.m_strTargetFolder = m_target.c_str();
        dialog.m_hMainFrame = m_frame.Handle();
        return dialog.DoModalForDisc(1);
    }
    std::string Track(int index) const
    {
        // The index counts from 0 and includes the data track, so track 2 is Track(1), and list
        // row 0 belongs to it.
        return m_raw.substr((size_t)kStarts[index] * 2352, (size_t)kLengths[index] * 2352);
    }
    std::string File(const char* name) const { return FileBytes(m_target + "\\" + name); }

    ToolsBench m_bench;
    CMessageLog m_frame;
    // The extraction's engine run, holding the progress window.
    CBuilderScope m_run{NULL, NULL};
    std::string m_raw, m_target;
};

HWND List(HWND hDlg) { return GetDlgItem(hDlg, IDC_EXTRACT_LIST); }

CString RowText(HWND hDlg, int row, int column)
{
    char text[300] = {0};
    LVITEMA item;
    memset(&item, 0, sizeof(item));
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessage(List(hDlg), LVM_GETITEMTEXTA, row, (LPARAM)&item);
    return text;
}

// The space key on a row toggles its tick.
void ToggleRow(HWND hDlg, int row)
{
    // Selecting and focusing the row makes it the current one. The key notice is then sent
    // straight to the dialog as the list would send it, so the test does not depend on keyboard
    // focus.
    LVITEMA item;
    memset(&item, 0, sizeof(item));
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(List(hDlg), LVM_SETITEMSTATE, row, (LPARAM)&item);
    NMLVKEYDOWN key;
    memset(&key, 0, sizeof(key));
    key.hdr.hwndFrom = List(hDlg);
    key.hdr.idFrom = IDC_EXTRACT_LIST;
    key.hdr.code = LVN_KEYDOWN;
    key.wVKey = VK_SPACE;
    SendMessage(hDlg, WM_NOTIFY, IDC_EXTRACT_LIST, (LPARAM)&key);
}

TEST_F(AudioExtractTest, EveryAudioTrackBecomesAWavFileWithTheSamplesOfTheDisc)
{
    DialogDriver driver;
    int rows = 0;
    CString first, length, size, ticked, total;
    bool okBefore = true, okAfter = false;
    // Steps are queued before the dialog opens, because the modal call returns after it has
    // closed. They store what they see in locals, which are checked afterwards; an ASSERT inside a
    // step leaves just that step.
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Save Audio Tracks");
        ASSERT_TRUE(hDlg != NULL);
        rows = (int)SendMessage(List(hDlg), LVM_GETITEMCOUNT, 0, 0);
        first = RowText(hDlg, 0, 0);
        length = RowText(hDlg, 0, 2);
        size = RowText(hDlg, 0, 3);
        okBefore = IsEnabled(hDlg, IDOK);
        ToggleRow(hDlg, 1);
        ticked = RowText(hDlg, 1, 1);
        PostClick(hDlg, IDC_EXTRACT_ALL);
    });
    driver.Step([&] {
        HWND hDlg = FindThreadDialog("Save Audio Tracks");
        okAfter = IsEnabled(hDlg, IDOK);
        total = ItemText(hDlg, IDC_EXTRACT_TOTAL_TIME);
        RedrawWindow(hDlg, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Screenshot(hDlg, "audio_extract");
        PostClick(hDlg, IDOK);
    });
    CAudioExtractDlg dialog;
    EXPECT_EQ(IDOK, Run(dialog)) << (LPCTSTR)Joined(driver.m_boxes);
    // The data track gets no row. 4500 sectors at 75 a second are 60 seconds, 01:00:00, and 4500 *
    // 2352 = 10,584,000 bytes are 10,335 whole kilobytes.
    EXPECT_EQ(2, rows);
    EXPECT_EQ("Track No.2", first);
    EXPECT_EQ("01:00:00", length);
    EXPECT_EQ("10,335", size);
    EXPECT_FALSE(okBefore);
    EXPECT_EQ("CD01_03.WAV", ticked);
    EXPECT_TRUE(okAfter);
    // 4500 + 200 = 4700 sectors are 62 seconds and 50 sectors.
    EXPECT_EQ("01:02:50", total);
    ASSERT_EQ(1u, driver.m_boxes.size());
    EXPECT_EQ(LoadToolText(IDS_EXTRACT_DONE), driver.m_boxes[0]);
    const char* const kNames[] = {"CD01_02.WAV", "CD01_03.WAV"};
    for (int i = 0; i < 2; ++i) {
        std::string wave = File(kNames[i]);
        // The samples follow a 44-byte WAV header. Name i belongs to track i + 2, whose table
        // index is i + 1.
        ASSERT_GT(wave.size(), 44u) << kNames[i];
        EXPECT_EQ("RIFF", wave.substr(0, 4));
        EXPECT_TRUE(wave.substr(44) == Track(i + 1)) << kNames[i];
    }
    m_frame.Pump();
    EXPECT_GT(m_frame.Count(WM_PROGRESS_SETPOS), 0);
    WIN32_FIND_DATAA found;
    HANDLE hFind = FindFirstFileA((m_target + "\\*.$*").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, hFind) << "temporary file left";
    if (hFind != INVALID_HANDLE_VALUE)
        FindClose(hFind);
}

TEST_F(AudioExtractTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        {
            // Each round starts with the same three-byte file, so its content afterwards tells
            // whether it was replaced.
            HANDLE h = CreateFileA((m_target + "\\CD01_02.WAV").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
            DWORD written = 0;
            WriteFile(h, "old", 3, &written, NULL);
            CloseHandle(h);
        }
        DialogDriver driver;
        driver.Answer(answer);
        driver.Step([&] {
            HWND hDlg = FindThreadDialog("Save Audio Tracks");
            ASSERT_TRUE(hDlg != NULL);
            ToggleRow(hDlg, 0);
            PostClick(hDlg, IDOK);
        });
        CAudioExtractDlg dialog;
        INT_PTR result = Run(dialog);
        // Two boxes are expected: the question, then the outcome. A refusal counts as a failed
        // extraction and ends the dialog with IDCANCEL.
        ASSERT_EQ(2u, driver.m_boxes.size()) << (LPCTSTR)Joined(driver.m_boxes);
        EXPECT_NE(-1, driver.m_boxes[0].Find("replace"));
        if (answer == IDNO) {
            EXPECT_EQ(IDCANCEL, result);
            EXPECT_EQ(LoadToolText(IDS_EXTRACT_FAILED), driver.m_boxes[1]);
            EXPECT_EQ("old", File("CD01_02.WAV"));
        } else {
            EXPECT_EQ(IDOK, result);
            EXPECT_TRUE(File("CD01_02.WAV").substr(44) == Track(1));
        }
    }
}

TEST_F(AudioExtractTest, NamesThatLeaveTheTargetFolderAreRefused)
{
    // The names try a parent folder, an absolute path, a subfolder, a device name, which Windows
    // reserves even with an extension, a bare parent reference and a colon, which marks a drive or
    // a stream.
    const char* const kNames[] = {"..\\escape.wav", "C:\\escape.wav", "sub\\x.wav", "NUL.wav", "..", "a:b.wav"};
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        DialogDriver driver;
        bool stillOpen = false;
        driver.Step([&] {
            HWND hDlg = FindThreadDialog("Save Audio Tracks");
            ASSERT_TRUE(hDlg != NULL);
            LVITEMA item;
            memset(&item, 0, sizeof(item));
            item.iSubItem = 1;
            item.pszText = const_cast<char*>(name);
            SendMessage(List(hDlg), LVM_SETITEMTEXTA, 0, (LPARAM)&item);
            ToggleRow(hDlg, 0);
            PostClick(hDlg, IDOK);
        });
        // After the refusal the dialog must still be open for another name; this step then cancels
        // it, which gives the expected IDCANCEL.
        driver.Step([&] {
            HWND hDlg = FindThreadDialog("Save Audio Tracks");
            stillOpen = hDlg != NULL;
            if (hDlg)
                PostClick(hDlg, IDCANCEL);
        });
        CAudioExtractDlg dialog;
        EXPECT_EQ(IDCANCEL, Run(dialog));
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(1u, driver.m_boxes.size()) << (LPCTSTR)Joined(driver.m_boxes);
        EXPECT_NE(-1, driver.m_boxes[0].Find("cannot be used"));
        // The target is a folder directly below m_engineFolder, so the first name would have
        // landed here.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((m_bench.m_engineFolder + "escape.wav").c_str()));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\escape.wav"));
    }
    // The rule must not reject ordinary names, such as one with a space.
    EXPECT_TRUE(CAudioExtractDlg::IsPlainFileName("CD01_02.WAV"));
    EXPECT_TRUE(CAudioExtractDlg::IsPlainFileName("My Song.wav"));
}

} // namespace
