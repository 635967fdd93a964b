/*
 * Hosts the preference pages around one shared m_settings object, loaded in the constructor so
 * that it is ready when the pages initialize. OnInitDialog lets the base class build the sheet,
 * then adds a defaults button, lines up the buttons, names the tabs and visits the pages once to
 * create their windows. The two free functions at the end give the pages their texts and tooltips.
 */
#include "PrefPropertySheet.h"

#include <algorithm>

#include "AutosizingDialog.h"
#include "PrefCommonPage.h"
#include "PrefDrivePage.h"
#include "UIString.h"
#include "resource.h"

namespace
{
// Width a button needs for its text, never narrower than now; the right edge stays.
void FitButton(CWnd* sheet, CWnd* button)
{
    CString text;
    button->GetWindowText(text);
    CClientDC dc(button);
    // A new DC has the system font selected, so the button's own font is needed for a true
    // measurement.
    CFont* old = dc.SelectObject(button->GetFont());
    const int needed = dc.GetTextExtent(text).cx + 20;
    dc.SelectObject(old);
    CRect rect;
    button->GetWindowRect(&rect);
    sheet->ScreenToClient(&rect);
    // With a needed width of 110, a button from 300 to 375 becomes 265 to 375.
    if (rect.Width() < needed) {
        rect.left = rect.right - needed;
        button->MoveWindow(&rect);
    }
}
}

BEGIN_MESSAGE_MAP(CPrefPropertySheet, CPropertySheet)
    ON_BN_CLICKED(IDC_PREF_DEFAULT, OnDefaultButton)
END_MESSAGE_MAP()

CPrefPropertySheet::CPrefPropertySheet(LPCTSTR caption, CWnd* parent, UINT firstPage)
    : CPropertySheet(caption, parent, firstPage), m_settingUp(TRUE)
{
    m_settings.Load();
}

CPrefPropertySheet::~CPrefPropertySheet()
{
}

BOOL CPrefPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CPropertySheet::OnCommand(wParam, lParam);
}

BOOL CPrefPropertySheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    SetUpButtonsAndTabs();
    return TRUE;
}

void CPrefPropertySheet::SetUpButtonsAndTabs()
{
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    CRect okRect, cancelRect;
    ok->GetWindowRect(&okRect);
    cancel->GetWindowRect(&cancelRect);
    ScreenToClient(&okRect);
    ScreenToClient(&cancelRect);
    // Measured before any button changes size, so that the original spacing survives.
    const int gap = cancelRect.left - okRect.right;
    ok->SetWindowText(LoadMapString("IDS_PREF_OK_BUTTON"));
    cancel->SetWindowText(LoadMapString("IDS_PREF_CANCEL_BUTTON"));
    m_defaultButton.Create("default", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, okRect, this,
                           IDC_PREF_DEFAULT);
    m_defaultButton.SetFont(ok->GetFont());
    CString text;
    CAutosizingDialog::SplitTextAndToolTip(LoadMapString("IDS_PREF_DEFAULT_BUTTON"), &text, NULL);
    m_defaultButton.SetWindowText(text);
    // The top of the Z order is also the first place in the tab order.
    m_defaultButton.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ok->ModifyStyle(WS_GROUP, 0);

    CWnd* buttons[3] = {cancel, ok, &m_defaultButton};
    int width = 0;
    for (CWnd* button : buttons) {
        FitButton(this, button);
        CRect rect;
        button->GetWindowRect(&rect);
        width = std::max(width, (int)rect.Width());
    }
    // Laid out from right to left in the widest button's width. With a right edge of 400, width
    // 110 and gap 6, Cancel spans 290 to 400, OK 174 to 284 and the defaults button 58 to 168.
    int right = cancelRect.right;
    for (CWnd* button : buttons) {
        CRect rect;
        button->GetWindowRect(&rect);
        ScreenToClient(&rect);
        rect.right = right;
        rect.left = right - width;
        button->MoveWindow(&rect);
        right = rect.left - gap;
    }

    CTabCtrl* tabs = GetTabControl();
    // The titles go by index, so the common page has to be added before the drive page.
    const char* const tabKeys[2] = {"IDS_PREF_COMMON_TAB_TITLE", "IDS_PREF_DRIVE_TAB_TITLE"};
    for (int i = 0; i < 2 && tabs != NULL; ++i) {
        CString title = LoadMapString(tabKeys[i]);
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>((const char*)title);
        tabs->SendMessage(TCM_SETITEMA, i, (LPARAM)&item);
    }
    // A page's window is created on its first activation. Visiting them all lets ResetToDefault
    // reach the controls of a page the user has not opened, and the starting page is then
    // restored.
    const int active = GetActiveIndex();
    for (int i = 0; i < GetPageCount(); ++i)
        SetActivePage(i);
    SetActivePage(active);
    m_settingUp = FALSE;
}

void CPrefPropertySheet::OnDefaultButton()
{
    ResetAllToDefault();
}

void CPrefPropertySheet::ResetAllToDefault()
{
    if (MessageBoxByKey("IDS_MESSAGEBOX_PREFERENCE_ASK_SET_ALL_TO_DEFAULT", NULL, MB_OKCANCEL | MB_ICONQUESTION,
                        0) == IDCANCEL)
        return;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        if (CPrefCommonPage* common = dynamic_cast<CPrefCommonPage*>(page))
            common->ResetToDefault();
        else if (CPrefDrivePage* drive = dynamic_cast<CPrefDrivePage*>(page))
            drive->ResetToDefault();
    }
}

void SetPrefPageTexts(CPropertyPage* page, CToolTipCtrl& toolTip, const PrefPageText* texts, int count)
{
    toolTip.Create(page);
    // Setting a maximum width makes the tooltip honour line breaks in its text.
    toolTip.SetMaxTipWidth(32767);
    for (int i = 0; i < count; ++i) {
        CString visible, tip;
        CAutosizingDialog::SplitTextAndToolTip(LoadMapString(texts[i].key), &visible, &tip);
        // Lists, edits and the slider have only a tooltip part: their own text stays.
        if (!visible.IsEmpty())
            page->SetDlgItemText(texts[i].id, visible);
        if (!tip.IsEmpty())
            toolTip.AddTool(page->GetDlgItem(texts[i].id), tip);
    }
}

void RelayPrefPageToolTip(CToolTipCtrl& toolTip, MSG* msg)
{
    // Messages can arrive before SetTexts has created the tooltip window, hence the handle check.
    if (toolTip.GetSafeHwnd() != NULL && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST)
        toolTip.RelayEvent(msg);
}
