// Message maps, command routing through CWnd, reflection and the handle map.
#include "afxwin.h"
#include "afxcmn.h"
#include "TestResource.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Sends messages to real windows and checks which handlers answered, in what order and with what
// arguments. CTestWnd writes handler calls to m_log, and its map is searched before that of
// CBaseTestWnd; controls that reflect get the parent's notifications first. The HandleMap tests
// check how HWNDs and GDI handles are tied to C++ objects. Windows and controls are stack objects,
// so tests destroy the window before its object goes out of scope.
const UINT WM_TEST_PRIVATE = WM_APP + 1;
// The system picks this number at run time, so it cannot be a compile-time constant and needs
// ON_REGISTERED_MESSAGE rather than ON_MESSAGE.
const UINT g_nRegistered = ::RegisterWindowMessageA("KeltoFerncastle.FrameworkTest");
// Also given to a plain list in a later test, so that the same ON_NOTIFY entry matches it.
const UINT kListId = 500;
const UINT kButtonId = 501;

// A list control that takes its own item-changed notifications.
class CReflectingList : public CListCtrl
{
public:
    int m_nReflected = 0;
    int m_nDrawn = 0;

protected:
    // A void reflected handler counts as having dealt with the notification, which is why the
    // parent's entry for it stays silent.
    afx_msg void OnItemChanged(NMHDR*, LRESULT* pResult)
    {
        ++m_nReflected;
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingList, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
END_MESSAGE_MAP()

// A slider that takes its own scroll messages.
class CReflectingSlider : public CSliderCtrl
{
public:
    // Starts at 0, which differs from SB_THUMBPOSITION, so the test cannot pass without a call to
    // HScroll.
    UINT m_nLastCode = 0;
    UINT m_nLastPos = 0;

protected:
    // The name and signature are fixed by ON_WM_HSCROLL_REFLECT. Both arguments come from wParam:
    // the code from the low word, the position from the high word.
    afx_msg void HScroll(UINT nSBCode, UINT nPos)
    {
        m_nLastCode = nSBCode;
        m_nLastPos = nPos;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingSlider, CSliderCtrl)
    ON_WM_HSCROLL_REFLECT()
END_MESSAGE_MAP()

// An owner-drawn button that paints itself from the parent's WM_DRAWITEM.
class COwnerDrawButton : public CButton
{
public:
    int m_nDrawn = 0;
    UINT m_nLastAction = 0;
    // Windows sends WM_DRAWITEM to the parent, and the framework passes it on to this override of
    // the child.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        ++m_nDrawn;
        m_nLastAction = lpDIS->itemAction;
        // FromHandle wraps a device context that belongs to the sender, so nothing is deleted or
        // released here.
        CDC* pDC = CDC::FromHandle(lpDIS->hDC);
        pDC->FillSolidRect(&lpDIS->rcItem, RGB(0, 128, 0));
    }
};

class CBaseTestWnd : public CWnd
{
public:
    std::vector<std::string> m_log;

protected:
    // Windows can send WM_SIZE on its own account too, so tests clear the log before they compare
    // it as a whole.
    afx_msg void OnSize(UINT, int cx, int cy) { m_log.push_back("base-size " + std::to_string(cx) + "x" + std::to_string(cy)); }
    afx_msg void OnBaseCommand() { m_log.push_back("base-command"); }
    DECLARE_MESSAGE_MAP()
};

// 40002 is mapped here and again in CTestWnd to show which entry wins; 40001 is mapped only here.
BEGIN_MESSAGE_MAP(CBaseTestWnd, CWnd)
    ON_WM_SIZE()
    ON_COMMAND(40001, OnBaseCommand)
    ON_COMMAND(40002, OnBaseCommand)
END_MESSAGE_MAP()

class CTestWnd : public CBaseTestWnd
{
public:
    CReflectingList m_list;
    CButton m_button;
    int m_nCreateCalls = 0;
    int m_nDestroyCalls = 0;
    bool m_bPostNcDestroy = false;
    // Read by OnUpdateDisabled each time the state of command 40030 is asked for, so a test can
    // flip it between two sends.
    bool m_bCommandEnabled = true;

    // The style lacks WS_VISIBLE, so tests that need painting call ShowWindow themselves.
    // WM_CREATE is handled inside CreateEx, so m_list and m_button have been set up by the time
    // this returns.
    BOOL CreateTest()
    {
        return CreateEx(0, AfxRegisterWndClass(0), "test", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL);
    }

protected:
    // Returning -1 makes the window creation fail, and with it CreateTest; 0 lets it go on.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CBaseTestWnd::OnCreate(lpcs) == -1)
            return -1;
        ++m_nCreateCalls;
        m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 100, 100), this, kListId);
        // Report view shows items in columns, so one is added before a test inserts rows.
        m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
        m_button.Create("Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 110, 80, 130), this, kButtonId);
        return 0;
    }
    afx_msg void OnDestroy()
    {
        ++m_nDestroyCalls;
        CBaseTestWnd::OnDestroy();
    }
    afx_msg void OnTimer(UINT nIDEvent) { m_log.push_back("timer " + std::to_string(nIDEvent)); }
    // The return value travels back through SendMessage, so the test can check 42 as well as the
    // logged arguments.
    afx_msg LRESULT OnPrivate(WPARAM wParam, LPARAM lParam)
    {
        m_log.push_back("private " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 42;
    }
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM)
    {
        m_log.push_back("registered " + std::to_string(wParam));
        return 7;
    }
    afx_msg void OnDerivedCommand() { m_log.push_back("derived-command"); }
    // One handler serves ids 40010 to 40019, both ends included; nID tells which one was sent.
    afx_msg void OnRange(UINT nID) { m_log.push_back("range " + std::to_string(nID)); }
    // The framework asks this before it runs OnDisabled, so a false flag stops the command even
    // when no menu was opened.
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bCommandEnabled); }
    afx_msg void OnDisabled() { m_log.push_back("disabled-command-ran"); }
    afx_msg void OnButtonClicked() { m_log.push_back("clicked"); }
    // Reached only for a list with id kListId that does not reflect the notification; m_list keeps
    // it to itself.
    afx_msg void OnListChanged(NMHDR* pNMHDR, LRESULT* pResult)
    {
        NMLISTVIEW* p = (NMLISTVIEW*)pNMHDR;
        m_log.push_back("parent-itemchanged " + std::to_string(p->iItem));
        *pResult = 0;
    }
    // Supplies the tooltip text for the button. FALSE means not handled and lets routing continue;
    // TRUE ends it.
    afx_msg BOOL OnNeedText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
    {
        NMTTDISPINFOA* pTTT = (NMTTDISPINFOA*)pNMHDR;
        UINT_PTR nID = pNMHDR->idFrom;
        // With TTF_IDISHWND the idFrom field holds the tool's window handle, not a control id, so
        // it is turned into one: the button's handle becomes 501.
        if (pTTT->uFlags & TTF_IDISHWND)
            nID = (UINT_PTR)::GetDlgCtrlID((HWND)nID);
        if (nID != kButtonId)
            return FALSE;
        // szText is a fixed buffer of 80 characters inside the structure, so a longer text would
        // have to go through lpszText.
        lstrcpyA(pTTT->szText, "Press me");
        *pResult = 0;
        return TRUE;
    }
    // The last call a window object gets. It only sets a flag and must not delete the object,
    // which lives on the test's stack.
    virtual void PostNcDestroy() override { m_bPostNcDestroy = true; }
    DECLARE_MESSAGE_MAP()
};

