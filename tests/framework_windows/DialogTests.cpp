// CDialog: modal loop driven by a timer, dialog data exchange and validation, modeless use.
#include "afxwin.h"
#include "afxcmn.h"
#include "afxdlgs.h"
#include "TestResource.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

namespace {

// Tests dialogs by acting on them while DoModal blocks the test body. Each CTimerScript must
// therefore be set up before the blocking call; its first callback returns false while the awaited
// window is not there and true once it has acted. The callbacks change controls and press buttons,
// and the test then checks the result of DoModal and the members that data exchange filled. Where
// a message box is expected, a second script closes it, because the first one is still waiting
// inside its button press.
class CTestDialog : public CDialog
{
public:
    CTestDialog() : CDialog(IDD_TEST_DIALOG) {}

    CString m_strName;
    int m_nCount = 0;
    int m_bFlag = 0;
    // Zero-based position within the radio group, with -1 for no selection: 2 selects
    // IDC_TEST_RADIO3.
    int m_nRadio = -1;
    int m_nCombo = -1;
    CListCtrl m_list;
    int m_nNameChanges = 0;
    int m_nInitCalls = 0;

protected:
    // Runs in both directions: UpdateData(FALSE) fills the controls from the members and
    // UpdateData(TRUE) reads them back. Each DDV check must directly follow the DDX call for its
    // control, since a failed check puts the focus on the control exchanged last.
    virtual void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_TEST_LIST, m_list);
        DDX_Text(pDX, IDC_TEST_NAME, m_strName);
        DDV_MaxChars(pDX, m_strName, 20);
        DDX_Text(pDX, IDC_TEST_COUNT, m_nCount);
        DDV_MinMaxInt(pDX, m_nCount, 0, 100);
        DDX_Check(pDX, IDC_TEST_FLAG, m_bFlag);
        DDX_Radio(pDX, IDC_TEST_RADIO1, m_nRadio);
        DDX_CBIndex(pDX, IDC_TEST_COMBO, m_nCombo);
    }
    virtual BOOL OnInitDialog() override
    {
        ++m_nInitCalls;
        // The strings go in before the base call, because that call runs the first data exchange
        // and DDX_CBIndex can only select an entry that already exists.
        CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_TEST_COMBO);
        pCombo->AddString("Red");
        pCombo->AddString("Green");
        pCombo->AddString("Blue");
        return CDialog::OnInitDialog();
    }
    // Ends the dialog without UpdateData, so edits in the controls do not reach the members.
    afx_msg void OnDone() { EndDialog(IDC_TEST_DONE); }
    // Control notifications are held back while UpdateData runs, so this counts changes made
    // outside the exchange.
    afx_msg void OnNameChange() { ++m_nNameChanges; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
    ON_BN_CLICKED(IDC_TEST_DONE, OnDone)
    ON_EN_CHANGE(IDC_TEST_NAME, OnNameChange)
END_MESSAGE_MAP()

CString ItemText(CWnd* pDlg, int nID)
{
    CString s;
    pDlg->GetDlgItemText(nID, s);
    return s;
}

// BM_CLICK is sent, not posted, so the button's handler has finished on return, including any
// message box it opened.
void Click(CWnd* pDlg, int nID)
{
    ::SendMessageA(::GetDlgItem(pDlg->m_hWnd, nID), BM_CLICK, 0, 0);
}

// A window of the same thread with its own timer.
class CTicker : public CWnd
{
public:
    int m_nTicks = 0;

protected:
    afx_msg void OnTimer(UINT_PTR) { ++m_nTicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTicker, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// Ends itself before its modal loop starts.
class CQuickDialog : public CDialog
{
public:
    CQuickDialog() : CDialog(IDD_TEST_DIALOG) {}

protected:
    virtual BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Called before the modal loop runs, this stores the result and clears the flag that would
        // keep the loop going.
        EndDialog(IDC_TEST_DONE);
        return TRUE;
    }
};

bool Shown(CWnd& wnd)
{
    // The handle is NULL before creation and after destruction, so it is tested before
    // IsWindowVisible is called.
    return wnd.m_hWnd != NULL && wnd.IsWindowVisible();
}

} // namespace

TEST(Dialog, ModalDataExchangeRoundTrip)
{
    CTestDialog dlg;
    dlg.m_strName = "Alpha";
    dlg.m_nCount = 5;
    dlg.m_bFlag = 1;
    dlg.m_nRadio = 2;
    dlg.m_nCombo = 1;

    CTimerScript script(
        [&] {
            if (!Shown(dlg))
                return false;
            // Members reached the controls; filling them raised no change notification.
            EXPECT_STREQ("Alpha", ItemText(&dlg, IDC_TEST_NAME));
            EXPECT_STREQ("5", ItemText(&dlg, IDC_TEST_COUNT));
            EXPECT_EQ((UINT)BST_CHECKED, dlg.IsDlgButtonChecked(IDC_TEST_FLAG));
            EXPECT_EQ(IDC_TEST_RADIO3, dlg.GetCheckedRadioButton(IDC_TEST_RADIO1, IDC_TEST_RADIO3));
            EXPECT_EQ(1, (int)dlg.SendDlgItemMessage(IDC_TEST_COMBO, CB_GETCURSEL));
            EXPECT_EQ(&dlg.m_list, CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, IDC_TEST_LIST)));
            EXPECT_EQ(0, dlg.m_nNameChanges);

            dlg.SetDlgItemText(IDC_TEST_NAME, "Beta");
            // This edit happens outside UpdateData, so its EN_CHANGE gets through and the count
            // goes from 0 to 1.
            EXPECT_EQ(1, dlg.m_nNameChanges);
            // The blanks around the number check that parsing skips them: the member must end up
            // as 17.
            dlg.SetDlgItemText(IDC_TEST_COUNT, " 17 ");
            dlg.CheckDlgButton(IDC_TEST_FLAG, BST_UNCHECKED);
            dlg.CheckRadioButton(IDC_TEST_RADIO1, IDC_TEST_RADIO3, IDC_TEST_RADIO1);
            dlg.SendDlgItemMessage(IDC_TEST_COMBO, CB_SETCURSEL, 2);
            Click(&dlg, IDOK);
            return true;
        },
        [&] { dlg.EndDialog(IDABORT); });

    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ(1, dlg.m_nInitCalls);
    EXPECT_STREQ("Beta", dlg.m_strName);
    EXPECT_EQ(17, dlg.m_nCount);
    EXPECT_EQ(0, dlg.m_bFlag);
    EXPECT_EQ(0, dlg.m_nRadio);
    EXPECT_EQ(2, dlg.m_nCombo);
    // Destroying the dialog must also detach the list control that DDX_Control had attached to
    // m_list.
    EXPECT_EQ(NULL, dlg.m_hWnd);
    EXPECT_EQ(NULL, dlg.m_list.m_hWnd);
}

