/*
 * Collects texts before the dialog opens and copies them into the list box when it is initialised.
 */
#include "TextListDlg.h"

#include "UnusedDialogsIds.h"

CTextListDlg::CTextListDlg(CWnd* pParent) : CDialog(IDD_TEXT_LIST, pParent), m_nCount(0) {}

int CTextListDlg::AddText(LPCTSTR pszText)
{
    if (m_nCount >= kMaxTexts)
        return -1;
    CString strText = pszText != NULL ? pszText : "";
    m_texts[m_nCount] = strText.Left(kMaxTextLength);
    // The count returned is one more than the text's index: the first call stores at 0 and returns
    // 1.
    return ++m_nCount;
}

CString CTextListDlg::GetText(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nCount ? m_texts[nIndex] : CString();
}

void CTextListDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEXT_LIST, m_list);
}

BOOL CTextListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < m_nCount; ++i)
        m_list.AddString(m_texts[i]);
    return TRUE;
}
