// Main frame: inserting WAV files, a track image and a video file through the file dialog.
#include "MainFrame.h"

#include "resource.h"
#include "ChkFileDialog.h"
#include "OvSettings.h"
#include "PlenarApp.h"
#include "PlenarDoc.h"

namespace
{
const int kAudioFormatMp3 = 0x10;
const int kAudioFormatWma = 0x20;
const int kSessionKindCdExtra = 4;
const int kSessionKindAudio = 2;

CString LoadText(UINT nId)
{
    CString strText;
    strText.LoadString(nId);
    return strText;
}
}

// Returns an empty string when the dialog is cancelled, so callers test the path before they
// insert anything. The timer is paused around the modal dialog because its message loop still
// delivers timer messages; both calls must stay paired.
CString CMainFrame::AskFileToInsert(LPCTSTR pszFileName, const CString& strFilter)
{
    CChkFileDialog dlg(TRUE, NULL, pszFileName, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, strFilter, this);
    ResumeUpdateTimer(FALSE);
    INT_PTR nResult = dlg.DoModal();
    ResumeUpdateTimer(TRUE);
    return nResult == IDOK ? dlg.GetPathName() : CString();
}

void CMainFrame::OnInsertWaveFiles()
{
    if (IsBusy())
        return;
    CLayoutAppState& state = App().m_state;
    // Refused only when all three hold: a disc is loaded, it is not blank and the project is a
    // track image.
    if (state.IsMediumLoaded() && state.GetDiscStatus() != OV_DISC_BLANK && state.GetProjectType() == kProjectTrackImage) {
        ShowMessage(IDS_INSERT_AUDIO_REFUSED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // WAV always; MP3 and WMA where the engine decodes them.
    CString strFilter = LoadText(IDS_FILTER_WAVE);
    int nFormats = AudioGetSupportFormat();
    if (nFormats & kAudioFormatMp3)
        strFilter += LoadText(IDS_FILTER_MP3);
    if (nFormats & kAudioFormatWma)
        strFilter += LoadText(IDS_FILTER_WMA);
    strFilter += LoadText(IDS_FILTER_ALL);
    // Two cases refuse audio: the disc itself is of kind 4, or it is of kind 2 while the project
    // is already a CD Extra. Either way no dialog opens.
    if (state.m_nDiscKind == kSessionKindCdExtra ||
        (state.m_nDiscKind == kSessionKindAudio && state.GetProjectType() == kProjectCdExtra)) {
        ShowMessage(IDS_AUDIO_ON_CD_EXTRA, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // AskFileToInsert returns a single path, so this command runs its own dialog to read the whole
    // list of chosen names.
    CChkFileDialog dlg(TRUE, NULL, _T("*.wav"), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, strFilter, this);
    ResumeUpdateTimer(FALSE);
    const INT_PTR nResult = dlg.DoModal();
    ResumeUpdateTimer(TRUE);
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (nResult != IDOK || pDoc == NULL)
        return;
    // A chooser that took several names gives them all, each an audio track in their order:
    // a drop would put the files into a data layout's folder.
    CStringArray paths;
    dlg.GetChosenFiles(paths);
    if (paths.GetSize() == 0)
        return;
    // The selection is saved once before the loop and restored once after it, so an early return
    // must stay above this line.
    pDoc->SaveSelection();
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        pDoc->InsertDropIcon(kInsertAudio, paths[i]);
    pDoc->RestoreSelection();
    if (m_nLayoutMode == kModeStart || m_nLayoutMode == kModeCollapsed)
        SetLayoutMode(kModeTreeAndList);
}

void CMainFrame::OnInsertTrackImage()
{
    if (IsBusy())
        return;
    CString strPath = AskFileToInsert(_T("*.img"), LoadText(IDS_IMAGE_FILTER));
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (!strPath.IsEmpty() && pDoc != NULL)
        pDoc->InsertDropIcon(kInsertTrackImage, strPath);
}

void CMainFrame::OnInsertVideoFile()
{
    if (IsBusy())
        return;
    CString strPath = AskFileToInsert(NULL, LoadText(IDS_FILTER_VIDEO));
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (!strPath.IsEmpty() && pDoc != NULL)
        pDoc->InsertDropIcon(kInsertVideo, strPath);
}

// Hands the extracted WAV files of the work folder to the layout and returns 1 even if none was
// found.
int CMainFrame::LoadExtractedAudio(BOOL bConvert)
{
    CPlenarApp& app = App();
    const CString strFolder = app.m_strWorkRoot + _T("\\");
    CStringArray paths;
    WIN32_FIND_DATA fd;
    // A name such as CD01_02.WAV matches. The paths keep the order in which the file system lists
    // them; nothing sorts them here.
    HANDLE hFind = ::FindFirstFile(strFolder + _T("CD??_??.WAV"), &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                paths.Add(strFolder + fd.cFileName);
        } while (::FindNextFile(hFind, &fd));
        ::FindClose(hFind);
    }
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (bConvert && pDoc != NULL) {
        // The project becomes a CD Extra before the files are added below, so they enter a layout
        // of the new type.
        pDoc->ChangeProjectType(kProjectCdExtra);
        OnProjectTypeChanged(kProjectCdExtra);
    }
    app.AddFilesToLayout(paths);
    return 1;
}
