// Skin elements: alignment, mask regions, and the press, move and release of a clickable
// element.
#include <gtest/gtest.h>

#include "LauncherTestSupport.h"
#include "SkinBitmapElements.h"
#include "SkinCaptionClass.h"
#include "FramedPanelPainter.h"
#include "resource.h"

namespace
{
// A plain popup window that owns the elements under test.
class OwnerWindow
{
public:
    OwnerWindow()
    {
        m_wnd.CreateEx(0, AfxRegisterWndClass(0), "Skin test", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, NULL, NULL);
    }
    ~OwnerWindow() { m_wnd.DestroyWindow(); }
    // The first posted message of that kind waiting for the window, removed; 0 when none.
    bool TakePosted(UINT message, MSG& msg)
    {
        return ::PeekMessageA(&msg, m_wnd.m_hWnd, message, message, PM_REMOVE) != FALSE;
    }
    CWnd m_wnd;
};
}

TEST(SkinElement, AlignsBoxesByFlags)
{
    const CRect rect(10, 20, 110, 70);   // 100 x 50
    struct Case
    {
        int flags;
        CPoint origin;
    };
    const Case cases[] = { { 5, CPoint(10, 20) },  { 11, CPoint(50, 60) }, { 13, CPoint(10, 40) },
                           { 15, CPoint(50, 40) }, { 6, CPoint(90, 20) },  { 0, CPoint(0, 0) } };
    for (const Case& c : cases) {
        const CPoint origin = SkinElementClass::AlignBox(rect, 20, 10, c.flags);
        EXPECT_EQ(c.origin.x, origin.x) << "flags " << c.flags;
        EXPECT_EQ(c.origin.y, origin.y) << "flags " << c.flags;
    }
}

TEST(SkinElement, ShapesAnImageByItsKeyColour)
{
    OwnerWindow owner;
    // The item strip's background (its pixel 0,0) is the key: the region is the button face.
    const COLORREF key = RGB(36, 52, 71);
    SkinImageElementClass shaped(&owner.m_wnd, TRUE, key);
    ASSERT_TRUE(shaped.ShowImage(IDB_ITEM_STRIP_BASE, CRect(30, 40, 30, 40), kAlignLeftTop, FALSE));
    EXPECT_FALSE(shaped.ContainsPoint(CPoint(30, 40)));           // the key-coloured corner
    EXPECT_TRUE(shaped.ContainsPoint(CPoint(30 + 75, 40 + 20)));  // the face
    EXPECT_FALSE(shaped.ContainsPoint(CPoint(30 + 75, 40 + 1)));  // the key-coloured top rows
    const CRect& bounds = shaped.GetRect();
    EXPECT_EQ(30, bounds.left);
    EXPECT_EQ(40, bounds.top);
    EXPECT_EQ(shaped.GetImage().GetWidth(), bounds.Width());

    // A colour the display shows only approximately is normalised the same way for the key.
    SkinImageElementClass approximate(&owner.m_wnd, TRUE, RGB(36, 52, 71) | 0x02000000);
    ASSERT_TRUE(approximate.ShowImage(IDB_ITEM_STRIP_BASE, CRect(0, 0, 0, 0), kAlignLeftTop, FALSE));
    EXPECT_FALSE(approximate.ContainsPoint(CPoint(0, 0)));

    // An icon id in place of a bitmap gives a 16 x 16 picture.
    SkinImageElementClass icon(&owner.m_wnd, FALSE, 0);
    ASSERT_TRUE(icon.ShowImage(IDI_LAUNCHER, CRect(5, 5, 5, 5), kAlignLeftTop, FALSE));
    EXPECT_EQ(CRect(5, 5, 21, 21), icon.GetRect());

    // A missing picture leaves the element as it was.
    EXPECT_FALSE(icon.ShowImage(4242, CRect(50, 50, 50, 50), kAlignLeftTop, FALSE));
    EXPECT_EQ(CRect(5, 5, 21, 21), icon.GetRect());
}

TEST(SkinElement, PostsItsClickOnlyForAReleaseInside)
{
    OwnerWindow owner;
    SkinPushButtonElementClass button(HTCLOSE, &owner.m_wnd, IDB_CLOSE_UP, IDB_CLOSE_DOWN, 40, 30, FALSE, 0);
    button.SetClickMessage(WM_APP + 7, 3, 99, kLParamFixed);
    MSG msg;
    const CRect rect = button.GetRect();
    EXPECT_EQ(CRect(40, 30, 56, 44), rect);

    int code = 0;
    EXPECT_TRUE(button.HitTest(45, 35, &code));
    EXPECT_EQ(HTCLOSE, code);
    EXPECT_FALSE(button.HitTest(39, 35, NULL));
    EXPECT_FALSE(button.OnButtonDown(HTMINBUTTON, 45, 35));   // another element's press

    // Pressed, moved off, released outside: nothing; the normal picture is back.
    ASSERT_TRUE(button.OnButtonDown(HTCLOSE, 45, 35));
    EXPECT_EQ(IDB_CLOSE_DOWN, button.GetImage().GetImageId());
    EXPECT_TRUE(button.OnMouseMove(0, 80, 80));
    EXPECT_FALSE(button.IsHot());
    EXPECT_EQ(IDB_CLOSE_UP, button.GetImage().GetImageId());
    EXPECT_FALSE(button.OnButtonUp(80, 80));
    EXPECT_FALSE(owner.TakePosted(WM_APP + 7, msg));

    // Pressed, moved off and back, released inside: the click is posted once.
    ASSERT_TRUE(button.OnButtonDown(HTCLOSE, 45, 35));
    button.OnMouseMove(0, 80, 80);
    button.OnMouseMove(0, 50, 40);
    EXPECT_TRUE(button.IsHot());
    EXPECT_EQ(IDB_CLOSE_DOWN, button.GetImage().GetImageId());
    EXPECT_TRUE(button.OnButtonUp(50, 40));
    EXPECT_EQ(IDB_CLOSE_UP, button.GetImage().GetImageId());
    ASSERT_TRUE(owner.TakePosted(WM_APP + 7, msg));
    EXPECT_EQ(3u, msg.wParam);
    EXPECT_EQ(99, msg.lParam);
    EXPECT_FALSE(owner.TakePosted(WM_APP + 7, msg));
    EXPECT_FALSE(button.OnMouseMove(0, 50, 40));   // not pressed any more

    // The release point in screen coordinates.
    button.SetClickMessage(WM_APP + 8, 0, 0, kLParamScreenPoint);
    ASSERT_TRUE(button.OnButtonDown(HTCLOSE, 45, 35));
    EXPECT_TRUE(button.OnButtonUp(46, 36));
    ASSERT_TRUE(owner.TakePosted(WM_APP + 8, msg));
    POINT screen = { 46, 36 };
    ::ClientToScreen(owner.m_wnd.m_hWnd, &screen);
    EXPECT_EQ(MAKELONG(screen.x, screen.y), msg.lParam);
}

