// Property sheets with two pages, in normal and wizard mode, driven by a timer.
#include "afxwin.h"
#include "afxdlgs.h"
#include "TestResource.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Opens real modal property sheets and operates them from within DoModal by means of a
// CTimerScript. The pages append a line here when their overrides are called, and the tests read
// the list once the sheet has closed. The list is shared, so each test clears it before opening
// its sheet. Sheet and pages are declared before the script, which means the timer is gone before
// they are destructed. If a script gets stuck, its fallback ends the sheet with IDABORT.
std::vector<std::string> g_events;

class CTestPage1 : public CPropertyPage
{
public:
    CTestPage1() : CPropertyPage(IDD_TEST_PAGE1) {}
    CString m_strValue;
    // Has to be set before DoModal, since OnSetActive reads it as the page appears.
    bool m_bWizard = false;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_TEST_PAGE1_EDIT, m_strValue); }
    virtual BOOL OnSetActive() override
    {
        g_events.push_back("page1-setactive");
        // The wizard buttons belong to the sheet, not the page, so the page sets its own choice on
        // each activation.
        if (m_bWizard)
            ((CPropertySheet*)GetParent())->SetWizardButtons(PSWIZB_NEXT);
        return CPropertyPage::OnSetActive();
    }
    virtual BOOL OnKillActive() override
    {
        g_events.push_back("page1-killactive");
        return CPropertyPage::OnKillActive();
    }
    virtual BOOL OnApply() override
    {
        g_events.push_back("page1-apply");
        return CPropertyPage::OnApply();
    }
    virtual LRESULT OnWizardNext() override
    {
        g_events.push_back("page1-next");
        // 0 lets the sheet move to the next page; -1 would hold it here.
        return 0;
    }
};

class CTestPage2 : public CPropertyPage
{
public:
    CTestPage2() : CPropertyPage(IDD_TEST_PAGE2) {}
    // An int, not a bool, because DDX_Check stores the button state through an int reference.
    int m_bOption = 0;
    bool m_bWizard = false;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, IDC_TEST_PAGE2_CHECK, m_bOption); }
    virtual BOOL OnSetActive() override
    {
        g_events.push_back("page2-setactive");
        if (m_bWizard)
            ((CPropertySheet*)GetParent())->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        return CPropertyPage::OnSetActive();
    }
    virtual BOOL OnApply() override
    {
        g_events.push_back("page2-apply");
        return CPropertyPage::OnApply();
    }
    virtual BOOL OnWizardFinish() override
    {
        g_events.push_back("page2-finish");
        // Copies the check box into m_bOption while the page's window still exists; the test reads
        // the member after the sheet has closed.
        UpdateData(TRUE);
        // TRUE allows the wizard to close, and FALSE would keep it open.
        return TRUE;
    }
};

class CTestSheet : public CPropertySheet
{
public:
    CTestSheet() : CPropertySheet("Test Sheet") {}
    int m_nInitCalls = 0;

protected:
    virtual BOOL OnInitDialog() override
    {
        ++m_nInitCalls;
        return CPropertySheet::OnInitDialog();
    }
};

bool Contains(const std::string& e)
{
    for (const std::string& s : g_events) {
        if (s == e)
            return true;
    }
    return false;
}

} // namespace

TEST(PropertySheetTest, TwoPagesApplyOnOk)
{
    g_events.clear();
    CTestSheet sheet;
    CTestPage1 page1;
    CTestPage2 page2;
    page1.m_strValue = "first";
    // Removes the Apply button, which leaves OK as the way to apply in this test.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    EXPECT_EQ(2, sheet.GetPageCount());

    int nStep = 0;
    int nTabs = -1;
    int nActiveAfterSwitch = -1;
    CString strTab;
    CTimerScript script(
        [&] {
            // The first ticks can come before the windows exist. Returning false tries again on
            // the next tick without using up a step.
            if (sheet.m_hWnd == NULL || page1.m_hWnd == NULL)
                return false;
            // The counter moves on once per tick: the first run edits page 1 and switches, the
            // next ticks page 2 and presses OK.
            switch (nStep++) {
            case 0: {
                EXPECT_EQ(0, sheet.GetActiveIndex());
                EXPECT_STREQ("first", [&] { CString s; page1.GetDlgItemText(IDC_TEST_PAGE1_EDIT, s); return s; }());
                page1.SetDlgItemText(IDC_TEST_PAGE1_EDIT, "edited");
                CTabCtrl* pTab = sheet.GetTabControl();
                nTabs = pTab->GetItemCount();
                char szText[64] = "";
                TCITEMA item = {};
                item.mask = TCIF_TEXT;
                item.pszText = szText;
                item.cchTextMax = sizeof(szText);
                // Index 1 is the second tab, whose text is checked against "Options" after the
                // sheet closes.
                pTab->GetItem(1, &item);
                strTab = szText;
                sheet.SetActivePage(1);
                // Kept in a variable because the sheet's window is gone when the result is
                // compared.
                nActiveAfterSwitch = sheet.GetActiveIndex();
                return false;
            }
            default:
                // Page 2 has a window by now because the previous step activated it.
                page2.CheckDlgButton(IDC_TEST_PAGE2_CHECK, BST_CHECKED);
                sheet.PressButton(PSBTN_OK);
                return true;
            }
        },
        [&] { sheet.EndDialog(IDABORT); });

    EXPECT_EQ(IDOK, sheet.DoModal());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ(1, sheet.m_nInitCalls);
    EXPECT_EQ(2, nTabs);
    EXPECT_STREQ("Options", strTab);
    EXPECT_EQ(1, nActiveAfterSwitch);
    EXPECT_TRUE(Contains("page1-killactive"));
    EXPECT_TRUE(Contains("page2-setactive"));
    EXPECT_TRUE(Contains("page1-apply"));
    EXPECT_TRUE(Contains("page2-apply"));
    // The typed text reaches the member through DoDataExchange while the sheet is closing.
    EXPECT_STREQ("edited", page1.m_strValue);
    EXPECT_EQ(1, page2.m_bOption);
    EXPECT_EQ(NULL, sheet.m_hWnd);
}

