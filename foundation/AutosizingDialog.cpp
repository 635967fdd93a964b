/*
 * Gives dialogs anchored controls, caption tooltips, text-driven layout and a remembered window
 * position. Controls have to be laid out before they are registered with m_autosizeItems, because
 * anchoring works from the rectangles measured at registration and would undo later moves. Rows
 * that need more room only note it in m_extraWidth; the first WM_SHOWWINDOW then widens the
 * dialog, unless a position key is set, in which case the stored placement is tried instead. Each
 * WM_SIZE rearranges the registered controls, and WM_DESTROY saves the position.
 */
#include "AutosizingDialog.h"
#include <algorithm>
#include "SettingsSection.h"
#include "ToolTipPairClass.h"

namespace
{
const int kDefaultGap = 6;

// Climbs while the window is a child, so for a page inside a sheet the outer frame is found. The
// style test stops at a popup, where GetParent would go on to its owner.
CWnd* TopLevelAncestor(CWnd* window)
{
    HWND hwnd = window != NULL ? window->GetSafeHwnd() : NULL;
    while (hwnd != NULL && (::GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) != 0)
        hwnd = ::GetParent(hwnd);
    return hwnd != NULL ? CWnd::FromHandle(hwnd) : NULL;
}

// Moves a window to a rectangle given in screen coordinates.
void MoveWindowToScreenRect(CWnd* window, RECT rect, BOOL repaint)
{
    HWND hwnd = window->GetSafeHwnd();
    HWND parent = ::GetParent(hwnd);
    // MoveWindow expects parent client coordinates for a child: with the parent's client origin at
    // screen (100, 50), a left edge of 130 becomes 30.
    if ((::GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) != 0 && parent != NULL)
        ::MapWindowPoints(NULL, parent, reinterpret_cast<POINT*>(&rect), 2);
    ::MoveWindow(hwnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

CString PositionValueName(LPCTSTR key, LPCTSTR part)
{
    // Key "Main" and part "Left" give "MainWindowPosLeft"; changing this scheme orphans the values
    // already stored.
    CString name(key);
    name += "WindowPos";
    name += part;
    return name;
}

int ReadPositionValue(LPCTSTR key, LPCTSTR part, int defaultValue)
{
    CWinApp* app = AfxGetApp();
    if (app == NULL)
        return defaultValue;
    // GetProfileInt returns an unsigned value; the cast brings back -1 and other negative
    // coordinates.
    return static_cast<int>(app->GetProfileInt(kSettingsSection, PositionValueName(key, part), defaultValue));
}

void WritePositionValue(LPCTSTR key, LPCTSTR part, int value)
{
    CWinApp* app = AfxGetApp();
    if (app != NULL)
        app->WriteProfileInt(kSettingsSection, PositionValueName(key, part), value);
}
}

IMPLEMENT_DYNCREATE(CAutosizingDialog, CDialog)

BEGIN_MESSAGE_MAP(CAutosizingDialog, CDialog)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_GETMINMAXINFO()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CAutosizingDialog::CAutosizingDialog()
    : CDialog(),
      m_iconId(-1),
      m_shownOnce(FALSE),
      m_extraWidthSet(FALSE),
      m_extraWidth(0),
      m_initializing(TRUE),
      m_showSizeGrip(FALSE)
{
    ::SetRectEmpty(&m_initialWindowRect);
}

// A null positionKey becomes the empty string, which turns both restoring and saving of the
// position off. A negative iconId leaves the dialog without an icon of its own.
CAutosizingDialog::CAutosizingDialog(UINT templateId, CWnd* parent, int iconId, BOOL showSizeGrip,
                                     LPCTSTR positionKey)
    : CDialog(templateId, parent),
      m_iconId(iconId),
      m_shownOnce(FALSE),
      m_extraWidthSet(FALSE),
      m_extraWidth(0),
      m_initializing(TRUE),
      m_showSizeGrip(showSizeGrip),
      m_positionKey(positionKey != NULL ? positionKey : "")
{
    ::SetRectEmpty(&m_initialWindowRect);
}

CAutosizingDialog::~CAutosizingDialog()
{
    m_positionKey.Empty();
    m_autosizeItems.DeleteAll();
    m_toolTipTexts.DeleteAll();
}

BOOL CAutosizingDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_toolTip.Create(this, TTS_ALWAYSTIP))
        m_toolTip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 32767);
    if (m_iconId >= 0)
    {
        HICON icon = static_cast<HICON>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(m_iconId), IMAGE_ICON,
                                                    0, 0, LR_DEFAULTSIZE));
        m_icon.Attach(icon);
        SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    return TRUE;
}