// Entries here are tried before those of CBaseTestWnd, which are reached only when nothing here
// matches.
BEGIN_MESSAGE_MAP(CTestWnd, CBaseTestWnd)
    ON_NOTIFY_EX(TTN_NEEDTEXT, 0, OnNeedText)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(WM_TEST_PRIVATE, OnPrivate)
    ON_REGISTERED_MESSAGE(g_nRegistered, OnRegistered)
    ON_COMMAND(40002, OnDerivedCommand)
    ON_COMMAND_RANGE(40010, 40019, OnRange)
    ON_UPDATE_COMMAND_UI(40030, OnUpdateDisabled)
    ON_COMMAND(40030, OnDisabled)
    ON_BN_CLICKED(kButtonId, OnButtonClicked)
    ON_NOTIFY(LVN_ITEMCHANGED, kListId, OnListChanged)
END_MESSAGE_MAP()

bool Contains(const std::vector<std::string>& log, const std::string& entry)
{
    // Compares whole entries, so "parent-itemchanged 0" is not found in "parent-itemchanged 01".
    for (const std::string& s : log) {
        if (s == entry)
            return true;
    }
    return false;
}

} // namespace

TEST(MessageMap, WindowMessagesReachTheirHandlersWithCrackedArguments)
{
    CTestWnd wnd;
    ASSERT_TRUE(wnd.CreateTest());
    EXPECT_EQ(1, wnd.m_nCreateCalls);

    // Drops whatever creation logged, as the comparison below covers the full log.
    wnd.m_log.clear();
    // MAKELPARAM puts the width in the low word and the height in the high word, hence "120x80".
    wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80));
    EXPECT_EQ(42, wnd.SendMessage(WM_TEST_PRIVATE, 3, 4));
    EXPECT_EQ(7, wnd.SendMessage(g_nRegistered, 9, 0));
    wnd.SendMessage(WM_TIMER, 5, 0);
    std::vector<std::string> expected = { "base-size 120x80", "private 3 4", "registered 9", "timer 5" };
    // Comparing the whole vector checks the order and also that no handler ran twice. SendMessage
    // returns after the handler, so log order is send order.
    EXPECT_EQ(expected, wnd.m_log);

    wnd.DestroyWindow();
    EXPECT_EQ(1, wnd.m_nDestroyCalls);
    EXPECT_TRUE(wnd.m_bPostNcDestroy);
    // Destruction must also clear the handle, or the object's destructor would act on a dead
    // window.
    EXPECT_EQ(NULL, wnd.m_hWnd);
}

