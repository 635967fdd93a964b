// The shell library's controls in a dialog built in memory: the drive list, the level slider's
// geometry and notices, the colour mapping of the toggle button and the set-up rules.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <vector>

#include "DialogDriver.h"
#include "DriveComboBox.h"
#include "IconTextButton.h"
#include "LatchImageButton.h"
#include "LevelSlider.h"
#include "ShellFolderPicker.h"
#include "ToggleBitmapButton.h"

namespace {

// The identifiers matter just within the test dialog; they must differ from each other, not from
// those of other programs.
const UINT kComboId = 100;
const UINT kSliderId = 101;

// A modeless parent that records the notices its children send.
class CControlHost : public CDialog
{
public:
    // Zeroing the struct gives a control count of 0, and the three WORDs behind the header then
    // mean no menu, the standard dialog class and an empty title. Without DS_SETFONT in the style
    // no font data has to follow.
    BOOL CreateHost()
    {
        // An empty dialog template: style, no controls, 200 x 100 units.
        struct {
            DLGTEMPLATE head;
            WORD menu, windowClass, title;
        } tmpl = {};
        tmpl.head.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
        tmpl.head.cx = 200;
        tmpl.head.cy = 100;
        return CreateIndirect(&tmpl.head, NULL);
    }
    // Each entry pairs a message with its lParam, in order of arrival, so a test can check both
    // the kind of notice and the value it carried.
    std::vector<std::pair<UINT, LPARAM>> m_notices;

protected:
    afx_msg LRESULT OnLevelChanged(WPARAM, LPARAM lParam)
    {
        m_notices.push_back({CLevelSlider::WM_LEVEL_CHANGED, lParam});
        return 0;
    }
    afx_msg LRESULT OnLevelTracking(WPARAM, LPARAM lParam)
    {
        m_notices.push_back({CLevelSlider::WM_LEVEL_TRACKING, lParam});
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// The slider's notices arrive as window messages, so the host records nothing that is not routed
// here.
BEGIN_MESSAGE_MAP(CControlHost, CDialog)
    ON_MESSAGE(CLevelSlider::WM_LEVEL_CHANGED, OnLevelChanged)
    ON_MESSAGE(CLevelSlider::WM_LEVEL_TRACKING, OnLevelTracking)
END_MESSAGE_MAP()

} // namespace

// Drives are numbered from 1 for A to 26 for Z, so 3 gives C:\. AddDrive returns the index of the
// new item, or -1 for a number outside that range, which adds nothing: the first valid drive still
// gets index 0.
TEST(DriveComboBoxTest, AddsDrivesByNumberAndSelectsThem)
{
    CControlHost host;
    ASSERT_TRUE(host.CreateHost());
    HWND hCombo = CreateWindowExA(0, WC_COMBOBOXEXA, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 5, 5, 150, 200,
                                  host.GetSafeHwnd(), (HMENU)(UINT_PTR)kComboId, AfxGetInstanceHandle(), NULL);
    ASSERT_TRUE(hCombo != NULL);
    CDriveComboBox drives;
    ASSERT_TRUE(drives.SubclassWindow(hCombo));
    EXPECT_EQ(-1, drives.AddDrive(0));
    EXPECT_EQ(-1, drives.AddDrive(27));
    EXPECT_EQ(0, drives.AddDrive(3));
    EXPECT_EQ(1, drives.AddDrive(26));
    EXPECT_EQ(0, drives.GetSelectedDrive());
    EXPECT_TRUE(drives.SelectDrive(26));
    EXPECT_EQ(26, drives.GetSelectedDrive());
    // Drive 5 was not added, so the call fails and the earlier selection must survive.
    EXPECT_FALSE(drives.SelectDrive(5));
    EXPECT_EQ(26, drives.GetSelectedDrive());
    EXPECT_EQ(CString("C:\\"), CDriveComboBox::DriveText(3));
    EXPECT_EQ(CString(""), CDriveComboBox::DriveText(0));
    drives.DestroyWindow();
    host.DestroyWindow();
}

// The thumb's left edge runs from 1 to 91, a travel of 90 pixels. Value 128 gives 128 * 90 / 255 =
// 45.2, cut to 45, plus 1 is 46. The top is 20 - 8 - 2 = 10, which leaves 2 pixels below the
// thumb.
TEST(LevelSliderTest, GeometryMapsValuesAndPositions)
{
    CRect client(0, 0, 103, 20);
    CSize thumb(10, 8);
    EXPECT_EQ(CRect(1, 10, 11, 18), CLevelSlider::ThumbRect(client, thumb, 0));
    EXPECT_EQ(CRect(91, 10, 101, 18), CLevelSlider::ThumbRect(client, thumb, 255));
    EXPECT_EQ(CRect(46, 10, 56, 18), CLevelSlider::ThumbRect(client, thumb, 128));
    // A position stands for the thumb's centre, which is at x 6 for value 0: x 51 gives (51 - 6) *
    // 255 / 90 = 127.5, cut to 127. Positions beyond the travel are held at 0 and 255.
    const struct {
        int x;
        int nValue;
    } positions[] = {{-50, 0}, {6, 0}, {51, 127}, {96, 255}, {500, 255}};
    for (const auto& p : positions)
        EXPECT_EQ(p.nValue, CLevelSlider::ValueFromX(client, thumb, p.x)) << p.x;
    // A page is 32 levels, so 100 becomes 132, while 20 down and 240 up stop at the ends.
    EXPECT_EQ(0, CLevelSlider::PageStep(20, FALSE));
    EXPECT_EQ(255, CLevelSlider::PageStep(240, TRUE));
    EXPECT_EQ(132, CLevelSlider::PageStep(100, TRUE));
}

TEST(LevelSliderTest, PageStepsNotifyTheParentAndBadValuesAreIgnored)
{
    CControlHost host;
    ASSERT_TRUE(host.CreateHost());
    CLevelSlider slider;
    ASSERT_TRUE(slider.Create(NULL, "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 205, 35), &host, kSliderId));
    EXPECT_EQ(255, slider.GetValue());
    // The slider starts at 255 with its thumb at the right, so a press near the left edge is a
    // page down: 255 - 32 = 223. Press and release together give a single notice.
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
    slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 10));
    EXPECT_EQ(223, slider.GetValue());
    ASSERT_EQ(1u, host.m_notices.size());
    EXPECT_EQ((UINT)CLevelSlider::WM_LEVEL_CHANGED, host.m_notices[0].first);
    EXPECT_EQ(223, host.m_notices[0].second);
    // Values outside 0 to 255 are dropped rather than clamped, so 223 stays.
    slider.SetValue(256);
    slider.SetValue(-1);
    EXPECT_EQ(223, slider.GetValue());
    slider.SetValue(0);
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(190, 10));
    EXPECT_EQ(32, slider.GetValue());
    slider.RedrawWindow();
    slider.DestroyWindow();
    host.DestroyWindow();
}

TEST(LevelSliderTest, DraggingTheThumbTracksAndEndsWithAChange)
{
    // The thumb picture comes from the disc writer's resource library beside the programs.
    char szPath[MAX_PATH];
    GetModuleFileNameA(NULL, szPath, MAX_PATH);
    CString strLibrary = szPath;
    strLibrary = strLibrary.Left(strLibrary.ReverseFind('\\')) + "\\..\\..\\stage\\ResOpal.dll";
    HMODULE hLibrary = LoadLibraryExA(strLibrary, NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(hLibrary != NULL) << (LPCSTR)strLibrary;
    HINSTANCE hOld = AfxGetResourceHandle();
    // MFC loads resources through this handle, so it is switched before the slider is created. The
    // inner block destroys the controls before the handle is put back and the library freed.
    AfxSetResourceHandle(hLibrary);
    {
        CControlHost host;
        ASSERT_TRUE(host.CreateHost());
        CLevelSlider slider;
        ASSERT_TRUE(slider.Create(NULL, "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 205, 35), &host, kSliderId));
        slider.SetValue(0);
        // At value 0 the 9-pixel thumb spans x 1 to 9.
        slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 25));
        // The press at x 5 hit the thumb, so it began a drag instead of a page step. x 100 is
        // about the middle of the 200-pixel slider, hence the loose bounds 100 and 140 below; x
        // 400 is past the end and is held at 255.
        slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 25));
        slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, 25));
        slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(400, 25));
        EXPECT_EQ(255, slider.GetValue());
        ASSERT_EQ(3u, host.m_notices.size());
        EXPECT_EQ((UINT)CLevelSlider::WM_LEVEL_TRACKING, host.m_notices[0].first);
        EXPECT_GT(host.m_notices[0].second, 100);
        EXPECT_LT(host.m_notices[0].second, 140);
        EXPECT_EQ((UINT)CLevelSlider::WM_LEVEL_TRACKING, host.m_notices[1].first);
        EXPECT_EQ((UINT)CLevelSlider::WM_LEVEL_CHANGED, host.m_notices[2].first);
        EXPECT_EQ(255, host.m_notices[2].second);
        slider.RedrawWindow();
        Screenshot(host.GetSafeHwnd(), "plenar_level_slider");
        slider.DestroyWindow();
        host.DestroyWindow();
    }
    AfxSetResourceHandle(hOld);
    FreeLibrary(hLibrary);
}

