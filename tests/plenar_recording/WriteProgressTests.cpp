// Write progress dialog: the remaining-time estimate, the time text, the gauge throttle and
// Cancel, first on the state alone with a test clock, then on the dialog fed by messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "PlenarMessages.h"
#include "StateWait.h"
#include "WindowPicture.h"
#include "WriteProgressDlg.h"
#include "WriteProgressState.h"

namespace {

// Checks the progress of a write in two stages: first the state object, which gets each tick value
// as an argument, then the dialog, which is driven by sent messages on the real clock. Positions
// run from 0 to 1000 per mille and yield a remaining time in seconds; that time becomes a text,
// and gauge values become one of 16 pictures. The dialog tests share a fixture whose owner window
// must exist before the dialog is created. Later tests draw the gauge into memory to compare
// pixels, and delete a dialog while it is still handling a message.
const DWORD kStart = 100000;

TEST(WriteProgressStateTest, EstimateShowsAfterThreeSecondsAndFollowsTheElapsedTime)
{
    CWriteProgressState state;
    // The estimate is the elapsed seconds times the per mille left, divided by the per mille done:
    // 3 * 700 / 300 = 7 seconds at position 300, 4 * 600 / 400 = 6 at position 400. The first
    // position answers -1; kKeepTime answers the positions before three seconds and the repeated
    // 400, which does not move the bar either.
    struct {
        int nPos;
        DWORD dwAt;
        int nShow;
        BOOL bMove;
    } steps[] = {
        {0, kStart, -1, FALSE},
        {100, kStart + 1000, CWriteProgressState::kKeepTime, TRUE},
        {200, kStart + 2000, CWriteProgressState::kKeepTime, TRUE},
        {300, kStart + 3000, 3 * 700 / 300, TRUE},
        {400, kStart + 4000, 4 * 600 / 400, TRUE},
        {400, kStart + 5000, CWriteProgressState::kKeepTime, FALSE},
    };
    for (const auto& s : steps) {
        // Reset for each step, so that an expected TRUE can only come from SetPosition.
        BOOL bMove = FALSE;
        EXPECT_EQ(s.nShow, state.SetPosition(s.nPos, s.dwAt, &bMove)) << "position " << s.nPos;
        EXPECT_EQ(s.bMove, bMove) << "position " << s.nPos;
    }
}

// A write of more than 71 minutes would overflow 32 bits; a step back above 50 gives no
// estimate instead of a huge one.
TEST(WriteProgressStateTest, EstimateStaysRightForLongWritesAndStepsBack)
{
    // This state is two hours into a write at position 200 and is used at the end for the step
    // back; the overflow case has a state of its own.
    CWriteProgressState state;
    BOOL bMove;
    state.SetPosition(0, kStart, &bMove);
    const DWORD dwHour = 3600 * 1000;
    state.SetPosition(100, kStart + dwHour, &bMove);
    state.SetPosition(200, kStart + 2 * dwHour, &bMove);
    // Three hours for 600 per mille: elapsed milliseconds times 399 pass 32 bits.
    CWriteProgressState longWrite;
    longWrite.SetPosition(0, kStart, &bMove);
    longWrite.SetPosition(600, kStart + 3 * dwHour, &bMove);
    // 10,804,000 ms times 399 is 4,310,796,000, just above the 32-bit limit of 4,294,967,295.
    // Divided by 601 and then by 1000 it gives 7172 seconds. The 3ull makes the expected value use
    // 64 bits as well.
    int nShow = longWrite.SetPosition(601, kStart + 3 * dwHour + 4000, &bMove);
    EXPECT_EQ(int((3ull * dwHour + 4000) * 399 / 601 / 1000), nShow);
    // The plain rule would give 7201 * 850 / 150 = 40805 seconds here, so the accepted range of 0
    // to 9999 rules that result out. Keeping the old time is accepted too.
    int nBack = state.SetPosition(150, kStart + 2 * dwHour + 1000, &bMove);
    EXPECT_TRUE(nBack == CWriteProgressState::kKeepTime || (nBack >= 0 && nBack <= 9999)) << nBack;
}

TEST(WriteProgressStateTest, FallingBackBelowFiftyRestartsTheEstimate)
{
    // The two cases lie on either side of 50: 20 restarts the estimate, 60 does not.
    struct {
        int nBack;
        bool bRestart;
    } cases[] = {{20, true}, {60, false}};
    for (const auto& c : cases) {
        CWriteProgressState state;
        BOOL bMove;
        state.SetPosition(0, kStart, &bMove);
        state.SetPosition(900, kStart + 5000, &bMove);
        int nShow = state.SetPosition(c.nBack, kStart + 6000, &bMove);
        EXPECT_EQ(c.bRestart, nShow == -1) << "back to " << c.nBack;
        // A restart answers -1, as the first position does, and also moves m_dwShowFrom to the
        // tick of the step back, so the time is measured anew from there.
        EXPECT_EQ(c.bRestart, state.m_dwShowFrom == kStart + 6000) << "back to " << c.nBack;
        EXPECT_TRUE(bMove);
    }
}

TEST(WriteProgressStateTest, TimeTextFollowsFallsAtOnceAndRisesOfMoreThanTwoSeconds)
{
    CWriteProgressState state;
    // A rise is measured against the seconds last shown, not those last passed in: 126 and 127 are
    // within two of the shown 125, while 128 is three above it and replaces it. The fall to 120
    // shows at once. 5999 is the highest value used that still fits as minutes and seconds; 6002
    // and -1 give dashes. After -1, 0 is a rise of one and changes nothing, 2 is a rise of three
    // and shows.
    struct {
        int nSeconds;
        bool bChanged;
        const char* pszText;
    } steps[] = {
        {125, true, "02:05"}, {126, false, ""},     {127, false, ""},  {128, true, "02:08"},
        {120, true, "02:00"}, {5999, true, "99:59"}, {6002, true, "----"}, {-1, true, "----"},
        {0, false, ""},         {2, true, "00:02"},
    };
    for (const auto& s : steps) {
        CString strText;
        EXPECT_EQ(s.bChanged, state.FormatRemainingTime(s.nSeconds, strText) != FALSE) << s.nSeconds;
        // The text is compared only when a change is reported; an unchanged step promises nothing
        // about strText.
        if (s.bChanged) {
            EXPECT_STREQ(s.pszText, strText) << s.nSeconds;
        }
    }
}

TEST(WriteProgressStateTest, GaugeImageChangesAtMostEvery200MillisecondsFromImageTwoOn)
{
    CWriteProgressState state;
    // The waiting time counts from this tick: 13 would be picture 13 * 15 / 95 = 2, but it comes
    // only 20 ms later and is held back.
    state.StartGauge(kStart);
    // The picture is value * 15 / 95 in whole numbers, so 50 gives 7 and 60 gives 9. Values 51 and
    // 52 would give 8, but they come 50 and 100 ms after the change to 7. A value of 250 stops at
    // the last picture, 15.
    struct {
        int nValue;
        DWORD dwAt;
        bool bChanged;
        int nImage;
    } table[] = {
        {6, kStart + 10, false, 0},
        {13, kStart + 20, false, 0},
        {50, kStart + 300, true, 7},
        {51, kStart + 350, false, 7},
        {52, kStart + 400, false, 7},
        {60, kStart + 600, true, 9},
        {250, kStart + 900, true, 15},
    };
    for (const auto& s : table) {
        EXPECT_EQ(s.bChanged, state.ChangeGauge(s.nValue, s.dwAt) != FALSE) << s.nValue;
        EXPECT_EQ(s.nImage, state.GetGaugeImage()) << s.nValue;
    }
}

// Gives each test a fresh owner window and a dialog object that has no window yet; the tests call
// Create themselves.
class WriteProgressDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hOwner = CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
        ASSERT_TRUE(m_hOwner != NULL);
    }
    // Windows destroys owned and child windows along with their owner, so a dialog left open by a
    // test loses its window here, before the m_dlg object itself is destroyed.
    void TearDown() override { DestroyWindow(m_hOwner); }
    LRESULT SendText(UINT nMessage, WPARAM wParam, const char* pszText)
    {
        // GPTR gives fixed memory, whose handle is also its address; hence the cast to char*. The
        // text and its terminator must fit in 256 bytes. The block is handed over in lParam and
        // not freed here.
        HGLOBAL hBlock = GlobalAlloc(GPTR, 256);
        strcpy(static_cast<char*>(hBlock), pszText);
        return m_dlg.SendMessage(nMessage, wParam, reinterpret_cast<LPARAM>(hBlock));
    }
    CString Text(int nId)
    {
        CString text;
        m_dlg.GetDlgItemText(nId, text);
        return text;
    }

    HWND m_hOwner = NULL;
    CWriteProgressDlg m_dlg;
};

