// CD-TEXT of the application: the type and file of the settings reach the engine, the
// recorder's capability is taken at start-up and at each change of recorder, and the options
// sheet's CD-TEXT values are applied when the sheet is accepted.
#include "PlenarApp.h"

#include "MainFrame.h"
#include "OptionsData.h"
#include "OvCdText.h"
#include "PlenarDoc.h"
#include "PlenarOptionsHost.h"

namespace
{
// The engine's control word of a CD-TEXT type (types 4 and 5 take their texts from a file).
int ControlOfType(int nType)
{
    switch (nType) {
    case 0:
        return 6;
    case 1:
        return 10;
    case 2:
        return 20;
    case 3:
        return 1;
    default:
        return 0;
    }
}

// Folder (up to and including the last backslash) and file name of a path.
void SplitPath(const CString& strPath, CString& strFolder, CString& strName)
{
    const int nSlash = strPath.ReverseFind('\\');
    strFolder = nSlash >= 0 ? strPath.Left(nSlash + 1) : CString();
    strName = nSlash >= 0 ? strPath.Mid(nSlash + 1) : strPath;
}
} // namespace

BOOL CPlenarApp::UsesJapaneseCdText()
{
    return IsJapanese() || ::GetACP() == 932;
}

void CPlenarApp::ApplyCdTextSettings()
{
    CPlenarSettings& s = m_settings;
    m_state.m_bJapaneseCdText = UsesJapaneseCdText();
    if (!m_state.m_bJapaneseCdText && (s.m_nCdTextType == 0 || s.m_nCdTextType == 2))
        s.m_nCdTextType = 1;
    s.m_bCdTextKind4 = s.m_nCdTextType == 4;
    s.m_bCdTextKind5 = s.m_nCdTextType == 5;
    const int nControl = ControlOfType(s.m_nCdTextType);
    if (nControl != 0)
        CdTextSetControl(nControl);
    m_state.m_nCdTextType = s.m_nCdTextType;
    m_state.m_nCdTextFlag1 = s.m_bCdTextKind4;
    m_state.m_nCdTextFlag2 = s.m_bCdTextKind5;
    m_state.m_nDetailOption = s.m_nDetailOption;
    CString strFolder, strName;
    SplitPath(s.m_strCdTextFile.Left(260), strFolder, strName);
    DiscMgrSetCdTextRoot(strFolder);
    DiscMgrSetCdTextPath(strName);
}

void CPlenarApp::ApplyCdTextCapability()
{
    const int nRecorder = m_state.m_nRecorder;
    m_state.m_nCdTextCap = nRecorder != OV_NO_RECORDER ? CdrGetCdTextCap(nRecorder) : 0;
    if (m_state.m_nCdTextCap != 1 || m_state.m_nWriteMode == 0)
        DiscMgrSetbCdText(0, m_state.m_nCdTextFlag1, m_state.m_nCdTextFlag2);
    else
        DiscMgrSetbCdText(m_state.m_nWriteCdText, m_state.m_nCdTextFlag1, m_state.m_nCdTextFlag2);
}

void CPlenarApp::FillCdTextOptions(COptionsData& data) const
{
    data.nCdTextType = m_settings.m_nCdTextType;
    data.strCdTextFile = m_settings.m_strCdTextFile;
}

void CPlenarApp::ApplyCdTextOptions(const COptionsData& data)
{
    const int nRecorder = m_state.m_nRecorder;
    if (nRecorder == OV_NO_RECORDER || CdrGetCdTextCap(nRecorder) == 0)
        return;
    m_settings.m_nCdTextType = data.nCdTextType;
    m_settings.m_strCdTextFile = data.strCdTextFile.Left(260);
    ApplyCdTextSettings();
    DiscMgrSetbCdText(0, m_state.m_nCdTextFlag1, m_state.m_nCdTextFlag2);
    if (m_state.m_nWriteMode != 0 && m_state.GetProjectType() != kProjectMixed && CdrGetCdTextCap(nRecorder) == 1)
        DiscMgrSetbCdText(data.nCdTextOn, m_state.m_nCdTextFlag1, m_state.m_nCdTextFlag2);
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    CPlenarDoc* pDoc = pFrame != NULL ? pFrame->GetLayoutDocument() : NULL;
    if (pDoc != NULL && CdrGetCdTextCap(nRecorder) == 1)
        pDoc->TrackTextsChanged();
}

int CPlenarOptionsHost::GetCdTextCap()
{
    const int nRecorder = static_cast<CPlenarApp*>(AfxGetApp())->m_state.m_nRecorder;
    return nRecorder == OV_NO_RECORDER ? 0 : CdrGetCdTextCap(nRecorder);
}

int CPlenarOptionsHost::PreEmphasisCap(int nWriteMode)
{
    const int nRecorder = static_cast<CPlenarApp*>(AfxGetApp())->m_state.m_nRecorder;
    return nRecorder == OV_NO_RECORDER ? 0 : CdrPreEmphasisCap(nRecorder, nWriteMode);
}

BOOL CPlenarOptionsHost::IsCdTextImageExt(LPCTSTR pszPath)
{
    return pszPath != NULL && CdTextIsImageExt(pszPath) == 1;
}
