// The picture buttons with the staged resource library's bitmaps: which picture a hover button
// draws in each state, that the mouse resting over it brings the hover picture and leaving takes
// it away, that its keys reach the parent first, and where the image button puts its picture.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <vector>

#include "PictureButtons.h"
#include "PlenarAppTestSupport.h"

namespace {

// Write button pictures: faces 0x47 normal, 0x33 pressed, 0x50 disabled, 0x66 hover; the focus
// picture has an amber border.
const UINT kNormal = 146, kPressed = 147, kFocus = 607, kDisabled = 148, kHover = 646;
const UINT kFolderPictures = 219;
// The colours tell which picture of the strip was drawn: amber for the first, grey for the second.
const COLORREF kFolder = RGB(0xe0, 0xb0, 0x40), kGreyFolder = RGB(0xa0, 0xa0, 0xa0);

// Messages the parent window gets, with the button's pushed state at that moment.
struct KeySeen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    BOOL bButtonPushed;
};
// Global because a window procedure has no object to keep them in. ButtonHost sets the handle and
// empties the list, so one host at a time may exist.
std::vector<KeySeen> g_keys;
HWND g_hButton = NULL;

LRESULT CALLBACK ParentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The button is asked for its state while the parent is still handling the key, which shows
    // whether the button acted on it earlier.
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR)
        g_keys.push_back({message, wParam, lParam,
                          (::SendMessage(g_hButton, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0});
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}

// A parent window with one owner-drawn button child of the given size.
class ButtonHost
{
public:
    ButtonHost(int cx, int cy)
    {
        WNDCLASS wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = ::GetModuleHandle(NULL);
        // The class stays registered after the first host. Registering it again fails, and later
        // windows are created from the existing class.
        wc.lpszClassName = _T("PictureButtonHost");
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        ::RegisterClass(&wc);
        // Topmost, so that ordinary windows do not cover the button when the mouse test points at
        // it.
        m_hParent = ::CreateWindowEx(WS_EX_TOPMOST, _T("PictureButtonHost"), _T("buttons"), WS_POPUP | WS_VISIBLE,
                                     100, 100, 200, 120, NULL, NULL, wc.hInstance, NULL);
        m_hButton = ::CreateWindow(_T("BUTTON"), _T("Write"), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 20, 20, cx, cy,
                                   m_hParent, (HMENU)1023, wc.hInstance, NULL);
        g_hButton = m_hButton;
        g_keys.clear();
    }
    ~ButtonHost()
    {
        ::DestroyWindow(m_hParent);
        // The button went with its parent, so the handle is no longer valid.
        g_hButton = NULL;
    }
    HWND m_hParent;
    HWND m_hButton;
};

// Draws the button into a 32-bit picture of its size through DrawItem.
class CPicture
{
public:
    CPicture(int cx, int cy) : m_cx(cx), m_cy(cy)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = cx;
        // A negative height stores the top row first, which lets At find a pixel at y * m_cx + x.
        // With 32 bits a pixel, rows need no padding.
        info.bmiHeader.biHeight = -cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_hBitmap = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, (void**)&m_pBits, NULL, 0);
        m_hDC = ::CreateCompatibleDC(NULL);
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    }
    // A bitmap cannot be deleted properly while selected into a DC, so the old one goes back
    // first.
    ~CPicture()
    {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteDC(m_hDC);
        ::DeleteObject(m_hBitmap);
    }
    // Builds what WM_DRAWITEM would carry, so a test can ask for any state without bringing the
    // real button into it. The DC still belongs to this picture.
    DRAWITEMSTRUCT Item(HWND hButton, UINT nState) const
    {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_BUTTON;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = nState;
        dis.hwndItem = hButton;
        dis.hDC = m_hDC;
        dis.rcItem = {0, 0, m_cx, m_cy};
        return dis;
    }
    COLORREF At(int x, int y) const
    {
        // The bitmap keeps red in the high byte and COLORREF in the low one: 0x00E0B040 becomes
        // RGB(0xe0, 0xb0, 0x40). The point must lie inside the picture, as nothing checks it.
        DWORD v = m_pBits[y * m_cx + x];
        return RGB((v >> 16) & 255, (v >> 8) & 255, v & 255);
    }
    // Top-left corner of the pixels of that colour; (-1, -1) when there are none.
    CPoint FirstOf(COLORREF colour) const
    {
        // The corner of the bounding box, not necessarily a pixel of that colour: pixels at (5, 2)
        // and (3, 4) give (3, 2).
        CPoint corner(-1, -1);
        for (int y = 0; y < m_cy; ++y)
            for (int x = 0; x < m_cx; ++x)
                if (At(x, y) == colour) {
                    // Rows run downwards, so the first match settles y, while x can still shrink
                    // in later rows.
                    if (corner.y < 0)
                        corner.y = y;
                    if (corner.x < 0 || x < corner.x)
                        corner.x = x;
                }
        return corner;
    }
    int m_cx, m_cy;
    DWORD* m_pBits = NULL;
    HBITMAP m_hBitmap;
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