TEST_F(WriteProgressDlgTest, DisablesItsOwnerWhileItExistsAndShowsWhatTheEngineSends)
{
    ASSERT_TRUE(m_dlg.Create(CWnd::FromHandle(m_hOwner)));
    EXPECT_FALSE(IsWindowEnabled(m_hOwner));
    EXPECT_EQ(CString("Cancel"), Text(IDCANCEL));
    int nLow = 0, nHigh = 0;
    m_dlg.m_bar.GetRange(nLow, nHigh);
    EXPECT_EQ(0, nLow);
    EXPECT_EQ(1000, nHigh);

    EXPECT_EQ(1, SendText(WM_PROGRESS_SETTEXT, 1, "Writing the session"));
    EXPECT_EQ(1, SendText(WM_PROGRESS_SETTEXT, 3, "DOCS\\A.TXT"));
    EXPECT_EQ(1, SendText(WM_PROGRESS_SETCANCELTEXT, 0, "Stop"));
    EXPECT_EQ(CString("Writing the session"), Text(IDC_WRITE_PROGRESS_LINE1));
    EXPECT_EQ(CString("DOCS\\A.TXT"), Text(IDC_WRITE_PROGRESS_LINE3));
    EXPECT_EQ(CString("Stop"), Text(IDCANCEL));

    // Phase 0 comes between two phases that show the item line, so the test sees the line being
    // hidden and then shown again.
    struct {
        WPARAM nPhase;
        const char* pszText;
        BOOL bItem;
    } phases[] = {{2, "Writing", TRUE}, {0, "Preparing", FALSE}, {3, "Verifying", TRUE}};
    for (const auto& p : phases) {
        EXPECT_EQ(1, m_dlg.SendMessage(WM_PROGRESS_SETPHASE, p.nPhase));
        EXPECT_EQ(CString(p.pszText), Text(IDC_WRITE_PROGRESS_PHASE));
        LONG nStyle = ::GetWindowLongA(::GetDlgItem(m_dlg.m_hWnd, IDC_WRITE_PROGRESS_PHASE_ITEM), GWL_STYLE);
        EXPECT_EQ(p.bItem, (nStyle & WS_VISIBLE) != 0) << p.pszText;
    }

    m_dlg.SendMessage(WM_PROGRESS_SHOWBAR, 1);
    m_dlg.SendMessage(WM_PROGRESS_SETPOS, 500);
    EXPECT_EQ(500, m_dlg.m_bar.GetPos());
    // 500 is the first position this dialog gets, so there is no elapsed time to estimate from
    // yet.
    EXPECT_EQ(CString("----"), Text(IDC_WRITE_PROGRESS_TIME));
    m_dlg.SendMessage(WM_PROGRESS_SETTIME, 125);
    EXPECT_EQ(CString("02:05"), Text(IDC_WRITE_PROGRESS_TIME));
    // A write under way as a person sees it: texts, the bar, the buffer gauge and the time.
    m_dlg.SendMessage(WM_PROGRESS_SHOWGAUGE, 1);
    m_dlg.ShowWindow(SW_SHOW);
    // The gauge takes a high value only a moment after it was shown.
    EXPECT_TRUE(WaitUntil("the gauge at its picture of 80", [&] {
        m_dlg.SendMessage(WM_PROGRESS_SETGAUGE, 80);
        return m_dlg.State().GetGaugeImage() == 80 * 15 / 95;
    }));
    SaveWindowPicture(m_dlg.m_hWnd, "write_progress");
    m_dlg.SendMessage(WM_PROGRESS_ENABLECANCEL, 0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(m_dlg.m_hWnd, IDCANCEL)));

    m_dlg.DestroyWindow();
    EXPECT_TRUE(IsWindowEnabled(m_hOwner));
}