TEST(MessageMap, CommandsUseTheMostDerivedEntryAndRanges)
{
    CTestWnd wnd;
    ASSERT_TRUE(wnd.CreateTest());
    struct Case { UINT nID; const char* pszExpected; };
    const Case cases[] = {
        { 40001, "base-command" },      // only the base maps it
        { 40002, "derived-command" },   // the derived entry hides the base one
        { 40010, "range 40010" },
        { 40019, "range 40019" },
    };
    for (const Case& c : cases) {
        wnd.m_log.clear();
        // A zero high word and a zero lParam mark this as a menu command, not a control's
        // notification.
        wnd.SendMessage(WM_COMMAND, c.nID, 0);
        // Must be an ASSERT: with an empty log, the m_log[0] below would read past the end.
        ASSERT_EQ(1u, wnd.m_log.size()) << c.nID;
        EXPECT_EQ(c.pszExpected, wnd.m_log[0]) << c.nID;
    }
    wnd.m_log.clear();
    wnd.SendMessage(WM_COMMAND, 40020, 0);   // just outside the range
    EXPECT_TRUE(wnd.m_log.empty());
    wnd.DestroyWindow();
}

TEST(MessageMap, DisabledCommandFromMenuIsNotCarriedOut)
{
    CTestWnd wnd;
    ASSERT_TRUE(wnd.CreateTest());
    wnd.m_bCommandEnabled = false;
    wnd.SendMessage(WM_COMMAND, 40030, 0);
    EXPECT_FALSE(Contains(wnd.m_log, "disabled-command-ran"));
    wnd.m_bCommandEnabled = true;
    // Shows that the entry for 40030 works at all; without it the first check would also pass if
    // the command were not mapped.
    wnd.SendMessage(WM_COMMAND, 40030, 0);
    EXPECT_TRUE(Contains(wnd.m_log, "disabled-command-ran"));
    wnd.DestroyWindow();
}

