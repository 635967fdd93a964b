// A list of up to 99 texts shown in the order they were added.
#pragma once

#include <afxwin.h>

class CTextListDlg : public CDialog
{
public:
    enum { kMaxTexts = 99, kMaxTextLength = 259 };

    explicit CTextListDlg(CWnd* pParent = NULL);

    // Stores a text (cut to 259 characters); the new count, or -1 when the list is full.
    int AddText(LPCTSTR pszText);
    int GetCount() const { return m_nCount; }
    CString GetText(int nIndex) const;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;

    CListBox m_list;
    CString m_texts[kMaxTexts];
    int m_nCount;
};