TEST_F(WriteProgressDlgTest, CancelPressedTwiceStopsTheEngineOnce)
{
    ASSERT_TRUE(m_dlg.Create(CWnd::FromHandle(m_hOwner)));
    EXPECT_EQ(1, m_dlg.SendMessage(WM_PROGRESS_QUERYCONTINUE));
    // The click is sent as a command straight to the dialog, so the second one arrives even if the
    // first has disabled the button.
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(m_dlg.m_hWnd, IDCANCEL)));
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(m_dlg.m_hWnd, IDCANCEL)));
    EXPECT_TRUE(::IsWindow(m_dlg.m_hWnd)) << "Cancel leaves the dialog open";
    // The first query after Cancel answers 0 and uses up the request. Two presses therefore leave
    // one 0, and the next query answers 1 again.
    EXPECT_EQ(0, m_dlg.SendMessage(WM_PROGRESS_QUERYCONTINUE));
    EXPECT_EQ(1, m_dlg.SendMessage(WM_PROGRESS_QUERYCONTINUE));
}

// A write of about 100 seconds, watched for its first five: the engine moves the bar by one per
// mille every tenth of a second. The time shows "----" for three seconds, then the minutes and
// seconds left.
TEST_F(WriteProgressDlgTest, LongWriteShowsDashesThenTheMinutesAndSecondsLeft)
{
    ASSERT_TRUE(m_dlg.Create(CWnd::FromHandle(m_hOwner)));
    m_dlg.SendMessage(WM_PROGRESS_SHOWTIME, 1);
    m_dlg.SendMessage(WM_PROGRESS_SHOWBAR, 1);
    const DWORD dwStart = GetTickCount();
    CString strEarly, strLast;
    for (DWORD dwElapsed = 0; dwElapsed < 5000; dwElapsed = GetTickCount() - dwStart) {
        // The position follows the measured time instead of the number of passes, so slow passes
        // do not change the simulated speed of 10 per mille a second.
        m_dlg.SendMessage(WM_PROGRESS_SETPOS, 1 + dwElapsed / 100);
        const CString strText = Text(IDC_WRITE_PROGRESS_TIME);
        // The limit of 2800 ms leaves a margin before the three seconds. The clock is read again
        // after the text, so a pass that was held up and crossed the limit is not counted as
        // early.
        if (GetTickCount() - dwStart < 2800 && strText != "----")
            strEarly = strText;
        strLast = strText;
        Sleep(100);   // the engine's pace
    }
    EXPECT_TRUE(strEarly.IsEmpty()) << "an estimate before three seconds: " << (LPCTSTR)strEarly;
    int nMinutes = -1, nSeconds = -1;
    // Dashes do not match the pattern and would stop the test here. At 4.9 seconds the position is
    // 50, which leaves 4.9 * 950 / 50, about 93 seconds.
    ASSERT_EQ(2, sscanf(strLast, "%d:%d", &nMinutes, &nSeconds)) << (LPCTSTR)strLast;
    EXPECT_EQ(5, strLast.GetLength()) << (LPCTSTR)strLast;
    // About 950 per mille left at 10 per mille a second.
    EXPECT_NEAR(95, nMinutes * 60 + nSeconds, 15) << (LPCTSTR)strLast;
}

