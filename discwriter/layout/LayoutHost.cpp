/*
 * Gives the host's default behaviour: texts and message boxes through MFC, fixed answers to the
 * overwrite questions, and the engine's track limit with low values adjusted.
 */
#include <afxwin.h>

#include "LayoutHost.h"

#include "ListData.h"

CString CLayoutHost::LoadText(UINT nId)
{
    CString strText;
    // A string that cannot be loaded shows as its number, such as #184.
    if (!strText.LoadString(nId))
        strText.Format(_T("#%u"), nId);
    return strText;
}

int CLayoutHost::ShowMessage(UINT nId, UINT nType, LPCTSTR pszExtra)
{
    CString strText = LoadText(nId);
    if (pszExtra != NULL)
        strText += pszExtra;
    return AfxMessageBox(strText, nType);
}

int CLayoutHost::AskReplaceFile(const CListData& existing, const CListData& incoming)
{
    (void)existing;
    (void)incoming;
    return IDNO;
}

int CLayoutHost::AskFolderOverwrite(LPCTSTR pszFolderName)
{
    (void)pszFolderName;
    return IDOK;
}

int CLayoutHost::GetMediumMaxTrackNo(int nProfile)
{
    int nMax = CdrGetMediumMaxTno(nProfile);
    if (nMax <= 0)
        nMax = 99;
    return nMax == 1 ? 2 : nMax;
}
