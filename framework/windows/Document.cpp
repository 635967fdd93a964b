// CDocument: contents, file open and save, views and the save-changes prompt.
#include "afxwin.h"
#include "afxres.h"
#include "WinState.h"

// Keeps a document's path, title, modified flag and list of views, and carries out opening, saving
// and closing. Opening and saving run Serialize through an archive on a CFile that GetFile opens
// and ReleaseFile closes and frees. Save commands pass through DoFileSave or DoSave, which settle
// the name, call OnSaveDocument and then record the path. Views and document point at each other,
// so AddView and RemoveView change both sides together. While m_bAutoDelete is set, losing the
// last view closes and deletes the document, so a caller must not touch it after such a removal.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() : m_pDocTemplate(NULL), m_bModified(FALSE), m_bAutoDelete(TRUE), m_bEmbedded(FALSE)
{
    AfxInstallCmdRouting();
}

CDocument::~CDocument()
{
    // Views still attached lose their document.
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        pView->m_pDocument = NULL;
    }
    if (m_pDocTemplate != NULL)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    // Frames showing the document follow its title.
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL)
            pFrame->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    char szFull[MAX_PATH];
    LPSTR pszFilePart = NULL;
    DWORD n = ::GetFullPathNameA(lpszPathName, MAX_PATH, szFull, &pszFilePart);
    // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small; in
    // both cases the path is kept as given.
    if (n == 0 || n >= MAX_PATH)
        m_strPathName = lpszPathName;
    else
        m_strPathName = szFull;
    // The title is the file's name.
    int nSlash = m_strPathName.ReverseFind('\\');
    int nColon = m_strPathName.ReverseFind(':');
    // ReverseFind gives -1 when nothing is found, so a bare name starts at 0. For "C:\docs\a.txt"
    // the slash is at 7 and the colon at 1, which makes the start 8 and the title "a.txt".
    int nStart = (nSlash > nColon ? nSlash : nColon) + 1;
    SetTitle(m_strPathName.Mid(nStart));
    if (bAddToMRU) {
        CWinApp* pApp = AfxGetApp();
        if (pApp != NULL)
            pApp->AddToRecentFileList(m_strPathName);
    }
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.GetHeadPosition();
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return (CView*)m_viewList.GetNext(rPosition);
}

void CDocument::AddView(CView* pView)
{
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    POSITION pos = m_viewList.Find(pView);
    if (pos == NULL)
        return;
    // The view is unlinked on both sides before OnChangedViewList, since that call may delete this
    // document; no member is used after it.
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = NULL;
    OnChangedViewList();
}