TEST_F(WriteProgressDlgTest, OwnerIsEnabledAgainWhenTheObjectGoesWithItsWindow)
{
    {
        // No DestroyWindow is called: leaving the block runs the destructor with the window still
        // open, and the owner must be enabled after that alone.
        CWriteProgressDlg dlg;
        ASSERT_TRUE(dlg.Create(CWnd::FromHandle(m_hOwner)));
        EXPECT_FALSE(IsWindowEnabled(m_hOwner));
    }
    EXPECT_TRUE(IsWindowEnabled(m_hOwner));
}

// Draws the gauge into a memory bitmap of the control's size and returns its pixels, top row
// first; the picture goes to FC_SHOT_DIR when that is set.
std::vector<DWORD> DrawGauge(CWriteProgressDlg& dlg, int* pWidth, int* pHeight, const char* pszShot)
{
    HWND hGauge = ::GetDlgItem(dlg.m_hWnd, IDC_WRITE_PROGRESS_GAUGE);
    RECT rc;
    ::GetClientRect(hGauge, &rc);
    *pWidth = rc.right;
    *pHeight = rc.bottom;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = rc.right;
    // A negative height makes the bitmap top-down, so the first row in memory is the top one. With
    // 32 bits a pixel the rows have no padding, and pixel x, y is at y * width + x.
    bmi.bmiHeader.biHeight = -rc.bottom;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HDC hScreen = ::GetDC(NULL);
    HDC hMemory = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
    // Plays the part of Windows, which sends such a structure to the parent of an owner-drawn
    // control; here the target is the memory bitmap instead of the screen.
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = IDC_WRITE_PROGRESS_GAUGE;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = hGauge;
    dis.hDC = hMemory;
    dis.rcItem = rc;
    dlg.SendMessage(WM_DRAWITEM, IDC_WRITE_PROGRESS_GAUGE, reinterpret_cast<LPARAM>(&dis));
    ::GdiFlush();
    // GDI may hold drawing calls back, so the bits are read only after the flush. They belong to
    // the bitmap and must be copied before it is deleted.
    const DWORD* p = static_cast<const DWORD*>(pBits);
    std::vector<DWORD> pixels(p, p + rc.right * rc.bottom);
    const char* pszFolder = getenv("FC_SHOT_DIR");
    if (pszFolder != NULL && *pszFolder != 0) {
        std::string path = std::string(pszFolder) + "\\" + pszShot + ".bmp";
        BITMAPFILEHEADER bfh = {};
        bfh.bfType = 0x4D42;
        // 32-bit pixels need no colour table, so they follow the two headers directly.
        bfh.bfOffBits = sizeof(bfh) + sizeof(bmi.bmiHeader);
        bfh.bfSize = bfh.bfOffBits + DWORD(pixels.size() * 4);
        FILE* f = fopen(path.c_str(), "wb");
        // A picture that cannot be written is skipped and does not fail the test.
        if (f != NULL) {
            fwrite(&bfh, sizeof(bfh), 1, f);
            fwrite(&bmi.bmiHeader, sizeof(bmi.bmiHeader), 1, f);
            fwrite(pixels.data(), 4, pixels.size(), f);
            fclose(f);
        }
    }
    ::SelectObject(hMemory, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMemory);
    ::ReleaseDC(NULL, hScreen);
    return pixels;
}

