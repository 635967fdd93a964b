// Main window: the windows of layout editing that live as long as the main window.
#include "MainFrame.h"

#include "resource.h"

#include "InvalidNameDlg.h"
#include "PlenarDoc.h"

BOOL CMainFrame::CreateInvalidNameWindow(CPlenarDoc* pDoc)
{
    if (pDoc == NULL)
        return FALSE;
    // The window deletes itself when it is destroyed with the main window.
    CInvalidNameDlg* pDlg = new CInvalidNameDlg(pDoc);
    if (!pDlg->Create(this)) {
        delete pDlg;
        return FALSE;
    }
    return TRUE;
}