TEST(PropertySheetTest, CancelReturnsCancel)
{
    g_events.clear();
    CTestSheet sheet;
    CTestPage1 page1;
    CTestPage2 page2;
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    CTimerScript script(
        [&] {
            if (sheet.m_hWnd == NULL || page1.m_hWnd == NULL)
                return false;
            sheet.PressButton(PSBTN_CANCEL);
            return true;
        },
        [&] { sheet.EndDialog(IDABORT); });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    // Cancelling must discard the edits, so OnApply may not have been called.
    EXPECT_FALSE(Contains("page1-apply"));
}

// A sheet opens centred on its owner, not at the owner's top-left corner; a sheet that places
// itself keeps its place.
TEST(PropertySheetTest, OpensCentredOnItsOwner)
{
    CWnd owner;
    // The rectangle is 700 by 520 with its centre at (410, 300), far enough from the corner to
    // tell centring from a default position.
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(60, 40, 760, 560), NULL, 0));
    g_events.clear();
    CTestSheet sheet;
    sheet.m_pParentWnd = &owner;
    CTestPage1 page1;
    sheet.AddPage(&page1);
    CRect rcSheet;
    CTimerScript script(
        [&] {
            if (sheet.m_hWnd == NULL || page1.m_hWnd == NULL)
                return false;
            // Taken while the sheet is open, as its window no longer exists after DoModal.
            sheet.GetWindowRect(&rcSheet);
            sheet.PressButton(PSBTN_CANCEL);
            return true;
        },
        [&] { sheet.EndDialog(IDABORT); });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    // After a timeout rcSheet may not have been filled in, so the comparison below would mean
    // nothing.
    ASSERT_FALSE(script.TimedOut());
    CRect rcOwner;
    owner.GetWindowRect(&rcOwner);
    // Two pixels of slack absorb the rounding when odd sizes are halved.
    EXPECT_NEAR(rcOwner.CenterPoint().x, rcSheet.CenterPoint().x, 2) << rcSheet.left;
    EXPECT_NEAR(rcOwner.CenterPoint().y, rcSheet.CenterPoint().y, 2) << rcSheet.top;
    owner.DestroyWindow();
}

TEST(PropertySheetTest, WizardNextThenFinish)
{
    g_events.clear();
    CTestSheet sheet;
    CTestPage1 page1;
    CTestPage2 page2;
    page1.m_bWizard = page2.m_bWizard = true;
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    // The mode has to be chosen before DoModal creates the sheet.
    sheet.SetWizardMode();
    int nStep = 0;
    CTimerScript script(
        [&] {
            if (sheet.m_hWnd == NULL)
                return false;
            // Next is pressed once only; nStep then sends later ticks on to the wait for page 2.
            if (nStep == 0) {
                if (page1.m_hWnd == NULL)
                    return false;
                nStep = 1;
                sheet.PressButton(PSBTN_NEXT);
                return false;
            }
            // Page 2 gets its window when it is first shown, so both the window and the active
            // index are checked before Finish is pressed.
            if (page2.m_hWnd == NULL || sheet.GetActiveIndex() != 1)
                return false;
            page2.CheckDlgButton(IDC_TEST_PAGE2_CHECK, BST_CHECKED);
            sheet.PressButton(PSBTN_FINISH);
            return true;
        },
        [&] { sheet.EndDialog(IDABORT); });
    // A wizard that finishes returns ID_WIZFINISH, not IDOK as a normal sheet does.
    EXPECT_EQ(ID_WIZFINISH, sheet.DoModal());
    EXPECT_FALSE(script.TimedOut());
    EXPECT_TRUE(Contains("page1-next"));
    EXPECT_TRUE(Contains("page2-finish"));
    EXPECT_EQ(1, page2.m_bOption);
}
