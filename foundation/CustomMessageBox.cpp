/*
 * Shows a modal message box whose texts, icon, buttons, check box and callbacks come from a
 * parameter object. OnInitDialog does the layout in a fixed order: icon, text, buttons, check box,
 * anchors, where each step measures what the steps before it have moved. Clicks and the Enter and
 * Escape keys meet in EndWithButton, which asks the button callback, stores the result and closes
 * the box. ShowCustomMessageBox reads the stored result after DoModal returns; a button of -1
 * means that the box ended without one.
 */
#include "CustomMessageBox.h"
#include <mmsystem.h>
#include "UIString.h"

// Shared by all boxes and read in OnInitDialog, so a change shows only in boxes opened later.
CString CCustomMessageBox::s_captionText;

BEGIN_MESSAGE_MAP(CCustomMessageBox, CAutosizingDialog)
    ON_BN_CLICKED(CCustomMessageBox::kButton1, OnButton1)
    ON_BN_CLICKED(CCustomMessageBox::kButton2, OnButton2)
    ON_BN_CLICKED(CCustomMessageBox::kButton3, OnButton3)
    ON_BN_CLICKED(CCustomMessageBox::kButton4, OnButton4)
    ON_WM_SHOWWINDOW()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CCustomMessageBox::CCustomMessageBox(const CustomMessageBoxParamClass& param, CWnd* parent)
    : CAutosizingDialog(600, parent, -1, FALSE, NULL),
      m_oldIconProc(NULL),
      m_param(param),
      m_resultButton(-1),
      m_resultChecked(0)
{
}

CCustomMessageBox::~CCustomMessageBox()
{
}

void CCustomMessageBox::SetCaptionText(LPCTSTR caption)
{
    s_captionText = caption != NULL ? caption : "";
}

void CCustomMessageBox::DoDataExchange(CDataExchange* dx)
{
    CAutosizingDialog::DoDataExchange(dx);
    DDX_Control(dx, kIcon, m_iconControl);
    DDX_Control(dx, kText, m_textControl);
    DDX_Control(dx, kCheckBox, m_checkBox);
    DDX_Control(dx, kButton4, m_button4);
    DDX_Control(dx, kButton3, m_button3);
    DDX_Control(dx, kButton2, m_button2);
    DDX_Control(dx, kButton1, m_button1);
}