void CAutosizingDialog::InitializeTexts()
{
}

void CAutosizingDialog::InitializeControls()
{
}

BOOL CAutosizingDialog::PreTranslateMessage(MSG* msg)
{
    if (m_toolTip.GetSafeHwnd() != NULL)
        m_toolTip.RelayEvent(msg);
    return CDialog::PreTranslateMessage(msg);
}

// Invalidates the whole client area and paints at once, since a size grip drawn at the former
// corner would otherwise stay visible after the dialog grows.
void CAutosizingDialog::RedrawAll()
{
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

RECT CAutosizingDialog::ClientRectOf(CWnd* control)
{
    return GetWindowRectIn(control, this);
}

void CAutosizingDialog::MoveInDialog(CWnd* control, const RECT& rect)
{
    MoveControlTo(control, this, rect);
}

void CAutosizingDialog::OnShowWindow(BOOL show, UINT status)
{
    if (!m_shownOnce)
    {
        // Set before anything is moved: restoring a maximized window calls ShowWindow, which can
        // send WM_SHOWWINDOW again before this call returns.
        m_shownOnce = TRUE;
        ::GetWindowRect(m_hWnd, &m_initialWindowRect);
        if (!m_positionKey.IsEmpty())
        {
            RestoreWindowPosition(this, m_positionKey);
        }
        else if (m_extraWidthSet && m_extraWidth != 0)
        {
            // A dialog of its own stays centred where it was placed; a page grows to the right.
            RECT rect;
            ::GetWindowRect(m_hWnd, &rect);
            // For an extra width of 15 a dialog moves its left edge by 7 and its right edge by 8;
            // a page puts all 15 on the right.
            const int left = (GetStyle() & WS_CHILD) ? 0 : m_extraWidth / 2;
            rect.left -= left;
            rect.right += m_extraWidth - left;
            MoveWindowToScreenRect(this, rect, TRUE);
        }
        m_autosizeItems.ArrangeItems();
        RedrawAll();
    }
    CDialog::OnShowWindow(show, status);
}

void CAutosizingDialog::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    m_autosizeItems.ArrangeItems();
    RedrawAll();
}

void CAutosizingDialog::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CDialog::OnGetMinMaxInfo(info);
    const int width = m_initialWindowRect.right - m_initialWindowRect.left;
    const int height = m_initialWindowRect.bottom - m_initialWindowRect.top;
    // Windows also sends this message before the first showing, when the rectangle is still empty
    // and the system's own minimum has to stand. The rectangle is taken ahead of restoring or
    // widening, so neither raises the minimum.
    if (width >= 1 && height >= 1)
    {
        info->ptMinTrackSize.x = width;
        info->ptMinTrackSize.y = height;
    }
}

