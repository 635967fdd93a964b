// The layout document's questions about the disc in the drive.
#include "PlenarHost.h"

#include "MainFrame.h"
#include "PlenarApp.h"
#include "SessionSelectDlg.h"

// Answers IDOK only for result kind 2, and then nFirstTrack receives the chosen data track. Any
// other result gives IDCANCEL and leaves nFirstTrack as it was, even when the dialog itself ended
// with IDOK.
int CPlenarHost::AskSession(int& nFirstTrack)
{
    CPlenarApp& app = *static_cast<CPlenarApp*>(AfxGetApp());
    CMainFrame* pFrame = GetFrame();
    if (pFrame != NULL)
        pFrame->ResumeUpdateTimer(FALSE);
    CSessionSelectDlg dlg(app.m_state.m_nRecorder, NULL);
    int nResult = (int)dlg.DoModal();
    if (pFrame != NULL)
        pFrame->ResumeUpdateTimer(TRUE);
    if (nResult != IDOK || dlg.m_nResultKind != 2)
        return IDCANCEL;
    nFirstTrack = dlg.m_nDataTrack;
    return IDOK;
}