BOOL CCustomMessageBox::OnInitDialog()
{
    // The base call comes first, because the code below works on control members that
    // DoDataExchange must have attached to their windows.
    CAutosizingDialog::OnInitDialog();
    SetWindowText(s_captionText);

    CWnd* buttons[4] = {&m_button1, &m_button2, &m_button3, &m_button4};
    // The pointers refer to strings inside m_param, the box's own copy, which lives as long as the
    // box.
    const CString* keys[4] = {&m_param.m_button1Key.GetString(), &m_param.m_button2Key.GetString(),
                              &m_param.m_button3Key.GetString(), &m_param.m_button4Key.GetString()};

    // Template measures.
    const int averageGap = (GetControlGap(&m_button4, &m_button3) + GetControlGap(&m_button3, &m_button2) +
                            GetControlGap(&m_button2, &m_button1)) / 3;
    // The gaps and the margin must be taken before anything moves, while the controls still stand
    // as in the template. Gaps of 6, 6 and 9 give an average of 7.
    const int leftMargin = GetControlGap(NULL, &m_button4);

    // Icon.
    if (m_param.m_systemIconId >= 0)
    {
        // LoadIcon returns a shared system icon, which must not be destroyed, so m_messageIcon
        // gets a copy.
        HICON shared = ::LoadIcon(NULL, MAKEINTRESOURCE(m_param.m_systemIconId));
        if (shared != NULL)
            m_messageIcon.Attach(::CopyIcon(shared));
        if (m_messageIcon.GetSafeHandle() != NULL)
        {
            // The icon handle is stored before the procedure is replaced, since
            // CustomMessageBoxIconProc reads it from the window's user data when it paints.
            HWND icon = m_iconControl.GetSafeHwnd();
            ::SetWindowLongPtr(icon, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_messageIcon.GetSafeHandle()));
            m_oldIconProc = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtr(icon, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CustomMessageBoxIconProc)));
        }
        else
        {
            // An icon that cannot be loaded is treated like no icon, so the next block gives its
            // space to the text.
            m_param.m_systemIconId = -1;
        }
    }
    if (m_param.m_systemIconId < 0)
    {
        const RECT iconRect = GetWindowRectIn(&m_iconControl, this);
        RECT textRect = GetWindowRectIn(&m_textControl, this);
        // Only the left edge of the text moves, so the text control grows over the icon's place:
        // with the icon at 10 and the text at 50 it starts at 10 and keeps its right edge.
        const int shift = textRect.left - iconRect.left;
        m_iconControl.EnableWindow(FALSE);
        m_iconControl.ShowWindow(SW_HIDE);
        textRect.left -= shift;
        MoveControlTo(&m_textControl, this, textRect);
    }

    // Message text, measured and fitted.
    CString text;
    GetUIString(text, 0, m_param.m_messageKey.GetString());
    ReplacePlaceholders(text, m_param.m_placeholders, FALSE);
    // The placeholder map has been applied by now. A single named placeholder comes on top of it;
    // only without a name is the placeholder table applied instead.
    if (!m_param.m_placeholderName.GetString().IsEmpty())
        ReplacePlaceholder(text, m_param.m_placeholderName.GetString(), m_param.m_placeholderValue.GetString(),
                           FALSE);
    else
        ApplyPlaceholderTable(text);
    m_textControl.SetWindowText(text);

    const RECT original = GetWindowRectIn(&m_textControl, this);
    RECT measured = original;
    {
        HWND textWindow = m_textControl.GetSafeHwnd();
        HDC dc = ::GetDC(textWindow);
        HFONT font = reinterpret_cast<HFONT>(::SendMessage(textWindow, WM_GETFONT, 0, 0));
        // A fresh device context holds the system font, so the control's own font is selected;
        // otherwise the measured size would not match the text on the screen.
        HGDIOBJ oldFont = font != NULL ? ::SelectObject(dc, font) : NULL;
        ::DrawText(dc, text, text.GetLength(), &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        if (oldFont != NULL)
            ::SelectObject(dc, oldFont);
        ::ReleaseDC(textWindow, dc);
    }
    const int originalHeight = original.bottom - original.top;
    const int measuredHeight = measured.bottom - measured.top;
    // A text lower than its template control is centred in the old height: 16 against 40 moves it
    // down by 12.
    if (measuredHeight < originalHeight)
        ::OffsetRect(&measured, 0, (originalHeight - measuredHeight) / 2);
    MoveControlTo(&m_textControl, this, measured);

    // Negative when the text needs less width than the template gave it; the buttons then move
    // left.
    const int widthChange = (measured.right - measured.left) - (original.right - original.left);
    ShiftControlsBeyond(measuredHeight - originalHeight, 2, original.bottom, TRUE);
    ShiftControlsBeyond(widthChange, 3, original.right, TRUE);
    for (int i = 0; i < 4; ++i)
        OffsetControl(buttons[i], widthChange, 0);

    // Buttons from the right.
    int requiredWidth = 0;
    int leftEdge = 0;
    // The first key decides whether there is a row of buttons at all.
    const BOOL hasButtons = !keys[0]->IsEmpty();
    if (hasButtons)
    {
        int leftmost = 0;
        for (int i = 0; i < 4; ++i)
        {
            // The first empty key ends the row, so the keys must be filled without a gap: with
            // only keys 1 and 3 set, only button 1 is shown.
            if (i > 0 && keys[i]->IsEmpty())
            {
                for (int j = i; j < 4; ++j)
                {
                    buttons[j]->EnableWindow(FALSE);
                    buttons[j]->ShowWindow(SW_HIDE);
                }
                break;
            }
            CString buttonText;
            GetUIString(buttonText, 0, *keys[i]);
            SetControlTextWithToolTip(this, buttons[i], buttonText);
            // The row is built leftwards from button 1. The button before has its final width by
            // now, so the gap is measured from its final edge.
            if (i > 0)
                PlaceControlBeside(buttons[i], buttons[i - 1], 1, averageGap);
            FitControlToText(buttons[i], 1, -2);
            leftmost = i;
        }
        const RECT leftRect = GetWindowRectIn(buttons[leftmost], this);
        requiredWidth = GetControlGap(buttons[leftmost], NULL) + (leftRect.right - leftRect.left) + leftMargin;
        leftEdge = leftRect.left;

        // The box gets the width the row needs before the row is centred in it, so that a box that
        // grows for its buttons still shows them centred and inside.
        RECT client, window;
        ::GetClientRect(m_hWnd, &client);
        ::GetWindowRect(m_hWnd, &window);
        const RECT textRect = GetWindowRectIn(&m_textControl, this);
        // The box grows if the row does not fit, or else if the row starts left of the text. A
        // client width of 300 for a required 360 gives 60; if it fits, but the text starts at 50
        // and the row at 20, it gives 30.
        int widen = 0;
        if (client.right - client.left < requiredWidth)
            widen = requiredWidth - (client.right - client.left);
        else if (textRect.left > leftEdge)
            widen = textRect.left - leftEdge;
        if (widen != 0)
        {
            // The row keeps its place at the right edge, as its anchors would move it.
            window.right += widen;
            ::MoveWindow(m_hWnd, window.left, window.top, window.right - window.left, window.bottom - window.top,
                         TRUE);
            for (int i = 0; i < 4; ++i)
                OffsetControl(buttons[i], widen, 0);
        }

        // Centre the row.
        const int shift = (window.left + requiredWidth - window.right) / 2;
        for (int i = 0; i < 4; ++i)
            OffsetControl(buttons[i], shift, 0);
    }
    else
    {
        // A box without buttons (closed by its callbacks) shows no template buttons that would do nothing.
        for (int i = 0; i < 4; ++i)
        {
            buttons[i]->EnableWindow(FALSE);
            buttons[i]->ShowWindow(SW_HIDE);
        }
    }

    // Check box.
    if (!m_param.m_checkBoxKey.GetString().IsEmpty())
    {
        CString checkText;
        GetUIString(checkText, 0, m_param.m_checkBoxKey.GetString());
        SetControlTextWithToolTip(this, &m_checkBox, checkText);
        if (m_param.m_checkBoxState != 0)
            m_checkBox.SetCheck(BST_CHECKED);
    }
    else
    {
        const RECT checkRect = GetWindowRectIn(&m_checkBox, this);
        const RECT textRect = GetWindowRectIn(&m_textControl, this);
        // The controls below move up by the space the hidden check box took under the text:
        // bottoms at 120 and 90 give 30.
        const int distance = checkRect.bottom - textRect.bottom;
        m_checkBox.EnableWindow(FALSE);
        m_checkBox.ShowWindow(SW_HIDE);
        ShiftControlsBeyond(-distance, 2, checkRect.bottom, TRUE);
    }

    // Anchors.
    m_autosizeItems.AddItemWindow(this, &m_textControl, 15);
    m_autosizeItems.AddItemWindow(this, &m_checkBox, 6);
    for (int i = 0; i < 4; ++i)
        m_autosizeItems.AddItemWindow(this, buttons[i], 12);

    ::DeleteMenu(::GetSystemMenu(m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND);

    if (m_param.m_timerCallback != NULL)
    {
        // The start time goes into the box's own copy of the parameters, not into the caller's
        // object.
        m_param.m_timerStartTime = ::timeGetTime();
        SetTimer(kTimerId, kTimerPeriod, NULL);
    }
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CCustomMessageBox::InitializeTexts()
{
    m_initializing = FALSE;
}

void CCustomMessageBox::InitializeControls()
{
}

// A button counts as active when its key is not empty, whatever its window shows; the close
// command has no key and is always accepted.
BOOL CCustomMessageBox::IsButtonActive(int id) const
{
    switch (id)
    {
    case kButton1: return !m_param.m_button1Key.GetString().IsEmpty();
    case kButton2: return !m_param.m_button2Key.GetString().IsEmpty();
    case kButton3: return !m_param.m_button3Key.GetString().IsEmpty();
    case kButton4: return !m_param.m_button4Key.GetString().IsEmpty();
    case kCloseCommand: return TRUE;
    default: return FALSE;
    }
}

// May be called more than once: the saved procedure is cleared after the first call. It has to run
// before the icon window is destroyed, because the replacement procedure drops every message but
// WM_PAINT, including the last ones MFC needs to detach its control object.
void CCustomMessageBox::RestoreIconProc()
{
    if (m_oldIconProc != NULL && m_iconControl.GetSafeHwnd() != NULL)
        ::SetWindowLongPtr(m_iconControl.GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldIconProc));
    m_oldIconProc = NULL;
}

void CCustomMessageBox::EndWithButton(int id)
{
    // A callback that returns 1 refuses the button: the box stays open and no result is stored.
    if (m_param.m_buttonCallback != NULL && m_param.m_buttonCallback(this, m_param.m_userData, id) == 1)
        return;
    // The check box is read while its window still exists. Without a check box the result stays 0.
    if (!m_param.m_checkBoxKey.GetString().IsEmpty())
        m_resultChecked = m_checkBox.GetCheck() == BST_CHECKED ? 1 : 0;
    m_resultButton = id;
    RestoreIconProc();
    if (m_param.m_timerCallback != NULL)
        KillTimer(kTimerId);
    EndDialog(id);
}

// Takes the clicks of active buttons before the message map sees them, and reports them as handled
// even if the callback refused. Other commands go to the base class.
BOOL CCustomMessageBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && IsButtonActive(id))
    {
        EndWithButton(id);
        return TRUE;
    }
    return CAutosizingDialog::OnCommand(wParam, lParam);
}

