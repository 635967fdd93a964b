// The options sheet: the application state's option values go into the sheet and, when the
// user accepts, back into the state.
#include "PlenarApp.h"

#include "OvSettings.h"

#include "MainFrame.h"
#include "OptionSt.h"
#include "OptionsAppState.h"
#include "OptionsRecords.h"
#include "PlenarDoc.h"

namespace
{
const UINT kTxtBootNamingChanged = 4108;
}

// The sheet edits a local copy, so a cancelled sheet copies nothing back to the settings, the
// state or the engine. The return value is the sheet's own result, also kept in m_nOptionsResult.
int CPlenarApp::DoOptionsSheet(int nStartPage)
{
    COptionsData data;
    FillOptionsFromLayoutState(m_state, data);
    data.strHighSpeedRoot = m_strHighSpeedRoot;
    data.strWorkRoot = m_strWorkRoot;
    data.strVendor = m_strRecorderVendor;
    data.strProduct = m_strRecorderProduct;
    data.strRevision = m_strRecorderRevision;
    FillCdTextOptions(data);
    data.nBootable = m_settings.m_bBootableCd ? 1 : 0;
    data.nDetailOption = m_settings.m_nDetailOption;
    data.nAwsc = m_settings.m_bAwsc ? 1 : 0;
    data.nNoUsbLimit = m_settings.m_nNoUsbLimit;
    data.nUseWizard = m_settings.m_nUseWizard;
    data.nCacheSize = m_settings.m_nCacheSize;
    data.nMp3OnTheFly = m_settings.m_bMp3OnTheFly ? 1 : 0;
    // Read before the sheet runs, so that the depth test further down compares with the value at
    // opening, whatever StoreOptionsToLayoutState writes in between.
    const int nKeptDepth = m_state.m_nDataMaxDepth;
    // The cast gives NULL when the main window is absent or of another class, so each use of
    // pFrame is tested.
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (pFrame != NULL)
        pFrame->ResumeUpdateTimer(FALSE);
    int nResult = RunOptionsSheet(NULL, nStartPage, data, m_optionsHost);
    if (pFrame != NULL)
        pFrame->ResumeUpdateTimer(TRUE);
    // The timer is running again by now on both paths; every result but IDCANCEL counts as
    // accepted.
    if (nResult != IDCANCEL) {
        StoreOptionsToLayoutState(data, m_state);
        ApplyAcceptedOptions(data);
        ApplyCdTextOptions(data);
        m_strHighSpeedRoot = data.strHighSpeedRoot;
        m_strWorkRoot = data.strWorkRoot;
        // The normalised size is stored first and the engine call below reads it from m_settings,
        // so both hold the same number.
        m_settings.m_nCacheSize = CPlenarSettings::NormaliseCacheSize(data.nCacheSize);
        m_settings.m_nNoUsbLimit = data.nNoUsbLimit;
        m_settings.m_nUseWizard = data.nUseWizard;
        m_settings.m_bMp3OnTheFly = data.nMp3OnTheFly != 0;
        // The engine's own switches follow the accepted values.
        OvCacheSetCacheSize(m_settings.m_nCacheSize);
        // These switches read m_settings, m_state and the two root strings, so the copies above
        // have to come first.
        CdrSetNoUsbLimit(m_settings.m_nNoUsbLimit);
        Mp3SetOnthefly(data.nMp3OnTheFly ? 1 : 0);
        DiscMgrCdExplorerSetOntheFly(data.nMp3OnTheFly ? 1 : 0);
        LibSetBeep(m_state.m_nAlarm);
        DiscMgrSetPrintCueSheet(m_state.m_nCueSheet ? 1 : 0);
        Iso9660SetonTheFly(m_state.m_nOnTheFly ? 1 : 0);
        DiscMgrSetHighSpeedRoot(m_strHighSpeedRoot);
        DiscMgrSetWorkRoot(m_strWorkRoot);
        m_settings.m_bBootableCd = data.nBootable != 0;
        m_settings.m_nDetailOption = data.nDetailOption;
        m_settings.m_bAwsc = data.nAwsc != 0;
        m_state.m_nDetailOption = data.nDetailOption;
        // A changed depth limit is the one the write checks and the tree builder use; the views
        // mark the folders beyond it again.
        if (data.nMaxDepth > 0 && data.nMaxDepth != nKeptDepth) {
            m_state.m_nMaxFolderDepth = data.nMaxDepth;
            CPlenarDoc* pDoc = pFrame != NULL ? pFrame->GetLayoutDocument() : NULL;
            if (pDoc != NULL)
                pDoc->UpdateAllViews(NULL, kHintNewLayout);
        }
        // Comes last, so nothing later in this method replaces the file system type it may set.
        ApplyBootNaming(data);
    }
    m_nOptionsResult = nResult;
    return nResult;
}

// A bootable disc is written with MS-DOS names: the layout's names follow.
void CPlenarApp::ApplyBootNaming(const COptionsData& data)
{
    const BOOL bWritable = m_state.m_bMediumLoaded && m_state.m_bAppendAllowed;
    if (!NeedsBootNaming(data, bWritable, m_state.m_bJolietImport))
        return;
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    CString strText;
    strText.LoadString(kTxtBootNamingChanged);
    // The text's number is also passed as the help context of the message box.
    AfxMessageBox(strText, MB_ICONEXCLAMATION, kTxtBootNamingChanged);
    // The type changes even when there is no layout document; the names and the label need one.
    // The label is normalised before it is validated.
    m_state.SetFileSystemType(kFsMsDos);
    CPlenarDoc* pDoc = pFrame != NULL ? pFrame->GetLayoutDocument() : NULL;
    if (pDoc != NULL) {
        pDoc->ConvertShortNames();
        pDoc->NormalizeVolumeLabel();
        pDoc->ValidateVolumeLabel();
    }
}

void CPlenarApp::OnOptionsWrite()
{
    // Start pages count from 0; the three commands differ in this index alone.
    DoOptionsSheet(0);
}

void CPlenarApp::OnOptionsGeneral()
{
    DoOptionsSheet(1);
}

void CPlenarApp::OnOptionsTracks()
{
    DoOptionsSheet(2);
}