TEST(ToggleBitmapButtonTest, ColoursMapToTheSystemsButtonColours)
{
    HDC hScreen = GetDC(NULL);
    HDC hDC = CreateCompatibleDC(hScreen);
    // The bitmap is made from the screen DC, because a new memory DC holds a monochrome bitmap and
    // would give a monochrome result.
    HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, 5, 1);
    HGDIOBJ hOld = SelectObject(hDC, hBitmap);
    const COLORREF kIn[5] = {RGB(192, 192, 192), RGB(255, 255, 255), RGB(128, 128, 128), RGB(255, 0, 255),
                             RGB(200, 10, 10)};
    for (int x = 0; x < 5; ++x)
        SetPixel(hDC, x, 0, kIn[x]);
    // A bitmap can be selected into just one DC at a time, so it is taken out before the mapping
    // gets it.
    SelectObject(hDC, hOld);

    HBITMAP hMapped = MapToSystemColours(hScreen, hBitmap);
    ASSERT_TRUE(hMapped != NULL);
    hOld = SelectObject(hDC, hMapped);
    // Light grey, white and dark grey become the button's face, highlight and shadow, and magenta
    // becomes the face too. The last colour is none of these and must pass unchanged.
    const COLORREF kOut[5] = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
                              GetSysColor(COLOR_BTNFACE), RGB(200, 10, 10)};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(kOut[x], GetPixel(hDC, x, 0)) << x;
    SelectObject(hDC, hOld);
    DeleteObject(hMapped);
    DeleteObject(hBitmap);
    DeleteDC(hDC);
    ReleaseDC(NULL, hScreen);

    // Without both bitmaps the button binds to nothing.
    CToggleBitmapButton button;
    EXPECT_FALSE(button.LoadBitmaps(61001, 61002));
    EXPECT_FALSE(button.BindDlgItem(1, NULL));
    button.SetCheckState(5);
    EXPECT_EQ(1, button.GetCheckState());
}

