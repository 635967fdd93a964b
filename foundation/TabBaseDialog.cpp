/*
 * Lets a dialog page live inside another window, either as a window of its own or with its
 * controls handed to the parent. MoveControlsToParent transfers layout records, child windows and
 * tooltips and notes the control ids; ShowControls later uses those ids, with the show commands
 * stored beside them, to switch the page on and off. OnEraseBkgnd wraps the inherited erase in the
 * two clipping helpers, so visible children are not painted over.
 */
#include "TabBaseDialog.h"
#include <afxtempl.h>
#include "ToolTipPairClass.h"
#include "TransparentStaticText.h"

IMPLEMENT_DYNCREATE(CTabBaseDialog, CAutosizingDialog)

BEGIN_MESSAGE_MAP(CTabBaseDialog, CAutosizingDialog)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CTabBaseDialog::CTabBaseDialog()
    : CAutosizingDialog(), m_eraseBackground(TRUE)
{
}

CTabBaseDialog::CTabBaseDialog(UINT templateId, CWnd* parent)
    : CAutosizingDialog(templateId, parent, -1, FALSE, NULL), m_eraseBackground(TRUE)
{
}

CTabBaseDialog::~CTabBaseDialog()
{
}

BOOL CTabBaseDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // The high word is 0 for menu commands and for BN_CLICKED, and Enter and Escape arrive the
    // same way. Returning TRUE marks the command as handled, so the inherited OK and Cancel
    // handling is not reached.
    if (HIWORD(wParam) == 0 && (id == IDOK || id == IDCANCEL))
        return TRUE;
    return CAutosizingDialog::OnCommand(wParam, lParam);
}

BOOL CTabBaseDialog::PreTranslateMessage(MSG* msg)
{
    return CAutosizingDialog::PreTranslateMessage(msg);
}

int CTabBaseDialog::BeginClippedErase(CWnd* window, CDC* dc)
{
    HDC hdc = dc->GetSafeHdc();
    const int saved = ::SaveDC(hdc);
    HWND hwnd = window->GetSafeHwnd();
    for (HWND child = ::GetWindow(hwnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        // The permanent map knows just windows with an attached MFC object; for others this gives
        // NULL and they count as ordinary children.
        CWnd* object = CWnd::FromHandlePermanent(child);
        if (object != NULL && object->IsKindOf(RUNTIME_CLASS(CTransparentStaticText)))
        {
            static_cast<CTransparentStaticText*>(object)->m_focusDrawn = FALSE;
            continue;
        }
        if (!::IsWindowVisible(child))
            continue;
        // GetWindowRect gives screen coordinates, while clipping here works in the window's client
        // coordinates, so both corners are mapped first.
        RECT rect;
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(NULL, hwnd, reinterpret_cast<POINT*>(&rect), 2);
        ::ExcludeClipRect(hdc, rect.left, rect.top, rect.right, rect.bottom);
    }
    return saved;
}

void CTabBaseDialog::EndClippedErase(CDC* dc, int savedState)
{
    ::RestoreDC(dc->GetSafeHdc(), savedState);
}

BOOL CTabBaseDialog::OnEraseBkgnd(CDC* dc)
{
    if (!m_eraseBackground)
        return TRUE;
    const int saved = BeginClippedErase(this, dc);
    const BOOL result = CAutosizingDialog::OnEraseBkgnd(dc);
    EndClippedErase(dc, saved);
    return result;
}

void CTabBaseDialog::MoveControlsToParent(CAutosizingDlgItem& parentItems, CToolTipCtrl* parentToolTip)
{
    CWnd* parent = GetParent();
    if (parent == NULL)
        return;
    CArray<HWND, HWND> children;
    // SetParent changes the sibling chain, so the handles are collected before a child is moved.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        children.Add(child);

    for (INT_PTR i = 0; i < m_autosizeItems.GetSize(); ++i)
    {
        CAutosizingDlgItem::Record* record = m_autosizeItems.GetRecord(i);
        if (record->parent == this)
            CAutosizingDlgItem::Remeasure(*record, parent);
    }
    parentItems.TakeRecords(m_autosizeItems);
    m_movedControlIds.RemoveAll();

    // Walking backwards records children A, B, C as C, B, A; m_movedShowCommands must follow that
    // same order.
    for (INT_PTR i = children.GetSize() - 1; i >= 0; --i)
    {
        HWND child = children[i];
        CWnd* childWindow = CWnd::FromHandle(child);
        CString tip;
        if (parentToolTip != NULL && m_toolTip.GetSafeHwnd() != NULL)
        {
            // MFC identifies a tool by the control and its current parent, so the tip is read and
            // deleted before SetParent changes that parent.
            m_toolTip.GetText(tip, childWindow);
            if (!tip.IsEmpty())
                m_toolTip.DelTool(childWindow);
        }
        ::SetParent(child, parent->GetSafeHwnd());
        if (parentToolTip != NULL && !tip.IsEmpty())
            parentToolTip->AddTool(childWindow, tip);
        m_movedControlIds.Add(static_cast<UINT>(::GetDlgCtrlID(child)));
    }

    if (parentToolTip != NULL)
    {
        for (INT_PTR i = 0; i < m_toolTipTexts.GetSize(); ++i)
        {
            CToolTipPairClass* pair = m_toolTipTexts.GetPair(i);
            // An id below 1 means the control sits directly on the parent; otherwise it is looked
            // up inside the child window with that id.
            CWnd* container = pair->m_parentId < 1 ? parent : parent->GetDlgItem(pair->m_parentId);
            CWnd* control = container != NULL ? container->GetDlgItem(pair->m_controlId) : NULL;
            if (control == NULL)
                continue;
            // The copy taken from the page's control above holds at most 80 characters.
            parentToolTip->DelTool(control);
            parentToolTip->AddTool(control, pair->m_text);
        }
    }

    // The emptied page window stays alive because ShowControls still finds the controls through
    // its GetParent.
    MoveWindow(0, 0, 0, 0, TRUE);
    ShowWindow(SW_HIDE);
    EnableWindow(FALSE);
}

void CTabBaseDialog::ResetControlShowStates()
{
    m_movedShowCommands.RemoveAll();
    for (INT_PTR i = 0; i < m_movedControlIds.GetSize(); ++i)
        m_movedShowCommands.Add(SW_SHOW);
}

void CTabBaseDialog::ShowControls(BOOL show)
{
    CWnd* parent = GetParent();
    if (parent == NULL)
        return;
    for (INT_PTR i = 0; i < m_movedControlIds.GetSize(); ++i)
    {
        // Lookup is by id, so ids must be unique among the pages that share this parent.
        CWnd* control = parent->GetDlgItem(static_cast<int>(m_movedControlIds[i]));
        if (control == NULL)
            continue;
        if (show)
            control->ShowWindow(i < m_movedShowCommands.GetSize() ? static_cast<int>(m_movedShowCommands[i])
                                                                   : SW_SHOW);
        else
            control->ShowWindow(SW_HIDE);
    }
}
