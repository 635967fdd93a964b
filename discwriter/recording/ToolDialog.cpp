/*
 * Standard save dialog and message box behind the virtual calls of the tool dialogs; strPath is
 * written only after OK.
 */
#include "ToolDialog.h"

#include <afxdlgs.h>

#include "ToolTexts.h"
#include "ToolsIds.h"

BOOL CToolDialog::PromptSaveName(LPCTSTR pszName, CString& strPath)
{
    CString strFilter = m_strFilter.IsEmpty() ? LoadToolText(IDS_TOOLS_TEXT_FILTER) : m_strFilter;
    CFileDialog dlg(FALSE, ".txt", pszName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter, NULL);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strPath = dlg.GetPathName();
    return TRUE;
}

int CToolDialog::ShowMessage(UINT nId, UINT nType)
{
    // The string id also serves as the help context id.
    return AfxMessageBox(nId, nType, nId);
}