// The using line makes DrawItem public, so tests can draw straight into a CPicture.
class CTestHoverButton : public CHoverButton
{
public:
    using CHoverButton::DrawItem;
};

class CTestOwnerDrawButton : public COwnerDrawButton
{
public:
    using COwnerDrawButton::DrawItem;
};

// The faces are grey, so the red part is enough to tell them apart. The point lies inside the
// border, which the focus picture colours differently.
BYTE Face(const CPicture& picture) { return GetRValue(picture.At(3, 3)); }

} // namespace

TEST(HoverButton, EachStateDrawsItsPictureAndHoverOnlyWhenNeitherPressedNorDisabled)
{
    CResourceLibrary library;
    ASSERT_TRUE(library.m_hLibrary != NULL);
    ButtonHost host(46, 25);
    CTestHoverButton button;
    ASSERT_TRUE(button.SubclassWindow(host.m_hButton));
    ASSERT_TRUE(button.LoadBitmaps(kNormal, kPressed, kFocus, kDisabled, kHover));
    button.SizeToContent();
    CRect rect;
    button.GetWindowRect(&rect);
    EXPECT_EQ(CSize(46, 25), rect.Size()) << "sized to the normal picture";

    CPicture picture(46, 25);
    struct Case {
        BOOL bHover;
        UINT nState;
        BYTE nFace;
    };
    // Pressed comes before disabled, as the last row shows with both flags giving 0x33. Both come
    // before hover, and hover comes before focus.
    const Case cases[] = {
        {FALSE, 0, 0x47},
        {FALSE, ODS_SELECTED, 0x33},
        {FALSE, ODS_DISABLED, 0x50},
        {TRUE, 0, 0x66},
        {TRUE, ODS_FOCUS, 0x66},
        {TRUE, ODS_SELECTED, 0x33},
        {TRUE, ODS_DISABLED, 0x50},
        {TRUE, ODS_SELECTED | ODS_DISABLED, 0x33},
    };
    for (const Case& c : cases) {
        // The messages are sent directly, so the hover state changes at once and does not depend
        // on the real pointer.
        button.SendMessage(c.bHover ? WM_MOUSEHOVER : WM_MOUSELEAVE, 0, 0);
        EXPECT_EQ(c.bHover, button.IsHover());
        DRAWITEMSTRUCT dis = picture.Item(button.m_hWnd, c.nState);
        button.DrawItem(&dis);
        EXPECT_EQ(c.nFace, Face(picture)) << "hover " << c.bHover << " state " << c.nState;
    }
    // Hover has to be off here, since it would win over the focus picture.
    button.SendMessage(WM_MOUSELEAVE, 0, 0);
    DRAWITEMSTRUCT dis = picture.Item(button.m_hWnd, ODS_FOCUS);
    button.DrawItem(&dis);
    EXPECT_EQ(RGB(0xff, 0xbf, 0x00), picture.At(0, 0)) << "the focus picture's border";

    // Without a hover picture the normal one shows while hovered; a missing normal one fails.
    ASSERT_TRUE(button.LoadBitmaps(kNormal, kPressed, kFocus, kDisabled, 0));
    button.SendMessage(WM_MOUSEHOVER, 0, 0);
    dis = picture.Item(button.m_hWnd, 0);
    button.DrawItem(&dis);
    EXPECT_EQ(0x47, Face(picture));
    EXPECT_FALSE(button.LoadBitmaps(9999, kPressed, kFocus, kDisabled, kHover));
    // An id of 0 means no hover picture and is accepted above, but a non-zero id that cannot be
    // loaded makes the call fail.
    EXPECT_FALSE(button.LoadBitmaps(kNormal, kPressed, kFocus, kDisabled, 9999));
    // Detached here so that the button object's destructor does not destroy a window that the host
    // owns.
    button.UnsubclassWindow();
}

TEST(HoverButton, MouseRestingOverTheButtonBringsTheHoverPictureAndLeavingTakesItAway)
{
    CResourceLibrary library;
    ButtonHost host(46, 25);
    CHoverButton button;
    ASSERT_TRUE(button.SubclassWindow(host.m_hButton));
    ASSERT_TRUE(button.LoadBitmaps(kNormal, kPressed, kFocus, kDisabled, kHover));
    ::SetForegroundWindow(host.m_hParent);
    CRect rect;
    button.GetWindowRect(&rect);
    ::SetCursorPos(rect.left + 10, rect.top + 10);
    // Two moves apart: the second one starts the hover tracking.
    PumpMessagesFor(100);
    ::SetCursorPos(rect.left + 12, rect.top + 11);
    // The hover notice comes after the pointer has rested for a while, hence the wait.
    EXPECT_TRUE(WaitUntil("the hover notice over the button", [&] { return button.IsHover() != FALSE; }));
    ::SetCursorPos(rect.right + 60, rect.bottom + 60);
    // With the button's corner at (166, 145) the pointer goes to (226, 205), off the button but
    // still over the parent.
    EXPECT_TRUE(WaitUntil("the hover picture taken away after leaving", [&] { return button.IsHover() == FALSE; }));
    button.UnsubclassWindow();
}