void CAutosizingDialog::OnPaint()
{
    // Constructed even without a grip: it validates the update region, and without that Windows
    // would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_showSizeGrip)
        return;
    // The grip as the system draws it on its own status bars and scroll bars.
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    RECT grip = client;
    grip.left = client.right - ::GetSystemMetrics(SM_CXVSCROLL);
    grip.top = client.bottom - ::GetSystemMetrics(SM_CYHSCROLL);
    ::DrawFrameControl(dc.GetSafeHdc(), &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

void CAutosizingDialog::OnDestroy()
{
    if (!m_positionKey.IsEmpty())
        SaveWindowPosition(this, m_positionKey);
    CDialog::OnDestroy();
}

// A NULL control stands for the dialog's edge on that side: in a client area 300 wide, a left
// control ending at 80 and no right one give 220. Overlapping controls give a negative gap.
int CAutosizingDialog::GetControlGap(CWnd* left, CWnd* right)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int leftEdge = left != NULL ? ClientRectOf(left).right : client.left;
    const int rightEdge = right != NULL ? ClientRectOf(right).left : client.right;
    return rightEdge - leftEdge;
}

int CAutosizingDialog::GetItemGap(int leftId, int rightId)
{
    return GetControlGap(leftId >= 0 ? GetDlgItem(leftId) : NULL, rightId >= 0 ? GetDlgItem(rightId) : NULL);
}

// Modes 0 and 2 act on the right control, 1 and 3 on the left; 0 and 1 move it with its width
// kept, 2 and 3 pull only the facing edge. With the left control ending at 100, a gap of 6 and the
// right one at 150 to 200, mode 0 gives 106 to 156 and mode 2 gives 106 to 200. A NULL neighbour
// means the dialog's edge; if the control to be moved is NULL, nothing happens.
void CAutosizingDialog::PlaceControlBeside(CWnd* left, CWnd* right, int mode, int gap)
{
    if (gap < 0)
        gap = kDefaultGap;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    CWnd* moved = NULL;
    RECT rect;
    if (mode == 0 || mode == 2)
    {
        if (right == NULL)
            return;
        moved = right;
        rect = ClientRectOf(right);
        const int edge = (left != NULL ? ClientRectOf(left).right : client.left) + gap;
        if (mode == 0)
            ::OffsetRect(&rect, edge - rect.left, 0);
        else
            rect.left = edge;
    }
    else if (mode == 1 || mode == 3)
    {
        if (left == NULL)
            return;
        moved = left;
        rect = ClientRectOf(left);
        const int edge = (right != NULL ? ClientRectOf(right).left : client.right) - gap;
        if (mode == 1)
            ::OffsetRect(&rect, edge - rect.right, 0);
        else
            rect.right = edge;
    }
    else
    {
        return;
    }
    const RECT now = ClientRectOf(moved);
    if (!::EqualRect(&now, &rect))
        MoveInDialog(moved, rect);
}

void CAutosizingDialog::PlaceItemBeside(int leftId, int rightId, int mode, int gap)
{
    PlaceControlBeside(leftId >= 0 ? GetDlgItem(leftId) : NULL, rightId >= 0 ? GetDlgItem(rightId) : NULL, mode,
                       gap);
}

// Side 0 keeps the left edge and side 1 the right; another side changes nothing. For a text 70
// wide in a control 100 wide, extra 10 gives 80, extra -1 gives 90 through the default of 20, and
// extra -2 keeps 100 because it lets the control grow only.
void CAutosizingDialog::FitControlToText(CWnd* control, int side, int extra)
{
    if (control == NULL || control->GetSafeHwnd() == NULL)
        return;
    CString text;
    control->GetWindowText(text);
    int textWidth = 0;
    HDC dc = ::GetDC(m_hWnd);
    if (dc != NULL)
    {
        // The width depends on the control's own font. A NULL answer means the system font, which
        // a fresh DC already has selected.
        HFONT font = reinterpret_cast<HFONT>(control->SendMessage(WM_GETFONT));
        HGDIOBJ old = font != NULL ? ::SelectObject(dc, font) : NULL;
        SIZE size = {0, 0};
        ::GetTextExtentPoint32(dc, text, text.GetLength(), &size);
        textWidth = size.cx;
        if (old != NULL)
            ::SelectObject(dc, old);
        ::ReleaseDC(m_hWnd, dc);
    }
    RECT rect = ClientRectOf(control);
    const int current = rect.right - rect.left;
    int width = extra >= 0 ? textWidth + extra : textWidth + 20;
    if (extra == -2 && width < current)
        width = current;
    if (side == 0)
        rect.right = rect.left + width;
    else if (side == 1)
        rect.left = rect.right - width;
    const RECT now = ClientRectOf(control);
    if (!::EqualRect(&now, &rect))
        MoveInDialog(control, rect);
}

void CAutosizingDialog::FitItemToText(int id, int side, int extra)
{
    FitControlToText(GetDlgItem(id), side, extra);
}

void CAutosizingDialog::FitItemsToText(CUIntArray& ids, int side, int extra)
{
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
        FitItemToText(static_cast<int>(ids[i]), side, extra);
}

void CAutosizingDialog::FitControlsToText(CObArray& controls, int side, int extra)
{
    for (INT_PTR i = 0; i < controls.GetSize(); ++i)
        FitControlToText(static_cast<CWnd*>(controls[i]), side, extra);
}

// The first pass finds the widest control, the second brings the others to it: widths 60, 85 and
// 70 all become 85. NULL entries are skipped in both.
void CAutosizingDialog::EqualizeControlWidths(CObArray& controls, int side)
{
    int widest = 0;
    for (INT_PTR i = 0; i < controls.GetSize(); ++i)
    {
        CWnd* control = static_cast<CWnd*>(controls[i]);
        if (control == NULL)
            continue;
        const RECT rect = ClientRectOf(control);
        widest = std::max(widest, static_cast<int>(rect.right - rect.left));
    }
    for (INT_PTR i = 0; i < controls.GetSize(); ++i)
    {
        CWnd* control = static_cast<CWnd*>(controls[i]);
        if (control == NULL)
            continue;
        RECT rect = ClientRectOf(control);
        if (side == 0)
            rect.right = rect.left + widest;
        else if (side == 1)
            rect.left = rect.right - widest;
        const RECT now = ClientRectOf(control);
        if (!::EqualRect(&now, &rect))
            MoveInDialog(control, rect);
    }
}

void CAutosizingDialog::EqualizeItemWidths(CUIntArray& ids, int side)
{
    CObArray controls;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
    {
        CWnd* control = GetDlgItem(static_cast<int>(ids[i]));
        if (control != NULL)
            controls.Add(control);
    }
    EqualizeControlWidths(controls, side);
}

void CAutosizingDialog::ArrangeItemsInRow(CUIntArray& ids, int direction, int gap, int /*marginSpec*/)
{
    CObArray controls;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
    {
        CWnd* control = GetDlgItem(static_cast<int>(ids[i]));
        // An id without a control is dropped, so its neighbours close up instead of being placed
        // against the dialog's edge.
        if (control != NULL)
            controls.Add(control);
    }
    // 0x2FFFFFF means rule 2 with the default margin of 7, decoded in ArrangeControlsInRow.
    ArrangeControlsInRow(controls, direction, gap, 0x2FFFFFF);
}

// The first control stays put and each next one is placed against its predecessor, to the right
// for direction 0 and to the left for direction 1. The order matters, because each step uses the
// position the previous step produced.
void CAutosizingDialog::ArrangeControlsInRow(CObArray& controls, int direction, int gap, int marginSpec)
{
    if (gap < 0)
        gap = kDefaultGap;
    const INT_PTR count = controls.GetSize();
    if (count == 0)
        return;
    for (INT_PTR i = 0; i + 1 < count; ++i)
    {
        CWnd* first = static_cast<CWnd*>(controls[i]);
        CWnd* second = static_cast<CWnd*>(controls[i + 1]);
        if (direction == 0)
            PlaceControlBeside(first, second, 0, gap);
        else if (direction == 1)
            PlaceControlBeside(second, first, 1, gap);
    }
    int margin = marginSpec & 0xFFFFFF;
    if (margin == 0xFFFFFF)
        margin = 7;
    // The top byte is the rule: 2 asks for at least the margin beyond the last control, 3 for
    // exactly the margin. Other rules end the work here.
    const int rule = (static_cast<unsigned>(marginSpec) >> 24) & 0xFF;
    if (rule != 2 && rule != 3)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const RECT last = ClientRectOf(static_cast<CWnd*>(controls[count - 1]));
    int edgeGap = 0;
    if (direction == 0)
        edgeGap = client.right - last.right;
    else if (direction == 1)
        edgeGap = last.left - client.left;
    if ((rule == 2 && edgeGap < margin) || (rule == 3 && edgeGap != margin))
    {
        // A last control ending at 298 in a client area 300 wide leaves 2, so a margin of 7 asks
        // for 5 more. Under rule 3 the value can be negative and narrows the dialog.
        const int extra = margin - edgeGap;
        if (!m_extraWidthSet)
        {
            m_extraWidthSet = TRUE;
            m_extraWidth = extra;
        }
        else
        {
            m_extraWidth = std::max(m_extraWidth, extra);
        }
    }
}

// The line is in client coordinates. Side 0 takes controls wholly above it, 1 wholly to the left,
// 2 wholly below and 3 wholly to the right; one that straddles the line is left out, hidden ones
// are included.
void CAutosizingDialog::CollectControlsBeyond(int side, int line, CObArray& out)
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        RECT rect;
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(NULL, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        BOOL beyond = FALSE;
        switch (side)
        {
        case 0: beyond = rect.bottom <= line; break;
        case 1: beyond = rect.right <= line; break;
        case 2: beyond = rect.top >= line; break;
        case 3: beyond = rect.left >= line; break;
        default: break;
        }
        // FromHandle may hand out temporary objects that MFC deletes at idle time, so the
        // collected pointers are for immediate use.
        if (beyond)
            out.Add(CWnd::FromHandle(child));
    }
}

