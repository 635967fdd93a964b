/*
 * Answers the tools' calls by reading or changing the application object, so the recorder, its
 * texts and the disc state are held there and not copied into this class.
 */
#include "PlenarToolsHost.h"

#include "OvTools.h"

#include "PlenarApp.h"

int CPlenarToolsHost::GetRecorder() const
{
    return App().m_state.m_nRecorder;
}

void CPlenarToolsHost::CleanupTempFiles()
{
    CPlenarApp::CleanupTempFiles();
}

void CPlenarToolsHost::SetRecorder(int nHandle)
{
    // The virtual flag is worked out again with each new handle. Testing OV_NO_RECORDER first
    // gives FALSE for no recorder without asking OveIsVirtualRecorder about it.
    App().m_state.m_nRecorder = nHandle;
    App().m_state.m_bVirtualRecorder = nHandle != OV_NO_RECORDER && OveIsVirtualRecorder(nHandle);
    App().ApplyCdTextCapability();
}

void CPlenarToolsHost::GetRecorderTexts(CString& strVendor, CString& strProduct, CString& strRevision) const
{
    CPlenarApp& app = App();
    strVendor = app.m_strRecorderVendor;
    strProduct = app.m_strRecorderProduct;
    strRevision = app.m_strRecorderRevision;
}

void CPlenarToolsHost::SetRecorderTexts(LPCTSTR pszVendor, LPCTSTR pszProduct, LPCTSTR pszRevision)
{
    CPlenarApp& app = App();
    app.m_strRecorderVendor = pszVendor;
    app.m_strRecorderProduct = pszProduct;
    app.m_strRecorderRevision = pszRevision;
}

void CPlenarToolsHost::SetSelectedDrive(int nDrive)
{
    App().SetSelectedDrive(nDrive);
}

BOOL CPlenarToolsHost::RunOptionsSheet(CWnd* pParent)
{
    (void)pParent;
    // Any result other than IDCANCEL counts as accepted.
    return App().DoOptionsSheet(0) != IDCANCEL;
}

DWORD CPlenarToolsHost::GetCurrentDiscState() const
{
    return App().m_state.m_discInfo.dwDiscState;
}

CString CPlenarToolsHost::GetVersionText() const
{
    // GetVersionStrings fills two texts; the legal one is dropped here.
    CString strVersion, strLegal;
    App().GetVersionStrings(strVersion, strLegal);
    return strVersion;
}

int CPlenarToolsHost::GetJobKind() const
{
    return App().GetJobKind();
}
