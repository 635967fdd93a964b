/*
 * Passes the layout document's requests on to the main frame, the application object and the free
 * dialog functions. Requests to the frame look it up anew each time and do nothing while there is
 * none, so the document can make them before the window exists and after it has closed.
 */
#include "PlenarHost.h"

#include "MainFrame.h"
#include "MediumChecks.h"
#include "OptionsAppState.h"
#include "PlenarApp.h"

CMainFrame* CPlenarHost::GetFrame()
{
    CWnd* pMain = AfxGetMainWnd();
    // The main window may be of another class, such as a dialog shown during start-up; the
    // run-time class test keeps the static_cast below valid.
    if (pMain == NULL || pMain->m_hWnd == NULL || !pMain->IsKindOf(RUNTIME_CLASS(CMainFrame)))
        return NULL;
    return static_cast<CMainFrame*>(pMain);
}

void CPlenarHost::AddTempFile(LPCTSTR pszPath)
{
    static_cast<CPlenarApp*>(AfxGetApp())->AddTempFile(pszPath);
}

void CPlenarHost::CleanupTempFiles()
{
    CPlenarApp::CleanupTempFiles();
}

void CPlenarHost::OnProjectTypeChanged(int nProjectType)
{
    if (CMainFrame* pFrame = GetFrame())
        pFrame->OnProjectTypeChanged(nProjectType);
}

void CPlenarHost::UpdateDiscUsage(int nUsedSectors, int nCapacitySectors)
{
    if (CMainFrame* pFrame = GetFrame())
        pFrame->UpdateDiscUsage(nUsedSectors, nCapacitySectors);
}

void CPlenarHost::ResumeUpdateTimer(BOOL bResume)
{
    if (CMainFrame* pFrame = GetFrame())
        pFrame->ResumeUpdateTimer(bResume);
}

void CPlenarHost::StopUpdateTimer()
{
    if (CMainFrame* pFrame = GetFrame())
        pFrame->StopUpdateTimer();
}

void CPlenarHost::StartUpdateTimer(int nSpeed)
{
    if (CMainFrame* pFrame = GetFrame())
        pFrame->StartUpdateTimer(nSpeed);
}

void CPlenarHost::UpdateMediaButtons(BOOL bFlag)
{
    if (CMainFrame* pFrame = GetFrame())
        pFrame->UpdateMediaButtons(bFlag);
}

// The frame has handled the command when this returns, so the command runs in the middle of the
// caller's work. PostFrameCommand only queues it.
void CPlenarHost::SendFrameCommand(UINT nCommand)
{
    if (CMainFrame* pFrame = GetFrame())
        pFrame->SendMessage(WM_COMMAND, nCommand, 0);
}

void CPlenarHost::PostFrameCommand(UINT nCommand)
{
    if (CMainFrame* pFrame = GetFrame())
        pFrame->PostMessage(WM_COMMAND, nCommand, 0);
}

BOOL CPlenarHost::CheckMediumWritable(int nRecorder, const _tagCdrDiscInfo& info)
{
    return ::CheckMediumWritable(nRecorder, info, NULL);
}

int CPlenarHost::AskNaming(int& nFileSystemType, int& bWindowsNaming31)
{
    CPlenarApp* pApp = static_cast<CPlenarApp*>(AfxGetApp());
    return RunNamingDialog(GetFrame(), ChoiceMediumOf(pApp->m_state), nFileSystemType, bWindowsNaming31);
}

// Answers 0 when thumbnails are off, else a code from 1 to 3; a stored code outside that range,
// such as 7, is read as 3.
int CPlenarHost::GetThumbnailSize()
{
    CPlenarApp* pApp = static_cast<CPlenarApp*>(AfxGetApp());
    if (pApp == NULL || !pApp->m_settings.m_bThumbnail)
        return 0;
    int nCode = pApp->m_settings.m_nThumbnailSize;
    return nCode >= 1 && nCode <= 3 ? nCode : 3;
}

// Code 0 switches thumbnails off but keeps the stored size. A code above 3, such as 5, switches
// them on and also leaves the size as it was.
void CPlenarHost::SetThumbnailSize(int nCode)
{
    CPlenarApp* pApp = static_cast<CPlenarApp*>(AfxGetApp());
    if (pApp == NULL)
        return;
    pApp->m_settings.m_bThumbnail = nCode != 0;
    if (nCode >= 1 && nCode <= 3)
        pApp->m_settings.m_nThumbnailSize = nCode;
}