TEST(SkinElement, BannerCaptionTakesItsColoursFromItsPicture)
{
    OwnerWindow owner;
    SkinBannerCaptionClass caption(HTCAPTION, &owner.m_wnd, NULL);
    EXPECT_TRUE(caption.IsActive());
    EXPECT_EQ(IDB_CAPTION_WIDE_ACTIVE, caption.GetImageId());
    EXPECT_EQ(22, caption.GetCaptionHeight());
    COLORREF top = 0, bottom = 0;
    ASSERT_TRUE(caption.GetBorderColours(top, bottom));
    EXPECT_EQ(RGB(0x8f, 0xa6, 0xbf), top);
    EXPECT_EQ(RGB(0x0d, 0x14, 0x1b), bottom);
    caption.SetCompact(TRUE);
    caption.SetActive(WA_INACTIVE);
    EXPECT_EQ(IDB_CAPTION_COMPACT_INACTIVE, caption.GetImageId());
}

namespace
{
// A bitmap of one colour, the size given.
HBITMAP SolidBitmap(int cx, int cy, COLORREF colour)
{
    HDC hScreen = ::GetDC(NULL);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, cx, cy);
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    RECT rc = {0, 0, cx, cy};
    HBRUSH hBrush = ::CreateSolidBrush(colour);
    ::FillRect(hdc, &rc, hBrush);
    ::DeleteObject(hBrush);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::ReleaseDC(NULL, hScreen);
    return hBitmap;
}
}

// A framed panel: the fill inside, each edge as thick as its bitmap along the whole side, the
// corners in their places, and the text in black 4 pixels below the top.
TEST(FramedPanel, PaintsFillEdgesCornersAndTheText)
{
    OwnerWindow owner;
    owner.m_wnd.SetWindowText(_T("WWWW"));
    owner.m_wnd.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(SYSTEM_FONT), 0);
    CFramedPanelPainter painter;
    const COLORREF fill = RGB(200, 200, 200), top = RGB(255, 0, 0), bottom = RGB(0, 255, 0),
                   left = RGB(0, 0, 255), right = RGB(255, 255, 0), corner = RGB(255, 0, 255);
    painter.SetBitmap(CFramedPanelPainter::kFill, SolidBitmap(8, 8, fill));
    painter.SetBitmap(CFramedPanelPainter::kTop, SolidBitmap(4, 10, top));
    painter.SetBitmap(CFramedPanelPainter::kBottom, SolidBitmap(4, 3, bottom));
    painter.SetBitmap(CFramedPanelPainter::kLeft, SolidBitmap(5, 4, left));
    painter.SetBitmap(CFramedPanelPainter::kRight, SolidBitmap(2, 4, right));
    for (auto piece : {CFramedPanelPainter::kTopLeft, CFramedPanelPainter::kTopRight, CFramedPanelPainter::kBottomLeft,
                       CFramedPanelPainter::kBottomRight})
        painter.SetBitmap(piece, SolidBitmap(6, 6, corner));

    CClientDC screen(&owner.m_wnd);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&screen, 300, 200);
    CBitmap* pOld = dc.SelectObject(&canvas);
    painter.Paint(owner.m_wnd.m_hWnd, dc.m_hDC);
    EXPECT_EQ(corner, dc.GetPixel(0, 0));
    EXPECT_EQ(corner, dc.GetPixel(299, 199));
    EXPECT_EQ(top, dc.GetPixel(150, 9)) << "the top edge is as thick as its bitmap";
    EXPECT_EQ(fill, dc.GetPixel(150, 10));
    EXPECT_EQ(bottom, dc.GetPixel(150, 197));
    EXPECT_EQ(left, dc.GetPixel(4, 100));
    EXPECT_EQ(right, dc.GetPixel(298, 100));
    EXPECT_EQ(fill, dc.GetPixel(150, 100));
    // The text: black pixels from x = 10 - 7 on, 4 pixels below the top; none left of it.
    int nBlack = 0, nLeftOf = 0;
    for (int y = 4; y < 20; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (dc.GetPixel(x, y) == RGB(0, 0, 0))
                ++(x < 3 ? nLeftOf : nBlack);
        }
    }
    EXPECT_GT(nBlack, 20);
    EXPECT_EQ(0, nLeftOf);
    dc.SelectObject(pOld);
}
