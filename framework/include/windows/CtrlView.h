// Views that are a list or tree control.
#pragma once

// Turns windows of system control classes into views: CCtrlView carries a window class name and a
// default style, and its list and tree subclasses return themselves cast to the matching control
// wrapper.
class CCtrlView : public CView
{
    DECLARE_DYNCREATE(CCtrlView)
public:
    CCtrlView(LPCTSTR lpszClass = NULL, DWORD dwStyle = 0);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // CView::OnDraw is pure, so this empty body is what lets the class be instantiated; the
    // control paints its own content.
    virtual void OnDraw(CDC*) override {}

    CString m_strClass;
    DWORD m_dwDefaultStyle;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

class CListView : public CCtrlView
{
    DECLARE_DYNCREATE(CListView)
public:
    CListView();
    CListCtrl& GetListCtrl() const { return *(CListCtrl*)this; }
};

class CTreeView : public CCtrlView
{
    DECLARE_DYNCREATE(CTreeView)
public:
    CTreeView();
    CTreeCtrl& GetTreeCtrl() const { return *(CTreeCtrl*)this; }
};