TEST(MessageMap, ControlNotificationsAndReflection)
{
    CTestWnd wnd;
    ASSERT_TRUE(wnd.CreateTest());
    wnd.m_log.clear();
    // The button answers BM_CLICK by sending BN_CLICKED to its parent before the call returns, so
    // no message loop is needed.
    wnd.m_button.SendMessage(BM_CLICK);
    EXPECT_TRUE(Contains(wnd.m_log, "clicked"));

    // The list control handles LVN_ITEMCHANGED itself; the parent's entry is not reached.
    wnd.m_list.InsertItem(0, "one");
    wnd.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // Tests for more than zero because the control decides how many change notifications one
    // action sends.
    EXPECT_GT(wnd.m_list.m_nReflected, 0);
    EXPECT_FALSE(Contains(wnd.m_log, "parent-itemchanged 0"));
    wnd.DestroyWindow();
}

TEST(MessageMap, ScrollMessagesAreReflectedToTheControl)
{
    CTestWnd wnd;
    ASSERT_TRUE(wnd.CreateTest());
    CReflectingSlider slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(0, 140, 100, 170), &wnd, 503));
    // The low word is the scroll code and the high word is position 7. The slider's handle in
    // lParam names the control to reflect to; a zero there would mean the window's own scroll bar.
    wnd.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), (LPARAM)slider.m_hWnd);
    EXPECT_EQ((UINT)SB_THUMBPOSITION, slider.m_nLastCode);
    EXPECT_EQ(7u, slider.m_nLastPos);
    slider.DestroyWindow();
    wnd.DestroyWindow();
}

TEST(MessageMap, ParentGetsNotificationsOfControlsWithoutReflection)
{
    CTestWnd wnd;
    ASSERT_TRUE(wnd.CreateTest());
    CListCtrl plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 50, 50), &wnd, kListId));
    plain.InsertColumn(0, "A");
    plain.InsertItem(0, "x");
    // Cleared after the insertion, so that only the selection below can produce the entry.
    wnd.m_log.clear();
    plain.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(Contains(wnd.m_log, "parent-itemchanged 0"));
    plain.DestroyWindow();
    wnd.DestroyWindow();
}

TEST(MessageMap, OwnerDrawIsReflectedToTheControl)
{
    CTestWnd wnd;
    ASSERT_TRUE(wnd.CreateTest());
    // A child of a hidden window is not painted, so the parent is shown first; SW_SHOWNA does this
    // without activating it.
    wnd.ShowWindow(SW_SHOWNA);
    COwnerDrawButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(150, 10, 200, 40), &wnd, 502));
    button.Invalidate();
    // Sends WM_PAINT straight away for the area just invalidated, so the draw count can be checked
    // without pumping messages.
    button.UpdateWindow();
    EXPECT_GT(button.m_nDrawn, 0);
    EXPECT_EQ((UINT)ODA_DRAWENTIRE, button.m_nLastAction);
    button.DestroyWindow();
    wnd.DestroyWindow();
}

TEST(MessageMap, BitmapButtonShowsItsBitmapsByState)
{
    CTestWnd wnd;
    ASSERT_TRUE(wnd.CreateTest());
    wnd.ShowWindow(SW_SHOWNA);
    CBitmapButton button;
    // Created 10 by 10, so the 24 by 16 found later can only come from SizeToContent.
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(150, 60, 160, 70), &wnd, 504));
    ASSERT_TRUE(button.LoadBitmaps(IDB_TEST_UP, IDB_TEST_DOWN));
    EXPECT_FALSE(button.LoadBitmaps(9999));
    // Loads the pair again so that the steps below do not depend on what the failed load left
    // behind.
    ASSERT_TRUE(button.LoadBitmaps(IDB_TEST_UP, IDB_TEST_DOWN));
    button.SizeToContent();
    CRect rect;
    button.GetClientRect(&rect);
    EXPECT_EQ(24, rect.Width());
    EXPECT_EQ(16, rect.Height());

    // Drawing into a bitmap of our own: up shows red, pressed shows green.
    CClientDC screen(NULL);
    CDC memDC;
    memDC.CreateCompatibleDC(&screen);
    CBitmap target;
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would have no colours.
    target.CreateCompatibleBitmap(&screen, 24, 16);
    CBitmap* pOld = memDC.SelectObject(&target);
    // Zeroed, so itemState starts without ODS_SELECTED and the first draw shows the button up.
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.hwndItem = button.m_hWnd;
    dis.hDC = memDC.m_hDC;
    dis.rcItem = rect;
    dis.itemAction = ODA_DRAWENTIRE;
    button.DrawItem(&dis);
    EXPECT_EQ(RGB(255, 0, 0), memDC.GetPixel(5, 5));
    dis.itemState = ODS_SELECTED;
    button.DrawItem(&dis);
    EXPECT_EQ(RGB(0, 255, 0), memDC.GetPixel(5, 5));
    // A bitmap cannot be deleted while selected into a DC, and target is destructed before memDC,
    // so the old one goes back first.
    memDC.SelectObject(pOld);
    button.DestroyWindow();
    wnd.DestroyWindow();
}