// The key is tested again here, so a click that comes through the message map does nothing for a
// button without a text. The other three handlers work the same way.
void CCustomMessageBox::OnButton1()
{
    if (IsButtonActive(kButton1))
        EndWithButton(kButton1);
}

void CCustomMessageBox::OnButton2()
{
    if (IsButtonActive(kButton2))
        EndWithButton(kButton2);
}

void CCustomMessageBox::OnButton3()
{
    if (IsButtonActive(kButton3))
        EndWithButton(kButton3);
}

void CCustomMessageBox::OnButton4()
{
    if (IsButtonActive(kButton4))
        EndWithButton(kButton4);
}

BOOL CCustomMessageBox::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_ESCAPE || msg->wParam == VK_CANCEL || msg->wParam == VK_RETURN))
    {
        // Enter uses the button set in the parameters, not the one that has the focus.
        const int id = msg->wParam == VK_RETURN ? m_param.m_enterButtonId : m_param.m_escapeButtonId;
        // The range test relies on the four button ids being consecutive. Any other id, such as 0,
        // closes nothing, but the key is still swallowed, so the base class cannot end the box by
        // its own default.
        if ((id >= kButton1 && id <= kButton4) || id == kCloseCommand)
            EndWithButton(id);
        return TRUE;
    }
    return CAutosizingDialog::PreTranslateMessage(msg);
}