void CAutosizingDialog::ShiftControlsBeyond(int delta, int side, int line, BOOL resizeDialog)
{
    CObArray controls;
    CollectControlsBeyond(side, line, controls);
    const BOOL vertical = side == 0 || side == 2;
    for (INT_PTR i = 0; i < controls.GetSize(); ++i)
        OffsetControl(static_cast<CWnd*>(controls[i]), vertical ? 0 : delta, vertical ? delta : 0);
    if (resizeDialog)
    {
        RECT rect;
        ::GetWindowRect(m_hWnd, &rect);
        // The dialog's edge on the given side moves by delta, so for sides 2 and 3 a positive
        // delta enlarges it and for 0 and 1 a negative one does.
        switch (side)
        {
        case 0: rect.top += delta; break;
        case 1: rect.left += delta; break;
        case 2: rect.bottom += delta; break;
        case 3: rect.right += delta; break;
        default: return;
        }
        MoveWindowToScreenRect(this, rect, TRUE);
    }
}

void CAutosizingDialog::OffsetControl(CWnd* control, int dx, int dy)
{
    if (control == NULL || control->GetSafeHwnd() == NULL)
        return;
    RECT rect = ClientRectOf(control);
    ::OffsetRect(&rect, dx, dy);
    MoveInDialog(control, rect);
}

