#pragma once
#include <afxcmn.h>

// A list view that, while it holds no item, shows a hint in grey across its empty area: what
// the list is for and what to do to fill it.
class CHintListCtrl : public CListCtrl
{
public:
    CHintListCtrl() {}

    void SetEmptyHint(const CString& hint);
    const CString& GetEmptyHint() const { return m_emptyHint; }

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void DrawHint(CDC& dc);

    CString m_emptyHint;
};
