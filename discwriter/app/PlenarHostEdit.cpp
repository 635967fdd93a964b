// The layout host's questions and windows of layout editing: the name entry, replace-file
// and folder-overwrite dialogs, the folder chooser, the busy dialog and the invalid-name window.
#include "PlenarHost.h"

#include "BusyDlg.h"
#include "FolderSelectDlg.h"
#include "InvalidNameDlg.h"
#include "LayoutViewMessages.h"
#include "ListData.h"
#include "MainFrame.h"
#include "NameEntryDlg.h"
#include "OverwriteDlg.h"
#include "PlenarApp.h"
#include "ReplaceFileDlg.h"
#include "ToolsIds.h"

namespace {

// Control of the busy dialog that SetBusyName fills.
const int kBusyNameControl = 1194;

CPlenarApp& PlenarApp()
{
    return *static_cast<CPlenarApp*>(AfxGetApp());
}

// The one busy dialog, owned here: ShowBusy creates it, CloseBusy deletes it, and NULL means that
// none is up.
CBusyDlg* s_pBusyDlg = NULL;

} // namespace

// A modal dialog goes on dispatching timer messages, so the frame's update timer is switched off
// before it and on again after it. A return added between the two calls would leave the timer off.
int CPlenarHost::AskNewName(CString& strName, int nKind)
{
    const CLayoutAppState& state = PlenarApp().m_state;
    ResumeUpdateTimer(FALSE);
    int nAnswer = CNameEntryDlg::AskName(strName, nKind != kEntryFolder, state.GetFileSystemType(),
                                         state.m_bWindowsNaming31, GetFrame());
    ResumeUpdateTimer(TRUE);
    return nAnswer;
}

int CPlenarHost::AskReplaceFile(const CListData& existing, const CListData& incoming)
{
    CReplaceFileDlg dlg(GetFrame());
    // The dialog works on the application's own flag, so a value it stores there outlasts the
    // dialog. AskFolderOverwrite hands out the same flag.
    dlg.m_pbYesToAll = &PlenarApp().m_state.m_bReplaceAll;
    dlg.m_strName = existing.m_szName;
    // The sizes are passed by address; these locals live until the dialog has closed.
    const ULONGLONG nExisting = existing.GetSize();
    const ULONGLONG nIncoming = incoming.GetSize();
    dlg.SetExistingFileInfo(existing.m_findData.ftLastWriteTime, &nExisting);
    dlg.SetNewFileInfo(incoming.m_findData.ftLastWriteTime, &nIncoming);
    ResumeUpdateTimer(FALSE);
    int nAnswer = (int)dlg.DoModal();
    ResumeUpdateTimer(TRUE);
    return nAnswer;
}

int CPlenarHost::AskFolderOverwrite(LPCTSTR pszFolderName)
{
    COverwriteDlg dlg(GetFrame());
    dlg.m_pbYesToAll = &PlenarApp().m_state.m_bReplaceAll;
    dlg.m_strName = pszFolderName;
    ResumeUpdateTimer(FALSE);
    int nAnswer = (int)dlg.DoModal();
    ResumeUpdateTimer(TRUE);
    return nAnswer;
}

// strFolder is changed only when the answer is IDOK.
int CPlenarHost::AskTargetFolder(CString& strFolder)
{
    CFolderSelectDlg dlg(GetFrame());
    dlg.EnableNewFolder(TRUE);
    if (dlg.DoModal() != IDOK)
        return IDCANCEL;
    strFolder = dlg.m_strPath;
    return IDOK;
}

void CPlenarHost::ReportInvalidNames(const CPtrArray& entries)
{
    // The only window object with that handle is the invalid-name window made at start-up.
    CInvalidNameDlg* pDlg =
        static_cast<CInvalidNameDlg*>(CWnd::FromHandlePermanent(CLayoutViewShared::s_hInvalidNameWnd));
    if (pDlg == NULL || pDlg->m_hWnd == NULL)
        return;
    pDlg->ClearEntries();
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        pDlg->AddEntry(static_cast<CListData*>(entries[i]));
    // An empty list is still sent to a visible window, so that names from an earlier report
    // disappear. A hidden window is left alone when there is nothing to report.
    if (!entries.IsEmpty() || pDlg->IsWindowVisible())
        pDlg->SendMessage(WM_INVALID_NAME_REBUILD);
}

// Further calls reuse the open dialog and only change its text. Each successful call leaves the
// main frame disabled until CloseBusy, so every path after it has to end there. If the dialog
// cannot be created, the frame stays enabled.
void CPlenarHost::ShowBusy(UINT nTextId)
{
    CMainFrame* pFrame = GetFrame();
    if (pFrame == NULL)
        return;
    if (s_pBusyDlg == NULL) {
        s_pBusyDlg = new CBusyDlg(NULL);
        if (!s_pBusyDlg->Create(IDD_BUSY, pFrame)) {
            delete s_pBusyDlg;
            s_pBusyDlg = NULL;
            return;
        }
    }
    pFrame->EnableWindow(FALSE);
    s_pBusyDlg->SetDlgItemText(IDC_BUSY_TEXT, LoadText(nTextId));
    // Only the busy box is drawn: dispatching queued commands here would run them inside the
    // document change that showed it.
    s_pBusyDlg->UpdateWindow();
}

void CPlenarHost::SetBusyName(LPCTSTR pszName)
{
    if (s_pBusyDlg == NULL || s_pBusyDlg->m_hWnd == NULL)
        return;
    s_pBusyDlg->SetDlgItemText(kBusyNameControl, pszName);
    s_pBusyDlg->UpdateWindow();
}

// Does nothing when no dialog is up, so an extra call is harmless. The window is destroyed before
// its object is deleted.
void CPlenarHost::CloseBusy()
{
    if (s_pBusyDlg == NULL)
        return;
    if (s_pBusyDlg->m_hWnd != NULL)
        s_pBusyDlg->DestroyWindow();
    delete s_pBusyDlg;
    s_pBusyDlg = NULL;
    // The box closed while its owner was still disabled, so Windows may have activated another
    // program's window; the frame is enabled first and then brought back to the front.
    if (CMainFrame* pFrame = GetFrame()) {
        pFrame->EnableWindow(TRUE);
        pFrame->SetForegroundWindow();
    }
}