TEST(HoverButton, KeysReachTheParentBeforeTheButton)
{
    CResourceLibrary library;
    ButtonHost host(46, 25);
    CHoverButton button;
    ASSERT_TRUE(button.SubclassWindow(host.m_hButton));
    // The low word is the repeat count and the high word holds the scan code and key flags. The
    // values differ between keys, so a changed or mixed-up lParam would show.
    button.SendMessage(WM_KEYDOWN, VK_SPACE, MAKELPARAM(1, 0x39));
    button.SendMessage(WM_CHAR, 'x', MAKELPARAM(2, 0x2d));
    button.SendMessage(WM_KEYUP, VK_TAB, MAKELPARAM(1, 0xC00F));
    ASSERT_EQ(3u, g_keys.size());
    EXPECT_EQ((UINT)WM_KEYDOWN, g_keys[0].message);
    EXPECT_EQ((WPARAM)VK_SPACE, g_keys[0].wParam);
    EXPECT_EQ(MAKELPARAM(1, 0x39), g_keys[0].lParam);
    // Not pushed when the parent saw the key, but pushed after SendMessage returned: together the
    // two checks prove the order.
    EXPECT_FALSE(g_keys[0].bButtonPushed) << "the button handled the key before its parent";
    EXPECT_TRUE((button.SendMessage(BM_GETSTATE, 0, 0) & BST_PUSHED) != 0) << "then the button's own handling";
    EXPECT_EQ((UINT)WM_CHAR, g_keys[1].message);
    EXPECT_EQ((WPARAM)'x', g_keys[1].wParam);
    EXPECT_EQ(MAKELPARAM(2, 0x2d), g_keys[1].lParam);
    EXPECT_EQ((UINT)WM_KEYUP, g_keys[2].message);
    EXPECT_EQ(MAKELPARAM(1, 0xC00F), g_keys[2].lParam);
    button.UnsubclassWindow();
}

TEST(OwnerDrawButton, PressedPictureMovesOnePixelAndDisabledShowsTheSecondPicture)
{
    CResourceLibrary library;
    ButtonHost host(30, 22);
    CTestOwnerDrawButton button;
    ASSERT_TRUE(button.SubclassWindow(host.m_hButton));
    CPicture picture(30, 22);

    // No pictures: the face and the frame only.
    DRAWITEMSTRUCT dis = picture.Item(button.m_hWnd, 0);
    button.DrawItem(&dis);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), picture.At(15, 11));
    // The raised frame is light at the top left and black at the bottom right; (29, 21) is the
    // last pixel of 30 by 22. Pressing swaps the two colours.
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), picture.At(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), picture.At(29, 21));
    EXPECT_EQ(CPoint(-1, -1), picture.FirstOf(kFolder));

    // Cuts the bitmap into pictures 18 pixels wide, with magenta as the transparent colour.
    ASSERT_TRUE(button.m_imageList.Create(kFolderPictures, 18, 0, RGB(255, 0, 255)));
    ASSERT_EQ(2, button.m_imageList.GetImageCount());
    button.DrawItem(&dis);
    CPoint normal = picture.FirstOf(kFolder);
    // Centred across the button: (30 - 18) / 2 = 6.
    EXPECT_EQ(CPoint(6, 3), button.PicturePlace(30, 22, 0));
    EXPECT_EQ(CPoint(6 + 3, 3 + 3), normal) << "the folder's inside starts three pixels in";
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), picture.At(6, 3)) << "magenta is transparent";

    dis = picture.Item(button.m_hWnd, ODS_SELECTED);
    button.DrawItem(&dis);
    // The amber moves from (9, 6) to (10, 7).
    EXPECT_EQ(normal + CPoint(1, 1), picture.FirstOf(kFolder));
    EXPECT_EQ(RGB(0, 0, 0), picture.At(0, 0)) << "pressed: black top and left edges";
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), picture.At(29, 21));

    dis = picture.Item(button.m_hWnd, ODS_DISABLED);
    button.DrawItem(&dis);
    // No amber is left from the earlier drawing, so the button repaints its face before the grey
    // picture.
    EXPECT_EQ(CPoint(-1, -1), picture.FirstOf(kFolder));
    EXPECT_EQ(normal, picture.FirstOf(kGreyFolder)) << "the second picture, unmoved";
    button.UnsubclassWindow();
}