// The gauge shows the picture of its value from the strip of drawn pictures, in the middle of
// a black control; the pixels are compared with the strip's own.
TEST_F(WriteProgressDlgTest, GaugeDrawsThePictureOfItsValueFromTheStrip)
{
    const int kImageWidth = 342;
    // LR_CREATEDIBSECTION keeps the bitmap as a DIB section, which GetObject needs to fill the
    // whole DIBSECTION below.
    HBITMAP hStrip = static_cast<HBITMAP>(::LoadImageA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDB_WRITE_PROGRESS_GAUGE),
                                                       IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_TRUE(hStrip != NULL);
    DIBSECTION ds;
    ASSERT_NE(0, ::GetObjectA(hStrip, sizeof(ds), &ds));
    const int nStripWidth = ds.dsBm.bmWidth;
    const int nImageHeight = ds.dsBm.bmHeight;
    ASSERT_EQ(16 * kImageWidth, nStripWidth);
    // The strip's pixel of one picture, as 0x00RRGGBB.
    HDC hStripDC = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOldStrip = ::SelectObject(hStripDC, hStrip);
    // A COLORREF has red in its lowest byte, while the drawn bitmap has blue there, so the bytes
    // are reordered before the two can be compared.
    auto stripPixel = [&](int nImage, int x, int y) {
        COLORREF c = ::GetPixel(hStripDC, nImage * kImageWidth + x, y);
        return DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
    };

    ASSERT_TRUE(m_dlg.Create(CWnd::FromHandle(m_hOwner)));
    m_dlg.SendMessage(WM_PROGRESS_SHOWGAUGE, 1);
    EXPECT_NE(0, ::GetWindowLongA(::GetDlgItem(m_dlg.m_hWnd, IDC_WRITE_PROGRESS_GAUGE), GWL_STYLE) & WS_VISIBLE);

    struct {
        int nValue;
        int nImage;
        const char* pszShot;
    } table[] = {{0, 0, "gauge-0"}, {50, 7, "gauge-50"}, {95, 15, "gauge-95"}};
    std::vector<DWORD> previous;
    // The pause of 250 ms in each pass is longer than the gauge's 200 ms throttle, so each value
    // takes effect with a single message.
    for (const auto& t : table) {
        ::Sleep(250);
        m_dlg.SendMessage(WM_PROGRESS_SETGAUGE, t.nValue);
        int cx = 0, cy = 0;
        std::vector<DWORD> pixels = DrawGauge(m_dlg, &cx, &cy, t.pszShot);
        // A control smaller than the picture would make left or top negative and the pixel index
        // wrong, so the test stops here.
        ASSERT_GE(cx, kImageWidth);
        ASSERT_GE(cy, nImageHeight);
        const int left = (cx - kImageWidth) / 2, top = (cy - nImageHeight) / 2;
        int nDifferent = 0;
        for (int y = 0; y < nImageHeight; ++y)
            for (int x = 0; x < kImageWidth; ++x)
                if ((pixels[(top + y) * cx + left + x] & 0xFFFFFF) != stripPixel(t.nImage, x, y))
                    ++nDifferent;
        EXPECT_EQ(0, nDifferent) << "value " << t.nValue << " should show picture " << t.nImage;
        // Pixel 0 is the top left corner, outside the centred picture as long as the control is
        // larger than it.
        EXPECT_EQ(0u, pixels[0] & 0xFFFFFF) << "the control around the picture is black";
        // The first comparison is against an empty vector; the later ones show that the drawing
        // really changed with the value.
        EXPECT_NE(previous, pixels) << "value " << t.nValue;
        previous = pixels;
    }
    ::SelectObject(hStripDC, hOldStrip);
    ::DeleteDC(hStripDC);
    ::DeleteObject(hStrip);
}

