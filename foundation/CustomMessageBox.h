#pragma once
#include "AutosizingDialog.h"
#include "CustomMessageBoxParamClass.h"

// The programs' own message box (template 600): sizes itself to its message, fits and centres up to four
// buttons, shows an optional check box and system icon, and can be closed by a 100 ms timer callback
// that sends WM_COMMAND 617. Run it through ShowCustomMessageBox on the user-interface thread; workers
// ask the status dialog for it (request 115).
class CCustomMessageBox : public CAutosizingDialog
{
public:
    enum
    {
        kButton1 = 610, kButton2 = 611, kButton3 = 612, kButton4 = 613,
        kCheckBox = 614, kText = 615, kIcon = 616, kCloseCommand = 617,
        kTimerId = 100, kTimerPeriod = 100
    };

    CCustomMessageBox(const CustomMessageBoxParamClass& param, CWnd* parent);
    virtual ~CCustomMessageBox();

    static void SetCaptionText(LPCTSTR caption);
    static const CString& GetCaptionText() { return s_captionText; }

    virtual BOOL OnInitDialog();
    virtual void InitializeTexts();
    virtual void InitializeControls();

    CIcon m_messageIcon;
    WNDPROC m_oldIconProc;
    CustomMessageBoxParamClass m_param;
    int m_resultButton;
    int m_resultChecked;
    CStatic m_iconControl;
    CStatic m_textControl;
    CButton m_checkBox;
    CButton m_button4;
    CButton m_button3;
    CButton m_button2;
    CButton m_button1;

protected:
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void DoDataExchange(CDataExchange* dx);
    virtual BOOL PreTranslateMessage(MSG* msg);

    afx_msg void OnButton1();
    afx_msg void OnButton2();
    afx_msg void OnButton3();
    afx_msg void OnButton4();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    BOOL IsButtonActive(int id) const;
    void EndWithButton(int id);
    void RestoreIconProc();

    static CString s_captionText;
};

LRESULT CALLBACK CustomMessageBoxIconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the box modally on the calling (user-interface) thread.
CustomMessageBoxResultClass ShowCustomMessageBox(const CustomMessageBoxParamClass& param);
void ShowCustomMessageBox(CustomMessageBoxResultClass& result, const CustomMessageBoxParamClass& param);
