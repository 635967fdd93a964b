// Main frame: work handed over by a second start or an outside program (add-on data, add-on
// image, file load), the disc image command and the system version.
#include "MainFrame.h"

#include "resource.h"
#include "ChkFileDialog.h"
#include "DiscMgrBuilder.h"
#include "OvRecording.h"
#include "OvSettings.h"
#include "OvTools.h"
#include "PlenarApp.h"
#include "PlenarDoc.h"
#include "PlenarSettings.h"
#include "SystemFunctions.h"

namespace
{
// Carries out work that another program start leaves in the profile, and also serves the disc
// image and system version commands. The message handlers set a request flag and then call
// OnCallAddOnData or OnCallFileLoad, which without that flag work from the list name or command
// line already held. Both collect paths in m_addOnFiles, check the medium and hand the paths to
// AddFilesToLayout; the add-on route then starts the write itself. OnMakeImage is separate and
// runs the boot steps around its file dialog.
const UINT kCmdNewVideoCd = 61462;
// Mask of bits 2 to 8 of the write capabilities; a recorder reporting only bits 0 and 1 does not
// match it.
const int kDvdWriteCaps = 0x1FC;

CString WithPath(UINT nId, const CString& strPath)
{
    CString strText;
    strText.LoadString(nId);
    CString strMessage;
    strMessage.Format(_T("%s( %s )"), (LPCTSTR)strText, (LPCTSTR)strPath);
    return strMessage;
}

void CutTrailingBackslash(CString& strPath)
{
    // The length test leaves a path that is just one backslash alone; "D:\Data\\" becomes
    // "D:\Data".
    while (strPath.GetLength() > 1 && strPath.Right(1) == _T("\\"))
        strPath = strPath.Left(strPath.GetLength() - 1);
}

// No medium registered counts as writable; a registered one must take data.
BOOL IsMediumWritable(const CLayoutAppState& state)
{
    int nStatus = state.GetDiscStatus();
    return !state.IsMediumLoaded() || (nStatus >= 2 && nStatus <= 4);
}

// "folder" + "\" + name; the backslash only after a folder text longer than 3 characters.
CString JoinListPath(const CString& strFolder, const CString& strName)
{
    // A root such as "C:\" has 3 characters and already ends in a backslash, so "a.txt" gives
    // "C:\a.txt", while "C:\Work" gives "C:\Work\a.txt". An empty folder gives the bare name.
    return strFolder.GetLength() > 3 ? strFolder + _T("\\") + strName : strFolder + strName;
}
}

LRESULT CMainFrame::OnCallAddOnDataMessage(WPARAM, LPARAM)
{
    m_bAddOnRequest = TRUE;
    OnCallAddOnData();
    return 0;
}

LRESULT CMainFrame::OnCallAddOnIsoMessage(WPARAM, LPARAM)
{
    App().m_bAddOnIso = TRUE;
    m_bAddOnRequest = TRUE;
    OnCallAddOnData();
    return 0;
}

LRESULT CMainFrame::OnCallFileLoadMessage(WPARAM, LPARAM)
{
    m_bFileLoadRequest = TRUE;
    OnCallFileLoad();
    return 0;
}