// A progress dialog whose memory stays reserved after its deletion, filled with a mark, so
// that a write into the deleted object shows.
class CKeptProgressDlg : public CWriteProgressDlg
{
public:
    static const unsigned char kMark = 0xDD;
    // Block and size are kept in statics, so only one such dialog may exist at a time, and Release
    // must come before the next new.
    static void* operator new(size_t nSize)
    {
        s_nSize = nSize;
        s_pBlock = ::operator new(nSize);
        return s_pBlock;
    }
    // Runs after the destructors and fills the block with the mark instead of freeing it.
    static void operator delete(void* p)
    {
        memset(p, kMark, s_nSize);
    }
    // A single byte that differs from the mark tells of a write made after the deletion.
    static bool StillMarked()
    {
        const unsigned char* p = static_cast<const unsigned char*>(s_pBlock);
        return std::all_of(p, p + s_nSize, [](unsigned char c) { return c == kMark; });
    }
    static void Release()
    {
        ::operator delete(s_pBlock);
        s_pBlock = NULL;
    }
    static void* s_pBlock;
    static size_t s_nSize;
};
void* CKeptProgressDlg::s_pBlock = NULL;
size_t CKeptProgressDlg::s_nSize = 0;

// Stands for the main frame: its message ends the job and deletes the dialog.
CKeptProgressDlg* g_pKeptDlg = NULL;
const UINT kEndJob = WM_APP + 1;
// Setting the pointer to NULL also tells the test that the posted message was handled.
LRESULT CALLBACK JobEndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == kEndJob) {
        delete g_pKeptDlg;
        g_pKeptDlg = NULL;
        return 0;
    }
    return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
}

// The dialog lets waiting messages through while it shows the engine's progress; when one of
// them ends the job, the frame deletes the dialog under it and nothing of it is touched after.
TEST_F(WriteProgressDlgTest, JobEndedByAWaitingMessageDeletesTheDialogUnderItsPump)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = JobEndProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "JobEndWindow";
    RegisterClassA(&wc);
    HWND hFrame = CreateWindowA("JobEndWindow", "", 0, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    ASSERT_TRUE(hFrame != NULL);
    const UINT kMessages[] = {WM_PROGRESS_SETPOS, WM_PROGRESS_QUERYCONTINUE, WM_PROGRESS_SHOWBAR};
    // The end message is posted and waits in the queue, while the progress message is sent and
    // runs at once in the same thread. The job can therefore end only if the dialog itself takes
    // messages from the queue while handling the sent one.
    for (UINT nMessage : kMessages) {
        g_pKeptDlg = new CKeptProgressDlg;
        ASSERT_TRUE(g_pKeptDlg->Create(CWnd::FromHandle(m_hOwner)));
        // The handle is copied because the object may no longer exist when SendMessage returns.
        const HWND hDlg = g_pKeptDlg->m_hWnd;
        ::PostMessageA(hFrame, kEndJob, 0, 0);
        ::SendMessageA(hDlg, nMessage, 500, 0);
        EXPECT_TRUE(g_pKeptDlg == NULL) << nMessage << ": the waiting message was not handled";
        EXPECT_FALSE(::IsWindow(hDlg)) << nMessage;
        EXPECT_TRUE(CKeptProgressDlg::StillMarked()) << nMessage << ": written after its deletion";
        EXPECT_TRUE(IsWindowEnabled(m_hOwner)) << nMessage;
        // Does nothing after a successful round, where the pointer is NULL. Otherwise it ends the
        // dialog here, and it must do so before Release, because the class's delete still writes
        // the mark into the block.
        delete g_pKeptDlg;
        g_pKeptDlg = NULL;
        CKeptProgressDlg::Release();
    }
    DestroyWindow(hFrame);
}

} // namespace