void CAutosizingDialog::SplitTextAndToolTip(CString text, CString* visible, CString* toolTip)
{
    if (visible != NULL)
        visible->Empty();
    if (toolTip != NULL)
        toolTip->Empty();
    const int length = text.GetLength();
    int split = -1;
    for (int i = 0; i < length; ++i)
    {
        if (text[i] != '\n')
            continue;
        // Both "\r\n" and "\n\r" count as line breaks inside the caption; only a line feed with no
        // carriage return on either side splits, as in "Save\nWrites the file".
        const BOOL crBefore = i > 0 && text[i - 1] == '\r';
        const BOOL crAfter = i + 1 < length && text[i + 1] == '\r';
        if (crAfter)
        {
            ++i;   // the loop's step then moves past the carriage return
            continue;
        }
        if (crBefore)
            continue;
        split = i;
        break;
    }
    if (split < 0)
    {
        if (visible != NULL)
            *visible = text;
        return;
    }
    if (visible != NULL)
        *visible = text.Left(split);
    if (toolTip != NULL)
        *toolTip = text.Mid(split + 1);
}

void CAutosizingDialog::SetControlTextWithToolTip(CWnd* parent, CWnd* control, CString text)
{
    if (control == NULL || control->GetSafeHwnd() == NULL)
        return;
    CString visible, toolTip;
    SplitTextAndToolTip(text, &visible, &toolTip);
    // A text that begins with the separator carries a tooltip alone and leaves the existing
    // caption as it is.
    if (!visible.IsEmpty())
        control->SetWindowText(visible);
    if (!toolTip.IsEmpty())
    {
        if (m_toolTip.GetSafeHwnd() != NULL)
            m_toolTip.AddTool(control, toolTip);
        const int parentId = (parent == NULL || parent->GetSafeHwnd() == m_hWnd) ? -1 : parent->GetDlgCtrlID();
        m_toolTipTexts.Add(new CToolTipPairClass(parentId, control->GetDlgCtrlID(), toolTip));
    }
}

void CAutosizingDialog::SetItemTextWithToolTip(CWnd* parent, int id, CString text)
{
    if (parent == NULL)
        parent = this;
    SetControlTextWithToolTip(parent, parent->GetDlgItem(id), text);
}