void CMainFrame::OnCallAddOnData()
{
    CPlenarApp& app = App();
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc != NULL)
        pDoc->StopThumbnail();
    if (m_bAddOnRequest) {
        int nRecorder = GetRecorder();
        BOOL bDvdWritable = app.m_state.m_discInfo.bDvd && nRecorder != OV_NO_RECORDER &&
                            (CdrGetWriteMediumCap(nRecorder) & kDvdWriteCaps) != 0;
        if (pDoc != NULL && app.GetProjectType() != kProjectNone && pDoc->ConfirmDiscardLayout(TRUE, FALSE) == 0 &&
            !bDvdWritable) {
            if (ShowMessage(IDS_CONFIRM_NEW_LAYOUT, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
                return;
            pDoc->ResetToNew();
        }
        CString strLine = app.GetProfileString(kPlenarSection, _T("TempCmdLineStr"), _T(""));
        CStringArray words;
        // Splits the line at blanks. A run of blanks adds no empty words, because a word is added
        // only when the blank lies beyond nAt.
        for (int nAt = 0; nAt < strLine.GetLength();) {
            int nBlank = strLine.Find(_T(' '), nAt);
            if (nBlank < 0)
                nBlank = strLine.GetLength();
            if (nBlank > nAt)
                words.Add(strLine.Mid(nAt, nBlank - nAt));
            nAt = nBlank + 1;
        }
        if (words.GetSize() < 2) {
            ShowMessage(IDS_HANDOVER_NO_LIST, MB_OK | MB_ICONHAND);
            return;
        }
        // The second word names the list file. The profile entry is emptied once the name is
        // taken, so the same hand-over is not picked up twice.
        m_strAddOnList = words[1];
        app.WriteProfileString(kPlenarSection, _T("TempCmdLineStr"), _T(""));
    }
    if (!app.SelectRecorderAtStart())
        return;
    int nRecorder = GetRecorder();
    if (nRecorder != OV_NO_RECORDER && (CdrGetWriteMediumCap(nRecorder) & OV_MEDIUM_CDR) != 0 &&
        (CdrGetWriteModeCap(nRecorder) & 1) == 0) {
        ShowMessage(IDS_HANDOVER_NO_WRITE_MODE, MB_OK | MB_ICONHAND);
        PostMessage(WM_COMMAND, ID_APP_EXIT);
        return;
    }
    CLayoutAppState& state = app.m_state;
    // Sets the write options to fixed values, so that a test write, cue sheet, verify or
    // on-the-fly choice made earlier does not carry over into the handed-over write.
    state.m_nCheckName = 0;
    state.m_nRecordingPanel = 1;
    if (pDoc != NULL)
        state.SetWriteMode(0, pDoc->m_hLayout);
    state.m_nCueSheet = 0;
    state.m_nTestWrite = 0;
    state.m_nVerifyMode = 0;
    state.m_nOnTheFly = 0;
    StopUpdateTimer();
    UpdateWindow();
    m_addOnFiles.RemoveAll();

    CString strName = m_strAddOnList;
    CString strPath = JoinListPath(app.GetProfileString(kPlenarSection, _T("Program"), _T("")), strName);
    // The program folder is tried first, then the work folder. If neither has the list, the
    // message below shows the work folder's path.
    if (!FileExists(strPath))
        strPath = JoinListPath(app.m_strWorkRoot, strName);
    CStdioFile list;
    // The empty name is tested apart because the joined path would then name only a folder.
    if (strName.IsEmpty() || !list.Open(strPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText)) {
        AfxMessageBox(WithPath(IDS_HANDOVER_NO_LIST, strPath), MB_OK);
        return;
    }
    CString strEntry;
    while (list.ReadString(strEntry)) {
        strEntry = strEntry.Left(MAX_PATH);
        CutTrailingBackslash(strEntry);
        if (!strEntry.IsEmpty())
            m_addOnFiles.Add(strEntry);
    }
    list.Close();
    // With a medium that takes no data the list is dropped and the start layout shown; nothing is
    // added or written.
    if (!IsMediumWritable(state)) {
        SendMessage(WM_COMMAND, ID_LAYOUT_START);
        return;
    }
    app.AddFilesToLayout(m_addOnFiles);
    // Both marks must be set before the write command, since SendMessage handles it completely
    // before returning.
    app.m_bAddOnHandOver = TRUE;
    state.m_bAddOnData = TRUE;
    SendMessage(WM_COMMAND, ID_DISC_WRITE);
}

void CMainFrame::OnCallFileLoad()
{
    CPlenarApp& app = App();
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc != NULL)
        pDoc->StopThumbnail();
    CString strPath;
    if (m_bFileLoadRequest) {
        int nType = app.GetProjectType();
        // An open Video CD project is kept and receives the file as an addition; another project
        // type must be given up first, with the user's consent.
        if (nType != kProjectNone && nType != kProjectVideoCd && pDoc != NULL) {
            if (pDoc->ConfirmDiscardLayout(TRUE, FALSE) != 0 ||
                ShowMessage(IDS_CONFIRM_NEW_LAYOUT, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
                return;
            pDoc->ResetToNew();
        }
        strPath = ParseFileLoadPath(app.GetProfileString(kPlenarSection, _T("CallFileLoad"), _T("")));
        if (!FileExists(strPath)) {
            AfxMessageBox(WithPath(IDS_HANDOVER_NO_FILE, strPath), MB_OK | MB_ICONHAND);
            return;
        }
        app.m_strFileLoadPath = strPath;
    } else {
        strPath = app.m_cmdInfo.m_strFileLoad;
    }
    app.m_bFileLoadMark = TRUE;
    m_addOnFiles.RemoveAll();
    CFile test;
    // A trial opening covers the command line path too, which has not been checked until here. The
    // length test keeps room for the terminating null within MAX_PATH.
    if (strPath.GetLength() >= MAX_PATH || !test.Open(strPath, CFile::modeRead | CFile::shareDenyNone)) {
        AfxMessageBox(WithPath(IDS_HANDOVER_NO_LIST, strPath), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    test.Close();
    CutTrailingBackslash(strPath);
    m_addOnFiles.Add(strPath);
    if (app.GetProjectType() != kProjectVideoCd) {
        // Sent, not posted, so the new project command has run before the medium is checked and
        // the file added.
        SendMessage(WM_COMMAND, kCmdNewVideoCd);
        if (!IsMediumWritable(app.m_state)) {
            SendMessage(WM_COMMAND, ID_LAYOUT_START);
            return;
        }
        // Posted, so the view changes only after this handler has returned and the file has been
        // handed to the layout.
        PostMessage(WM_COMMAND, ID_LAYOUT_TREE_AND_LIST);
    }
    app.AddFilesToLayout(m_addOnFiles);
    app.m_bAddOnHandOver = TRUE;
}

CString CMainFrame::ParseFileLoadPath(const CString& strValue)
{
    CString strPath = strValue;
    strPath.TrimLeft();
    const CString strSwitch(_T("/fileload"));
    // The switch is matched in any case and is optional: /FileLoad "C:\Clips\a b.mpg" and the bare
    // quoted path both give C:\Clips\a b.mpg.
    if (strPath.Left(strSwitch.GetLength()).CompareNoCase(strSwitch) == 0)
        strPath = strPath.Mid(strSwitch.GetLength());
    strPath.Trim();
    // Needs two characters, so that a single quotation mark is not taken as both the opening and
    // the closing one.
    if (strPath.GetLength() >= 2 && strPath[0] == _T('"') && strPath[strPath.GetLength() - 1] == _T('"'))
        strPath = strPath.Mid(1, strPath.GetLength() - 2);
    return strPath;
}

void CMainFrame::OnMakeImage()
{
    CPlenarApp& app = App();
    if (app.GetFileSystemType() == kFsUdf) {
        LibBeep();
        ShowMessage(IDS_IMAGE_UDF_REFUSED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!CheckLayoutForWrite(FALSE)) {
        LibBeep();
        return;
    }
    // Asked before the file dialog, while the boot image itself is read only once a path is chosen
    // and DiscMgrFirstIso has succeeded; a cancelled dialog thus costs no floppy read.
    if (!AskImageBoot())
        return;
    CString strName;
    strName.LoadString(IDS_IMAGE_FILE_STEM);
    strName += _T(".img");
    CString strFilter;
    strFilter.LoadString(IDS_IMAGE_FILTER);
    CChkFileDialog dlg(FALSE, NULL, strName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter, this);
    ResumeUpdateTimer(FALSE);
    INT_PTR nResult = dlg.DoModal();
    ResumeUpdateTimer(TRUE);
    if (nResult != IDOK)
        return;
    CString strPath = dlg.GetPathName();
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc == NULL || pDoc->m_hLayout == NULL) {
        LibBeep();
        return;
    }
    // The engine's parse-tree callback lays out this document's tree.
    const CBuilderScope scope(pDoc, pDoc->m_hLayout);
    if (DiscMgrFirstIso() == 0) {
        LibBeep();
        return;
    }
    if (!ReadImageBoot())
        return;
    CWaitCursor wait;
    // The engine's progress display, with its Cancel, follows the image being written.
    ProgressShow(1);
    // The image is built with on-the-fly off; the user's setting is kept here and put back after
    // the build, whether or not it succeeded.
    int nOnTheFly = Iso9660GetonTheFly();
    Iso9660SetonTheFly(0);
    IsoSetRawImage(0);
    int nWritten = DiscMgrCreateIsoImage(GetRecorder(), pDoc->m_hLayout, 0, strPath);
    Iso9660SetonTheFly(nOnTheFly);
    ProgressShow(0);
    LibBeep();
    // Zero means no image was made, and then only the beep is given here.
    if (nWritten != 0)
        ShowMessage(IDS_IMAGE_WRITTEN, MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnUpdateMakeImage(CCmdUI* pCmdUI)
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    // An image needs an ISO 9660 track in the layout; -1 means there is none.
    pCmdUI->Enable(!IsBusy() && pDoc != NULL && pDoc->m_hLayout != NULL &&
                   DiscMgrGetNthFirst(pDoc->m_hLayout, DMNODE_ISO9660) != -1);
}

void CMainFrame::OnSystemVersion()
{
    OSVERSIONINFO info;
    memset(&info, 0, sizeof(info));
    // GetVersionEx fails unless the structure's size is filled in beforehand.
    info.dwOSVersionInfoSize = sizeof(info);
    if (!::GetVersionEx(&info))
        return;
    CString strText;
    // On the Windows 95 family only the low word of dwBuildNumber is the build, the high word
    // repeating the version, so the two are printed apart. On NT the whole value is the build.
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        strText.Format(_T("Windows 95 Ver%lu.%lu build:%u - %u(%s)"), info.dwMajorVersion, info.dwMinorVersion,
                       LOWORD(info.dwBuildNumber), HIWORD(info.dwBuildNumber), info.szCSDVersion);
    else
        strText.Format(_T("Windows NT Ver%lu.%lu build:%lu(%s)"), info.dwMajorVersion, info.dwMinorVersion,
                       info.dwBuildNumber, info.szCSDVersion);
    AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
}