void CCustomMessageBox::OnShowWindow(BOOL show, UINT status)
{
    int focus = m_param.m_enterButtonId;
    // An id of 0 means no choice and puts the focus on button 1. An id that is not a button, such
    // as the close command, leaves the focus alone.
    if (focus == 0)
        focus = kButton1;
    if (focus >= kButton1 && focus <= kButton4)
    {
        CWnd* button = GetDlgItem(focus);
        if (button != NULL)
            SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button->GetSafeHwnd()), TRUE);
    }
    CAutosizingDialog::OnShowWindow(show, status);
}

void CCustomMessageBox::OnTimer(UINT_PTR id)
{
    if (id == kTimerId)
    {
        // The timer is stopped while the callback runs, so a slow callback, or one with its own
        // message loop, is not entered a second time. The next period starts when it returns.
        KillTimer(kTimerId);
        if (m_param.m_timerCallback != NULL)
            m_param.m_timerCallback(this, m_param.m_userData);
        // A callback that ended the box leaves the timer stopped.
        if (m_resultButton == -1 && m_hWnd != NULL)
            SetTimer(kTimerId, kTimerPeriod, NULL);
    }
    CAutosizingDialog::OnTimer(id);
}

void CCustomMessageBox::OnDestroy()
{
    // A box that ended without a button still gives the icon control its own procedure back.
    RestoreIconProc();
    CAutosizingDialog::OnDestroy();
}

// Stands in for the icon control's procedure and draws the icon centred. It passes nothing on to
// the old procedure, which is why RestoreIconProc must put that back before the window goes.
LRESULT CALLBACK CustomMessageBoxIconProc(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_PAINT)
    {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        HICON icon = reinterpret_cast<HICON>(::GetWindowLongPtr(window, GWLP_USERDATA));
        if (icon != NULL)
        {
            // These stay 0 for an icon without a colour bitmap, which is then drawn in the top
            // left corner.
            int x = 0, y = 0;
            ICONINFO info;
            if (::GetIconInfo(icon, &info))
            {
                BITMAP bitmap;
                if (info.hbmColor != NULL && ::GetObject(info.hbmColor, sizeof(bitmap), &bitmap) != 0)
                {
                    RECT client;
                    ::GetClientRect(window, &client);
                    // A bitmap 32 wide in a client area of 50 starts at 9.
                    x = (client.right - client.left - bitmap.bmWidth) / 2;
                    y = (client.bottom - client.top - bitmap.bmHeight) / 2;
                }
                // GetIconInfo creates new bitmaps for the caller, so both are deleted here;
                // otherwise each repaint would leak them.
                if (info.hbmColor != NULL)
                    ::DeleteObject(info.hbmColor);
                if (info.hbmMask != NULL)
                    ::DeleteObject(info.hbmMask);
            }
            ::DrawIcon(dc, x, y, icon);
        }
        ::EndPaint(window, &paint);
    }
    return 0;
}

CustomMessageBoxResultClass ShowCustomMessageBox(const CustomMessageBoxParamClass& param)
{
    // The box copies the parameters, so changes it makes to them, such as the timer's start time,
    // do not reach the caller.
    CCustomMessageBox box(param, NULL);
    box.DoModal();
    CustomMessageBoxResultClass result;
    result.m_button = box.m_resultButton;
    result.m_checked = box.m_resultChecked;
    return result;
}

void ShowCustomMessageBox(CustomMessageBoxResultClass& result, const CustomMessageBoxParamClass& param)
{
    result = ShowCustomMessageBox(param);
}