TEST(Dialog, ButtonEndsDialogWithItsIdAndCancelKeepsMembers)
{
    struct Case { int nButton; INT_PTR nExpected; };
    // Neither button runs UpdateData(TRUE), so in both cases the typed text must be dropped and
    // the member must stay \"Keep\".
    const Case cases[] = { { IDC_TEST_DONE, IDC_TEST_DONE }, { IDCANCEL, IDCANCEL } };
    for (const Case& c : cases) {
        CTestDialog dlg;
        dlg.m_strName = "Keep";
        CTimerScript script(
            [&] {
                if (!Shown(dlg))
                    return false;
                dlg.SetDlgItemText(IDC_TEST_NAME, "Changed");
                Click(&dlg, c.nButton);
                return true;
            },
            [&] { dlg.EndDialog(IDABORT); });
        EXPECT_EQ(c.nExpected, dlg.DoModal()) << c.nButton;
        EXPECT_STREQ("Keep", dlg.m_strName) << c.nButton;
    }
}

TEST(Dialog, ValidationFailureShowsMessageAndKeepsDialogOpen)
{
    CTestDialog dlg;
    dlg.m_nCount = 1;
    CString strBoxText;
    bool bFocusOnCount = false;
    bool bStillOpen = false;

    // Dismisses the framework's message box from inside its own modal loop.
    CTimerScript boxCloser(
        [&] {
            HWND hBox = FindThreadMessageBox();
            if (hBox == NULL)
                return false;
            char szText[256] = "";
            ::GetDlgItemTextA(hBox, 0xFFFF, szText, sizeof(szText));
            // The text is copied before the OK command is posted, since the box's controls are
            // gone once it closes.
            strBoxText = szText;
            ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
            return true;
        },
        nullptr);

    CTimerScript script(
        [&] {
            if (!Shown(dlg))
                return false;
            // 500 is above the limit of 100 in DoDataExchange, so the exchange fails and OK leaves
            // the dialog open. The later 50 lies within 0 to 100 and lets the same button close
            // it.
            dlg.SetDlgItemText(IDC_TEST_COUNT, "500");
            Click(&dlg, IDOK);   // returns after the message box was closed
            bStillOpen = Shown(dlg);
            // Read before the second edit, to catch the focus where the failed check left it.
            bFocusOnCount = ::GetFocus() == ::GetDlgItem(dlg.m_hWnd, IDC_TEST_COUNT);
            dlg.SetDlgItemText(IDC_TEST_COUNT, "50");
            Click(&dlg, IDOK);
            return true;
        },
        [&] { dlg.EndDialog(IDABORT); });

    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(boxCloser.Finished());
    EXPECT_TRUE(bStillOpen);
    EXPECT_TRUE(bFocusOnCount);
    // Find returns -1 when the text is absent, so this requires the message to name the upper
    // limit.
    EXPECT_NE(-1, strBoxText.Find("100")) << (LPCTSTR)strBoxText;
    EXPECT_EQ(50, dlg.m_nCount);
}