TEST(MessageMap, ExceptionInHandlerDoesNotLeaveTheWindowProcedure)
{
    class CThrowingWnd : public CWnd
    {
    public:
        virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // Throws ahead of CWnd::WindowProc, so the exception has to be caught by the code that
            // calls this override. The sender then sees 0 and the window lives on.
            if (message == WM_APP + 7)
                AfxThrowUserException();
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "t", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    EXPECT_EQ(0, wnd.SendMessage(WM_APP + 7));
    EXPECT_TRUE(::IsWindow(wnd.m_hWnd));
    wnd.DestroyWindow();
}

// The HWND behind lParam is both input and output: it holds the owner to look for and receives the
// tooltip. If nothing matches it keeps the owner, which is how the caller detects failure.
static BOOL CALLBACK FindTipProc(HWND hWnd, LPARAM lParam)
{
    char szClass[32] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (lstrcmpiA(szClass, TOOLTIPS_CLASSA) == 0 && ::GetWindow(hWnd, GW_OWNER) == *(HWND*)lParam) {
        *(HWND*)lParam = hWnd;
        // Enumeration has to stop here, because the slot no longer holds the owner that the
        // comparison needs.
        return FALSE;
    }
    return TRUE;
}

TEST(MessageMap, ToolTipsAskTheWindowForTheControlsText)
{
    CTestWnd wnd;
    ASSERT_TRUE(wnd.CreateTest());
    wnd.ShowWindow(SW_SHOWNA);
    wnd.EnableToolTips(TRUE);

    // A mouse move over the button makes it the current tool.
    CRect rcButton;
    wnd.m_button.GetWindowRect(&rcButton);
    // Built by hand, so the test does not depend on the real mouse; pt is in screen coordinates,
    // as is the rectangle from GetWindowRect.
    MSG msg = {};
    msg.hwnd = wnd.m_button.m_hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.pt = rcButton.CenterPoint();
    AfxPreTranslateMessage(&msg);

    HWND hWndTip = wnd.m_hWnd;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindTipProc, (LPARAM)&hWndTip);
    ASSERT_NE(wnd.m_hWnd, hWndTip);
    EXPECT_EQ(1, (int)::SendMessageA(hWndTip, TTM_GETTOOLCOUNT, 0, 0));
    TOOLINFOA ti = {};
    // The tooltip control checks cbSize, and older common controls refuse the size of the newer,
    // longer structure.
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    ASSERT_TRUE(::SendMessageA(hWndTip, TTM_ENUMTOOLSA, 0, (LPARAM)&ti));
    EXPECT_EQ((UINT_PTR)wnd.m_button.m_hWnd, ti.uId);
    EXPECT_EQ(wnd.m_hWnd, ti.hwnd);

    // The tooltip's request reaches the window's ON_NOTIFY_EX entry for id 0.
    NMTTDISPINFOA nm = {};
    nm.hdr.hwndFrom = hWndTip;
    nm.hdr.idFrom = (UINT_PTR)wnd.m_button.m_hWnd;
    nm.hdr.code = TTN_NEEDTEXT;
    nm.uFlags = TTF_IDISHWND;
    wnd.SendMessage(WM_NOTIFY, 0, (LPARAM)&nm);
    EXPECT_STREQ("Press me", nm.szText);
    wnd.DestroyWindow();
    // The tooltip is owned by the window, so it goes away with it.
    EXPECT_FALSE(::IsWindow(hWndTip));
}

