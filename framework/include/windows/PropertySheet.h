// Property sheets and pages (the system's property sheet control), normal and wizard mode.
#pragma once

#include <prsht.h>

// Wraps the system property sheet in two cooperating classes. The sheet keeps its page objects in
// an array and describes itself in a PROPSHEETHEADERA, while a page describes itself in its own
// PROPSHEETPAGEA. Pages are added first, then DoModal or Create shows the sheet. From there the
// system's notifications reach a page through OnNotify, and the virtual functions below it are
// where a derived page answers them.
class CPropertySheet;

class CPropertyPage : public CDialog
{
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
    virtual ~CPropertyPage();

    void Construct(UINT nIDTemplate, UINT nIDCaption = 0);
    void Construct(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
    void CancelToClose();
    void SetModified(BOOL bChanged = TRUE);
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

    // Notifications from the sheet.
    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual void OnOK();
    virtual void OnCancel();
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    // The result steers the wizard, as with the system's own notification: 0 moves on, -1 stays on
    // this page, and another value names the page to show by its dialog resource id.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;

    PROPSHEETPAGEA m_psp;
    CString m_strCaption;
    BOOL m_bFirstSetActive;

protected:
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    CPropertySheet* GetParentSheet();
    friend class CPropertySheet;
    friend UINT CALLBACK AfxPropPageCallback(HWND, UINT, LPPROPSHEETPAGEA);
};

class CPropertySheet : public CWnd
{
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    virtual ~CPropertySheet();

    void Construct(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    void Construct(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);

    // Modal: IDOK, IDCANCEL or ID_WIZFINISH; -1 when the sheet could not be created.
    virtual INT_PTR DoModal();
    // Modeless.
    virtual BOOL Create(CWnd* pParentWnd = NULL, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    // A literal 0 selects this overload, not the pointer one, so RemovePage(0) means the first
    // page.
    void RemovePage(int nPage);
    int GetPageCount() const;
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage);
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    CTabCtrl* GetTabControl() const;
    // Only sets a bit in the header, which the system reads when it creates the sheet, so call it
    // before DoModal or Create.
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    void SetWizardButtons(DWORD dwFlags);
    void SetFinishText(LPCTSTR lpszText);
    void EndDialog(int nEndID);
    BOOL PressButton(int nButton);

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    virtual BOOL ContinueModal() override;

    PROPSHEETHEADERA m_psh;
    CString m_strCaption;
    CWnd* m_pParentWnd;
    BOOL m_bModeless;

protected:
    // Holds untyped pointers; the array itself does not delete the pages they point to.
    CPtrArray m_pages;
    BOOL m_bStacked;
    void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
    void BuildPropPageArray();
    // The system can take page descriptions only as one contiguous block, whereas the m_psp
    // members are scattered over separate page objects.
    PROPSHEETPAGEA* m_pPageArray;

    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM);
    afx_msg void OnClose();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg LRESULT OnCommandHelp(WPARAM, LPARAM);
    friend class CPropertyPage;
    friend int CALLBACK AfxPropSheetCallback(HWND, UINT, LPARAM);
    DECLARE_MESSAGE_MAP()
};