TEST(MessageBox, OpensCentredOnItsOwner)
{
    // An owner away from the middle of the screen, active, so that the box is owned by it.
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                               CRect(60, 80, 460, 380), NULL, 0));
    ::SetActiveWindow(owner.m_hWnd);
    RECT box = {};
    HWND boxOwner = NULL;
    CTimerScript closer(
        [&] {
            HWND hBox = FindThreadMessageBox();
            if (hBox == NULL)
                return false;
            ::GetWindowRect(hBox, &box);
            // The owner and the rectangle have to be read while the box exists; the command that
            // closes it is only posted, and so takes effect after this callback.
            boxOwner = ::GetWindow(hBox, GW_OWNER);
            ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
            return true;
        },
        nullptr);
    AfxMessageBox("Where am I?", MB_OK);
    EXPECT_TRUE(closer.Finished());
    EXPECT_EQ(owner.m_hWnd, boxOwner);
    // The owner spans 60 to 460 across and 80 to 380 down, so its centre is (60 + 460) / 2 = 260
    // and (80 + 380) / 2 = 230. The tolerance of 1 allows for rounding when the box has an odd
    // size.
    EXPECT_NEAR(260, (box.left + box.right) / 2, 1);
    EXPECT_NEAR(230, (box.top + box.bottom) / 2, 1);
    owner.DestroyWindow();
}

TEST(Dialog, NotANumberIsRejected)
{
    CTestDialog dlg;
    bool bSawBox = false;
    CTimerScript boxCloser(
        [&] {
            HWND hBox = FindThreadMessageBox();
            if (hBox == NULL)
                return false;
            bSawBox = true;
            ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
            return true;
        },
        nullptr);
    CTimerScript script(
        [&] {
            if (!Shown(dlg))
                return false;
            // Starts like a number but has letters after it, so it must be refused as a whole and
            // not taken as 12.
            dlg.SetDlgItemText(IDC_TEST_COUNT, "12abc");
            Click(&dlg, IDOK);
            // Works only if the refused OK left the dialog open; IDCANCEL as the result confirms
            // that.
            Click(&dlg, IDCANCEL);
            return true;
        },
        [&] { dlg.EndDialog(IDABORT); });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(bSawBox);
    EXPECT_EQ(0, dlg.m_nCount);
}