TEST(ShellControlsTest, SetUpOnceAndFolderStart)
{
    CIconTextButton button;
    HICON hIcon = LoadIcon(NULL, IDI_APPLICATION);
    EXPECT_TRUE(button.SetUp(hIcon, hIcon, "Write"));
    EXPECT_FALSE(button.SetUp(hIcon, hIcon, "Again"));
    button.SetHot(TRUE);
    EXPECT_TRUE(button.IsHot());

    CLatchImageButton latch;
    EXPECT_FALSE(latch.LoadNormalImages(61003, 18));
    latch.SetLatched(TRUE);
    EXPECT_TRUE(latch.IsLatched());

    // A trailing backslash is removed except after a drive root, where C: alone would mean the
    // current folder of that drive.
    const struct {
        const char* pszIn;
        const char* pszOut;
    } folders[] = {{"C:\\", "C:\\"}, {"C:\\Work\\", "C:\\Work"}, {"C:\\Work", "C:\\Work"}, {"", ""}};
    for (const auto& f : folders)
        EXPECT_EQ(CString(f.pszOut), CShellFolderPicker::StartFolder(f.pszIn)) << f.pszIn;
    CShellFolderPicker picker("C:\\Work\\", "Choose a folder");
    EXPECT_EQ((UINT)BIF_RETURNONLYFSDIRS, picker.m_nFlags);
}
