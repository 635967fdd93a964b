// Command state of the disc copy: not while busy, and only with a recorder that writes.
#include "MainFrame.h"

#include "PlenarApp.h"

void CMainFrame::OnUpdateCopyDisc(CCmdUI* pCmdUI)
{
    CPlenarApp* pApp = static_cast<CPlenarApp*>(AfxGetApp());
    int nRecorder = GetRecorder();
    pCmdUI->Enable(!pApp->m_state.m_bBusy && !pApp->IsRecording() && nRecorder != OV_NO_RECORDER &&
                   CdrGetWriteMediumCap(nRecorder) != 0);
}
