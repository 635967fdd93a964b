// The program's own message box: an icon, the message, a details text that the details button
// shows and hides (the box grows and shrinks), and either OK or two buttons that end with
// IDOK/IDCANCEL or IDYES/IDNO. CInsertDiscPrompt is the same box waiting for a disc: it polls
// the recorder once a second, ends by itself with 1 when a disc is mounted and has a button
// that opens or closes the tray. The message control takes its text's height.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

const UINT IDD_PROMPT_BOX = 460;
const UINT IDC_PROMPT_ICON = 1347;
const UINT IDC_PROMPT_MESSAGE = 1350;
const UINT IDC_PROMPT_DETAILS = 1351;
const UINT IDC_PROMPT_DETAILS_EDGE = 1352;
const UINT IDC_PROMPT_DETAILS_MULTI = 2508;
const UINT IDC_PROMPT_DETAILS_BUTTON = 1346;
const UINT IDC_PROMPT_FIRST = 1021;
const UINT IDC_PROMPT_SECOND = 1362;
const UINT IDC_PROMPT_DETAILS_BUTTON2 = 1022;
const UINT IDC_PROMPT_EJECT = 2514;
const UINT IDC_PROMPT_ANIMATION = 2515;
const UINT IDR_PROMPT_ANIMATION = 621;

class CPromptBox : public CDialog
{
public:
    explicit CPromptBox(CWnd* pParent = NULL);

    int m_nHelpContext;
    CStatic m_icon;
    CString m_strMessage;
    CString m_strDetails;
    // Buttons 1021 and 1362 (and details button 1022) instead of OK and details button 1346.
    BOOL m_bTwoButtons;
    // The details go to the multi-line control 2508, placed over 1351.
    BOOL m_bMultiLineDetails;
    // 16 hand, 32 question, 48 exclamation, 64 asterisk.
    int m_nIconStyle;
    // 1021 and 1362 end with IDYES and IDNO.
    BOOL m_bYesNo;
    BOOL m_bOpenDetails;
    BOOL m_bDetailsOpen;
    int m_nCollapsedWidth;
    int m_nCollapsedHeight;
    int m_nFullWidth;
    int m_nFullHeight;
    UINT m_nDetailsId;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;

    void ToggleDetails();
    // Sizes the message control to its text and moves what lies below it.
    void FitMessage();
    // The picture beside the message, which the message control reaches down to at least.
    virtual UINT LowestPictureId() const { return IDC_PROMPT_ICON; }
    afx_msg void OnDetails();
    afx_msg void OnFirst();
    afx_msg void OnSecond();
    DECLARE_MESSAGE_MAP()
};

class CInsertDiscPrompt : public CPromptBox
{
public:
    explicit CInsertDiscPrompt(CWnd* pParent = NULL);

    CButton m_ejectButton;
    CAnimateCtrl m_animation;
    BOOL m_bPlayAnimation;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;

    virtual UINT LowestPictureId() const override;
    // "Open Tray" or "Close Tray" as the tray is.
    void UpdateTrayText();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnEject();
    DECLARE_MESSAGE_MAP()
};

// Waits for a disc with the insert-disc prompt: 1 when a disc is there (at once when no real
// recorder is selected or a disc is mounted), 2 when the user gives up. Flags 0 plays the
// animation; flags & 0x70 is the icon style.
int PromptInsertDisc(LPCTSTR pszText, int nFlags, int nHelpContext, LPCTSTR pszDetails, BOOL bMultiLineDetails,
                     BOOL bOpenDetails);
int PromptInsertDiscId(UINT nStringId, int nFlags, int nHelpContext, LPCTSTR pszDetails, BOOL bMultiLineDetails,
                       BOOL bOpenDetails);