// AddView comes here too, but then the list holds a view and nothing happens. OnCloseDocument
// clears m_bAutoDelete first, so the removals it causes do not start a second close.
void CDocument::OnChangedViewList()
{
    // A document nobody shows any more is closed.
    if (m_viewList.IsEmpty() && m_bAutoDelete)
        OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    // Cleared after DeleteContents, so an override that marks the document modified does not leave
    // a new one dirty.
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The caller owns the returned file and hands it to ReleaseFile. On NULL the cause is in pError.
CFile* CDocument::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    CFile* pFile = new CFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return NULL;
    }
    return pFile;
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    // Close can throw on a failed write. The delete below is then not reached, so the caller's
    // catch block still holds a valid pointer and can release it again with bAbort set.
    if (bAbort)
        pFile->Abort();
    else
        pFile->Close();
    delete pFile;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (pFile == NULL) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    // The old contents go only once the file is open, so a file that cannot be opened leaves the
    // document alone. A failure while reading leaves it empty.
    DeleteContents();
    SetModifiedFlag();   // dirty while loading
    try {
        // Leaving the try block by an exception destroys the archive before the catch block frees
        // pFile; bNoFlushOnDelete keeps that destructor from touching the file's data.
        CArchive loadArchive(pFile, CArchive::load | CArchive::bNoFlushOnDelete);
        loadArchive.m_pDocument = this;
        Serialize(loadArchive);
        loadArchive.Close();
        ReleaseFile(pFile, FALSE);
    } catch (CException* e) {
        ReleaseFile(pFile, TRUE);
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    // The document is written to a new file beside the target and put in its place only
    // when complete, so a failed save leaves the previous file as it was.
    CString strTarget = lpszPathName;
    CString strFolder = strTarget;
    int nSlash = strFolder.ReverseFind('\\');
    // The trailing backslash stays: "C:\docs\a.txt" gives "C:\docs\". A bare name gives ".", the
    // current folder.
    strFolder = nSlash >= 0 ? strFolder.Left(nSlash + 1) : CString(_T("."));
    char szTemp[MAX_PATH] = "";
    // With 0 as the number the call also creates the file, which is why each failure below deletes
    // it.
    if (::GetTempFileNameA(strFolder, "sav", 0, szTemp) == 0) {
        CFileException fe(CFileException::OsErrorToException((LONG)::GetLastError()), (LONG)::GetLastError(),
                          lpszPathName);
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }

    CFileException fe;
    CFile* pFile = GetFile(szTemp, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
    if (pFile == NULL) {
        ::DeleteFileA(szTemp);
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    try {
        CArchive saveArchive(pFile, CArchive::store | CArchive::bNoFlushOnDelete);
        saveArchive.m_pDocument = this;
        Serialize(saveArchive);
        saveArchive.Close();
        ReleaseFile(pFile, FALSE);
    } catch (CException* e) {
        ReleaseFile(pFile, TRUE);
        ::DeleteFileA(szTemp);
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    // Both names lie in the same folder, so this is a rename on one volume and not a copy.
    if (!::MoveFileExA(szTemp, lpszPathName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Read before the delete, which may set another error code.
        LONG lError = (LONG)::GetLastError();
        ::DeleteFileA(szTemp);
        CFileException feMove(CFileException::OsErrorToException(lError), lError, lpszPathName);
        ReportSaveLoadException(lpszPathName, &feMove, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Keep this object alive while the frames go.
    BOOL bAutoDelete = m_bAutoDelete;
    // Otherwise removing the last view in the loop would come back through OnChangedViewList and
    // delete the document here.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        CView* pView = (CView*)m_viewList.GetHead();
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        } else {
            pView->DestroyWindow();
        }
        // The view may already be deleted, so its pointer is only compared. Taking it off the list
        // here lets the loop end.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);   // the view outlived its window
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

void CDocument::DeleteContents()
{
}

// The save prompt comes only when no other frame shows the document; otherwise closing this frame
// loses nothing.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    // Other frames on the same document keep it open.
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL && pFrame != pFrameArg)
            return TRUE;
    }
    return SaveModified();
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    if (name.IsEmpty())
        name = AfxFrameworkText(AFX_IDS_UNTITLED, _T("Untitled"));
    CString strFormat = AfxFrameworkText(AFX_IDP_ASK_TO_SAVE, _T("Save changes to %1?"));
    CString prompt = strFormat;
    int nInsert = prompt.Find(_T("%1"));
    // In "Save changes to %1?" the mark is at 16, so the text up to 16, the name and the text from
    // 18 are joined. A format without the mark is shown unchanged.
    if (nInsert >= 0)
        prompt = prompt.Left(nInsert) + name + prompt.Mid(nInsert + 2);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    // "No" lets the caller go on and drops the changes; the modified flag stays set.
    default:
        return TRUE;
    }
}

BOOL CDocument::DoFileSave()
{
    DWORD dwAttrib = ::GetFileAttributesA(m_strPathName);
    // A read-only file or a missing path asks for a name. A path whose file no longer exists is
    // written again without asking.
    if (m_strPathName.IsEmpty() || (dwAttrib != INVALID_FILE_ATTRIBUTES && (dwAttrib & FILE_ATTRIBUTE_READONLY)))
        return DoSave(NULL);
    return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    // NULL becomes an empty string, which means that the user must be asked.
    CString newName = lpszPathName;
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty()) {
            // The suggestion is cut at the first unsuitable character, and a space counts as one:
            // "Report 2" suggests "Report".
            newName = m_strTitle;
            // No characters a file name cannot hold.
            int iBad = newName.FindOneOf(_T(" #%;/\\:*?\"<>|"));
            if (iBad >= 0)
                newName.ReleaseBuffer(iBad);
            CString strExt;
            if (m_pDocTemplate != NULL && m_pDocTemplate->GetDocString(strExt, CDocTemplate::filterExt) &&
                !strExt.IsEmpty()) {
                // Only the first extension is added: ".txt;.log" gives ".txt".
                int nSemi = strExt.Find(';');
                if (nSemi >= 0)
                    strExt = strExt.Left(nSemi);
                newName += strExt;
            }
        }
        CWinApp* pApp = AfxGetApp();
        if (pApp == NULL ||
            !pApp->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                    OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate))
            return FALSE;
    }
    CWaitCursor wait;
    if (!OnSaveDocument(newName))
        return FALSE;
    // Saving a copy leaves the document tied to its old path and title.
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    if (e != NULL && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return;   // already reported
    CString prompt;
    if (e != NULL) {
        char szMessage[512] = "";
        if (e->GetErrorMessage(szMessage, sizeof(szMessage)) && szMessage[0] != 0)
            prompt = szMessage;
    }
    // The exception's own message is preferred; the default text is used when there is none.
    if (prompt.IsEmpty()) {
        if (bSaving)
            prompt = AfxFrameworkText(nIDPDefault, _T("Failed to save document."));
        else
            prompt = AfxFrameworkText(nIDPDefault, _T("Failed to open document."));
    }
    (void)lpszPathName;
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDPDefault);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_pDocTemplate != NULL && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    // This may delete the document, so nothing may follow it.
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(NULL);
}
