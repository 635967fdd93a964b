/*
 * Draws a button from an image list and a caption, with a frame that depends on the pressed and
 * hot states. SetUp must succeed before anything is drawn, because DrawItem returns at once until
 * m_bSetUp is set. The button never decides by itself that it is hot: it reports mouse moves to
 * its parent, and SetHot stores the state and repaints.
 */
#include "IconTextButton.h"

namespace {

const int kIcon = 16;

// Top and left edges in one colour, bottom and right in the other.
void Frame3D(HDC hDC, const RECT& r, int nTopLeft, int nBottomRight)
{
    HBRUSH hTopLeft = GetSysColorBrush(nTopLeft);
    HBRUSH hBottomRight = GetSysColorBrush(nBottomRight);
    // The top and left edges stop one pixel short, so the top right and bottom left corner pixels
    // take the bottom-right colour. The arguments are system colour indices, and the brushes
    // belong to the system and are not deleted.
    RECT edge = {r.left, r.top, r.right - 1, r.top + 1};
    FillRect(hDC, &edge, hTopLeft);
    edge = {r.left, r.top, r.left + 1, r.bottom - 1};
    FillRect(hDC, &edge, hTopLeft);
    edge = {r.left, r.bottom - 1, r.right, r.bottom};
    FillRect(hDC, &edge, hBottomRight);
    edge = {r.right - 1, r.top, r.right, r.bottom};
    FillRect(hDC, &edge, hBottomRight);
}

} // namespace

CIconTextButton::CIconTextButton() : m_bHot(FALSE), m_bSetUp(FALSE) {}

CIconTextButton::~CIconTextButton()
{
    m_icons.DeleteImageList();
}

BEGIN_MESSAGE_MAP(CIconTextButton, CButton)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

BOOL CIconTextButton::SetUp(HICON hEnabled, HICON hDisabled, LPCTSTR pszCaption)
{
    if (m_bSetUp)
        return FALSE;
    if (!m_icons.Create(kIcon, kIcon, ILC_MASK | ILC_COLORDDB, 2, 0))
        return FALSE;
    // The order matters: DrawItem uses image 0 for the enabled icon and image 1 for the disabled
    // one. The image list keeps its own copies of the icons.
    m_icons.Add(hEnabled);
    m_icons.Add(hDisabled);
    m_strCaption = pszCaption != NULL ? pszCaption : "";
    m_bSetUp = TRUE;
    return TRUE;
}

void CIconTextButton::SetHot(BOOL bHot)
{
    // Both sides are reduced to true or false, so a repeated call with a different nonzero value
    // causes no repaint.
    if ((m_bHot != FALSE) == (bHot != FALSE))
        return;
    m_bHot = bHot;
    if (m_hWnd != NULL) {
        Invalidate();
        // Paints at once instead of waiting for the next WM_PAINT in the queue.
        UpdateWindow();
    }
}

void CIconTextButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // The button type is a number within BS_TYPEMASK, not a single flag, so the old type is
    // cleared before BS_OWNERDRAW is set.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CIconTextButton::DrawItem(LPDRAWITEMSTRUCT pDraw)
{
    if (!m_bSetUp)
        return;
    HDC hDC = pDraw->hDC;
    CRect rect(pDraw->rcItem);
    bool bPressed = (pDraw->itemState & ODS_SELECTED) != 0;
    bool bDisabled = (pDraw->itemState & ODS_DISABLED) != 0;
    FillRect(hDC, &rect, GetSysColorBrush(COLOR_BTNFACE));

    bool bLong = m_strCaption.GetLength() > 4;
    // Without a caption the icon is centred: in a width of 24 it starts at 4. With one it starts
    // at 15, or 16 while pressed, and a caption longer than 4 bytes moves it 5 to the left.
    int x = m_strCaption.IsEmpty() ? rect.left + (rect.Width() - kIcon) / 2 : rect.left + (bPressed ? 16 : 15);
    if (bLong && !m_strCaption.IsEmpty())
        x -= 5;
    int y = rect.top + (rect.Height() - kIcon) / 2;

    // Pressed takes precedence over hot, and a disabled button gets no hot frame.
    if (bPressed) {
        Frame3D(hDC, rect, COLOR_WINDOWFRAME, COLOR_BTNHIGHLIGHT);
        CRect inner(rect);
        inner.DeflateRect(1, 1);
        Frame3D(hDC, inner, COLOR_BTNSHADOW, COLOR_BTNFACE);
    } else if (m_bHot && !bDisabled) {
        Frame3D(hDC, rect, COLOR_BTNHIGHLIGHT, COLOR_WINDOWFRAME);
    }

    ImageList_Draw(m_icons.GetSafeHandle(), bDisabled ? 1 : 0, hDC, x, y, ILD_TRANSPARENT);
    if (m_strCaption.IsEmpty())
        return;
    // A short caption starts 41 pixels from the left edge and a long one at 31. The text follows
    // x, so it also shifts by one pixel while pressed.
    int nTextX = x + 26 - (bLong ? 5 : 0);
    CRect textRect(nTextX, y + 2, rect.right, rect.bottom);
    SetBkMode(hDC, TRANSPARENT);
    HGDIOBJ hOldFont = SelectObject(hDC, (HFONT)SendMessage(WM_GETFONT));
    if (bDisabled) {
        // Embossed: a highlight copy one pixel down and right under the grey text.
        CRect shadow(textRect);
        shadow.OffsetRect(1, 1);
        SetTextColor(hDC, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(hDC, m_strCaption, -1, &shadow, DT_LEFT | DT_SINGLELINE);
        SetTextColor(hDC, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(hDC, GetSysColor(COLOR_BTNTEXT));
    }
    DrawTextA(hDC, m_strCaption, -1, &textRect, DT_LEFT | DT_SINGLELINE);
    SelectObject(hDC, hOldFont);
}

void CIconTextButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd* pParent = GetParent();
    // The parent receives zero flags and the point (0, 0), so the message tells it only that the
    // mouse moved, not where.
    if (pParent != NULL)
        pParent->SendMessage(WM_MOUSEMOVE, 0, 0);
    CButton::OnMouseMove(nFlags, point);
}