TEST(HandleMap, PermanentAndTemporaryObjects)
{
    CTestWnd wnd;
    ASSERT_TRUE(wnd.CreateTest());
    EXPECT_EQ(&wnd, CWnd::FromHandle(wnd.m_hWnd));
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));

    // A window no object owns gets one temporary object until the temporary map is emptied.
    HWND hWndForeign = ::CreateWindowExA(0, "STATIC", "x", WS_CHILD, 0, 0, 10, 10, wnd.m_hWnd, NULL, NULL, NULL);
    CWnd* pTemp = CWnd::FromHandle(hWndForeign);
    ASSERT_NE(nullptr, pTemp);
    EXPECT_EQ(pTemp, CWnd::FromHandle(hWndForeign));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWndForeign));
    EXPECT_EQ(hWndForeign, pTemp->GetSafeHwnd());
    // Deletes the object behind pTemp, which must not be used from here on. The window itself is
    // untouched.
    CWnd::DeleteTempMap();
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWndForeign));

    // Subclassing makes the object permanent and routes the messages through it.
    CTestWnd* pNull = nullptr;
    EXPECT_EQ(NULL, pNull->GetSafeHwnd());
    CStatic label;
    ASSERT_TRUE(label.SubclassWindow(hWndForeign));
    EXPECT_EQ(&label, CWnd::FromHandle(hWndForeign));
    CStatic second;
    EXPECT_FALSE(second.SubclassWindow(hWndForeign));   // already bound
    // Gives back the handle with the window still alive, so it can be bound to another object
    // next.
    EXPECT_EQ(hWndForeign, label.UnsubclassWindow());
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWndForeign));

    CWnd attached;
    ASSERT_TRUE(attached.Attach(hWndForeign));
    EXPECT_EQ(&attached, CWnd::FromHandlePermanent(hWndForeign));
    // Detaching first keeps the destructor of attached from destroying a window that is destroyed
    // by its handle below.
    EXPECT_EQ(hWndForeign, attached.Detach());
    ::DestroyWindow(hWndForeign);
    wnd.DestroyWindow();
}

TEST(HandleMap, GdiObjectsAndDeviceContexts)
{
    CBrush brush(RGB(1, 2, 3));
    EXPECT_EQ(&brush, CGdiObject::FromHandle(brush.m_hObject));
    LOGBRUSH lb = {};
    ASSERT_NE(0, brush.GetLogBrush(&lb));
    EXPECT_EQ(RGB(1, 2, 3), lb.lbColor);

    HFONT hStock = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    CGdiObject* pTemp = CGdiObject::FromHandle(hStock);
    // The wrapper's class follows the type of the GDI object, so a font handle yields a CFont
    // although the call was made on CGdiObject.
    EXPECT_TRUE(pTemp->IsKindOf(RUNTIME_CLASS(CFont)));

    CClientDC dc(NULL);
    CDC memDC;
    ASSERT_TRUE(memDC.CreateCompatibleDC(&dc));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 8, 8));
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    ASSERT_NE(nullptr, pOld);
    memDC.FillSolidRect(0, 0, 8, 8, RGB(255, 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), memDC.GetPixel(3, 3));
    // Takes the bitmap out of the DC, so that it can be queried and later deleted.
    memDC.SelectObject(pOld);
    BITMAP bm = {};
    bitmap.GetBitmap(&bm);
    EXPECT_EQ(8, bm.bmWidth);
    // Frees the temporary wrappers made above; pTemp is dead afterwards, and pOld may be too.
    CGdiObject::DeleteTempMap();
    CDC::DeleteTempMap();
}