// Mode 1 applies the stored rectangle and mode 2 maximizes. Another value, or a rectangle that
// fails the tests, resets the stored entry and leaves the window where it is.
BOOL CAutosizingDialog::RestoreWindowPosition(CWnd* window, LPCTSTR key)
{
    CWnd* top = TopLevelAncestor(window);
    if (top == NULL || key == NULL)
        return FALSE;
    RECT stored;
    stored.left = ReadPositionValue(key, "Left", -1);
    stored.top = ReadPositionValue(key, "Top", -1);
    stored.right = ReadPositionValue(key, "Right", -1);
    stored.bottom = ReadPositionValue(key, "Bottom", -1);
    int mode = ReadPositionValue(key, "Mode", 0);
    if (mode == 1)
    {
        if (stored.left == -1 && stored.top == -1 && stored.right == -1 && stored.bottom == -1)
        {
            mode = 0;   // nothing usable was stored
        }
        else
        {
            RECT current;
            ::GetWindowRect(top->GetSafeHwnd(), &current);
            // The window is not made smaller than it is now: a stored width of 300 against a
            // current 400 becomes 400, measured from the stored left edge.
            if (stored.right - stored.left < current.right - current.left)
                stored.right = stored.left + (current.right - current.left);
            if (stored.bottom - stored.top < current.bottom - current.top)
                stored.bottom = stored.top + (current.bottom - current.top);
            RECT work;
            if (!::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0))
                ::SetRect(&work, 0, 0, ::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN));
            const LONG minX = std::min(work.left, work.right), maxX = std::max(work.left, work.right);
            const LONG minY = std::min(work.top, work.bottom), maxY = std::max(work.top, work.bottom);
            auto inside = [&](LONG x, LONG y) { return x >= minX && x <= maxX && y >= minY && y <= maxY; };
            // Both corners must lie in the primary monitor's work area. With one from 0 to 1920, a
            // window stored at 1700 to 2100 is refused. The test follows the enlargement, as that
            // can push the lower right corner out.
            if (!inside(stored.left, stored.top) || !inside(stored.right, stored.bottom))
                mode = 0;
        }
    }
    if (mode == 1)
    {
        MoveWindowToScreenRect(top, stored, TRUE);
        return TRUE;
    }
    if (mode == 2)
    {
        top->ShowWindow(SW_SHOWMAXIMIZED);
        if (AfxGetApp() != NULL)
            AfxGetApp()->m_nCmdShow = SW_SHOWMAXIMIZED;
        return TRUE;
    }
    ResetWindowPosition(key);
    return FALSE;
}

void CAutosizingDialog::SaveWindowPosition(CWnd* window, LPCTSTR key)
{
    CWnd* top = TopLevelAncestor(window);
    if (top == NULL || key == NULL)
        return;
    RECT rect;
    ::GetWindowRect(top->GetSafeHwnd(), &rect);
    // Stays 0 when the placement cannot be read, which makes the next restore ignore the
    // rectangle.
    int mode = 0;
    WINDOWPLACEMENT placement;
    placement.length = sizeof(placement);
    if (::GetWindowPlacement(top->GetSafeHwnd(), &placement))
    {
        // A minimized window's own rectangle is a parking position, so the normal one is stored,
        // to be restored as mode 1.
        if (placement.showCmd == SW_SHOWMINIMIZED)
        {
            rect = placement.rcNormalPosition;
            mode = 1;
        }
        else if (placement.showCmd == SW_SHOWMAXIMIZED)
        {
            mode = 2;
        }
        else
        {
            mode = 1;
        }
    }
    WritePositionValue(key, "Left", rect.left);
    WritePositionValue(key, "Top", rect.top);
    WritePositionValue(key, "Right", rect.right);
    WritePositionValue(key, "Bottom", rect.bottom);
    WritePositionValue(key, "Mode", mode);
}

void CAutosizingDialog::ResetWindowPosition(LPCTSTR key)
{
    if (key == NULL)
        return;
    // These are the values RestoreWindowPosition assumes for missing entries, so a reset key
    // behaves like one that was not stored.
    WritePositionValue(key, "Left", -1);
    WritePositionValue(key, "Top", -1);
    WritePositionValue(key, "Right", -1);
    WritePositionValue(key, "Bottom", -1);
    WritePositionValue(key, "Mode", 0);
}