TEST(Dialog, ModalLoopKeepsServingOtherWindowsTimers)
{
    CTicker ticker;
    ASSERT_TRUE(ticker.CreateEx(0, AfxRegisterWndClass(0), "ticker", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    ticker.SetTimer(9, 20);
    CTestDialog dlg;
    CTimerScript script(
        [&] {
            // WM_TIMER arrives only when a message loop dispatches it, and the test runs no loop
            // of its own. Three ticks therefore show that the modal loop also serves windows
            // outside the dialog.
            if (!Shown(dlg) || ticker.m_nTicks < 3)
                return false;
            dlg.EndDialog(IDC_TEST_DONE);
            return true;
        },
        [&] { dlg.EndDialog(IDABORT); });
    EXPECT_EQ(IDC_TEST_DONE, dlg.DoModal());
    EXPECT_GE(ticker.m_nTicks, 3);
    ticker.DestroyWindow();
}

TEST(Dialog, CloseBoxActsAsCancel)
{
    CTestDialog dlg;
    CTimerScript script(
        [&] {
            if (!Shown(dlg))
                return false;
            // The default dialog procedure turns WM_CLOSE into an IDCANCEL command, which leads to
            // the usual cancel handling.
            dlg.PostMessage(WM_CLOSE);
            return true;
        },
        [&] { dlg.EndDialog(IDABORT); });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
}

TEST(Dialog, EndDialogDuringInitialisationEndsAtOnce)
{
    CQuickDialog dlg;
    EXPECT_EQ(IDC_TEST_DONE, dlg.DoModal());
    EXPECT_EQ(NULL, dlg.m_hWnd);
}

TEST(Dialog, DoModalReturnsMinusOneWhenTheDialogCannotBeCreated)
{
    CDialog missing(9999);
    // Failure to create the dialog is reported as -1, which callers must tell apart from button
    // results such as IDOK and IDCANCEL.
    EXPECT_EQ(-1, missing.DoModal());
    CDialog badControl(IDD_TEST_BADCLASS);
    EXPECT_EQ(-1, badControl.DoModal());
}

TEST(Dialog, ModelessCreateAndDestroy)
{
    CTestDialog dlg;
    dlg.m_strName = "Modeless";
    ASSERT_TRUE(dlg.Create(IDD_TEST_DIALOG));
    // Create runs OnInitDialog before it returns, so the controls can be checked without a timer
    // script.
    EXPECT_EQ(1, dlg.m_nInitCalls);
    EXPECT_STREQ("Modeless", ItemText(&dlg, IDC_TEST_NAME));
    dlg.SetDlgItemText(IDC_TEST_NAME, "Edited");
    // No OK button is involved here, so the edit reaches the member only through this explicit
    // call.
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_STREQ("Edited", dlg.m_strName);
    dlg.NextDlgCtrl();
    // A modeless dialog has to be closed with DestroyWindow, because EndDialog would only hide it.
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_EQ(NULL, dlg.m_hWnd);
}

namespace {

class CTestFileDialog : public CFileDialog
{
public:
    // FALSE selects the save dialog instead of the open dialog.
    CTestFileDialog() : CFileDialog(FALSE, "txt", "first.txt", OFN_HIDEREADONLY, "Text files (*.txt)|*.txt||") {}
    bool m_bTypeComboFound = false;
    int m_nInitDone = 0;

protected:
    virtual BOOL OnInitDialog() override
    {
        // The standard controls belong to the parent of the hook window.
        m_bTypeComboFound = GetParent() != NULL && GetParent()->GetDlgItem(1136) != NULL;
        return CFileDialog::OnInitDialog();
    }
    virtual void OnInitDone() override { ++m_nInitDone; }
};

} // namespace

TEST(FileDialog, SaveDialogReturnsTheChosenName)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    CTestFileDialog dlg;
    // Only the pointer is stored, so szTemp must stay alive until DoModal returns.
    dlg.m_ofn.lpstrInitialDir = szTemp;
    CTimerScript script(
        [&] {
            if (dlg.m_hWnd == NULL)
                return false;
            // m_hWnd is the hook window, a child of the real dialog, so the messages must go to
            // its parent. The OK command is posted so that the dialog closes from its own loop and
            // not inside this callback.
            HWND hWndDialog = ::GetParent(dlg.m_hWnd);
            if (!::IsWindowVisible(hWndDialog))
                return false;
            ::SendMessageA(hWndDialog, CDM_SETCONTROLTEXT, 1152, (LPARAM)"chosen.txt");   // edt1
            ::SendMessageA(hWndDialog, CDM_SETCONTROLTEXT, 1148, (LPARAM)"chosen.txt");   // cmb13
            ::PostMessageA(hWndDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                           (LPARAM)::GetDlgItem(hWndDialog, IDOK));
            return true;
        },
        [&] {
            // Before the hook window exists there is no parent to cancel.
            if (dlg.m_hWnd != NULL)
                ::PostMessageA(::GetParent(dlg.m_hWnd), WM_COMMAND, IDCANCEL, 0);
        });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_TRUE(dlg.m_bTypeComboFound);
    EXPECT_EQ(1, dlg.m_nInitDone);
    EXPECT_STREQ("chosen.txt", dlg.GetFileName());
    // The extension comes back without its dot.
    EXPECT_STREQ("txt", dlg.GetFileExt());
    EXPECT_EQ(NULL, dlg.m_hWnd);
}
