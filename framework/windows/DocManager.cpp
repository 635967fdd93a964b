// CDocManager: the application's document templates, File New and File Open.
#include "afxwin.h"
#include "afxdlgs.h"
#include "afxres.h"
#include "WinState.h"

// Keeps the list of document templates and answers File New, File Open, save-all and close-all by
// walking it. The order of registration matters: File New uses the head of the list, the file
// dialog takes its default extension from the head, and equal matches go to the earlier template.
// OnFileOpen gets a name from DoPromptFileName and hands it to the application object, or to
// OpenDocumentFile here if there is none. OpenDocumentFile asks the templates how well they match
// the path, then activates a document that is already open or lets the best template open the
// file.
IMPLEMENT_DYNAMIC(CDocManager, CObject)

CDocManager::CDocManager()
{
}

// The list owns just those templates whose m_bAutoDelete is set; the others are only dropped from
// it.
CDocManager::~CDocManager()
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != NULL) {
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
        if (pTemplate->m_bAutoDelete)
            delete pTemplate;
    }
    m_templateList.RemoveAll();
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    // A template listed twice would be deleted twice by the destructor, so a repeated add is
    // ignored.
    if (pTemplate == NULL || m_templateList.Find(pTemplate) != NULL)
        return;
    // Loads the strings again only if they are still empty, which helps a template built before
    // its resources could be found.
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const
{
    return m_templateList.GetHeadPosition();
}

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const
{
    return (CDocTemplate*)m_templateList.GetNext(pos);
}

int CDocManager::GetOpenDocumentCount()
{
    int nOpen = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != NULL) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        POSITION pos2 = pTemplate->GetFirstDocPosition();
        while (pos2 != NULL) {
            pTemplate->GetNextDoc(pos2);
            ++nOpen;
        }
    }
    return nOpen;
}

static void AppendFilterSuffix(CString& filter, OPENFILENAMEA& ofn, CDocTemplate* pTemplate, CString* pstrDefaultExt)
{
    CString strFilterExt, strFilterName;
    // A template without both a filter extension and a filter name adds no entry and is not
    // counted.
    if (pTemplate->GetDocString(strFilterExt, CDocTemplate::filterExt) && !strFilterExt.IsEmpty() &&
        pTemplate->GetDocString(strFilterName, CDocTemplate::filterName) && !strFilterName.IsEmpty()) {
        // The default extension is the first one listed, without its dot: ".htm;.html" gives
        // "htm".
        if (pstrDefaultExt != NULL) {
            CString strExt = strFilterExt;
            int nSemi = strExt.Find(';');
            if (nSemi >= 0)
                strExt = strExt.Left(nSemi);
            *pstrDefaultExt = strExt.Mid(strExt.Left(1) == _T(".") ? 1 : 0);
            // nMaxCustFilter serves as a count of the entries added so far. Filter indexes start
            // at 1, so with no entries yet this selects entry 1.
            ofn.nFilterIndex = ofn.nMaxCustFilter + 1;
        }
        // "Name|*.ext;*.ext2|" with '|' standing for the zero separators.
        filter += strFilterName;
        filter += (TCHAR)'|';
        CString strPattern;
        // Each pass cuts one extension off the front and puts a star before it if it has none, so
        // ".htm;.html" becomes "*.htm;*.html".
        while (!strFilterExt.IsEmpty()) {
            int nSemi = strFilterExt.Find(';');
            CString strOne = nSemi >= 0 ? strFilterExt.Left(nSemi) : strFilterExt;
            strFilterExt = nSemi >= 0 ? strFilterExt.Mid(nSemi + 1) : CString();
            if (!strPattern.IsEmpty())
                strPattern += (TCHAR)';';
            strPattern += (strOne.Left(1) == _T("*")) ? strOne : (CString(_T("*")) + strOne);
        }
        filter += strPattern;
        filter += (TCHAR)'|';
        ofn.nMaxCustFilter++;
    }
}

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate)
{
    CFileDialog dlgFile(bOpenFileDialog, NULL, NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, NULL, NULL);
    CString title = AfxFrameworkText(nIDSTitle, bOpenFileDialog ? _T("Open") : _T("Save As"));
    dlgFile.m_ofn.Flags |= lFlags;

    CString strFilter;
    CString strDefault;
    if (pTemplate != NULL) {
        AppendFilterSuffix(strFilter, dlgFile.m_ofn, pTemplate, &strDefault);
    } else {
        POSITION pos = m_templateList.GetHeadPosition();
        // Only the first template is given strDefault. If it has no filter, no default extension
        // is set, even when later templates have one.
        BOOL bFirst = TRUE;
        while (pos != NULL) {
            CDocTemplate* pT = (CDocTemplate*)m_templateList.GetNext(pos);
            AppendFilterSuffix(strFilter, dlgFile.m_ofn, pT, bFirst ? &strDefault : NULL);
            bFirst = FALSE;
        }
    }
    strFilter += AfxFrameworkText(AFX_IDS_ALLFILTER, _T("All Files (*.*)"));
    strFilter += _T("|*.*|");
    dlgFile.m_ofn.nMaxCustFilter++;

    // The dialog needs the separators as zeros; the buffer ends with two of them.
    int nLen = strFilter.GetLength();
    // The text ends in '|', which becomes the first closing zero, and the extra character holds
    // the second. The dialog reads this buffer directly, so strFilter must stay alive and
    // unchanged until DoModal returns.
    LPTSTR pchFilter = strFilter.GetBuffer(nLen + 1);
    for (int i = 0; i < nLen; i++) {
        if (pchFilter[i] == '|')
            pchFilter[i] = 0;
    }
    pchFilter[nLen] = 0;
    dlgFile.m_ofn.lpstrFilter = pchFilter;
    dlgFile.m_ofn.lpstrTitle = title;
    if (!strDefault.IsEmpty())
        dlgFile.m_ofn.lpstrDefExt = strDefault;

    char szFile[MAX_PATH] = "";
    // The old name is offered as the starting value, cut to 259 characters if longer. The caller's
    // fileName changes only when the user confirms.
    lstrcpynA(szFile, fileName, MAX_PATH);
    dlgFile.m_ofn.lpstrFile = szFile;
    dlgFile.m_ofn.nMaxFile = MAX_PATH;
    INT_PTR nResult = dlgFile.DoModal();
    // The length is passed explicitly because the buffer now holds zeros, and measuring it would
    // stop at the first one.
    strFilter.ReleaseBuffer(nLen);
    if (nResult == IDOK)
        fileName = szFile;
    return nResult == IDOK;
}

CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (lpszFileName == NULL || *lpszFileName == 0)
        return NULL;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocTemplate* pBestTemplate = NULL;
    CDocument* pOpenDocument = NULL;

    // Quotes around the name come from shell command lines.
    CString strName = lpszFileName;
    strName.TrimLeft();
    strName.TrimRight();
    // At least two characters are needed, so a lone quote is not taken for a pair. For "a.txt" in
    // quotes, seven characters long, Mid(1, 5) leaves a.txt.
    if (strName.GetLength() >= 2 && strName[0] == '"' && strName[strName.GetLength() - 1] == '"')
        strName = strName.Mid(1, strName.GetLength() - 2);

    char szPath[MAX_PATH];
    LPSTR pszFilePart = NULL;
    DWORD n = ::GetFullPathNameA(strName, MAX_PATH, szPath, &pszFilePart);
    // Zero means failure and a value of MAX_PATH or more means the buffer was too small. In both
    // cases szPath cannot be used, so the name as given is copied instead.
    if (n == 0 || n >= MAX_PATH)
        lstrcpynA(szPath, strName, MAX_PATH);

    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != NULL) {
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
        CDocument* pOpen = NULL;
        CDocTemplate::Confidence match = pTemplate->MatchDocType(szPath, pOpen);
        // The strict comparison lets the earlier template win a tie. For instance, if two
        // templates both return yesAttemptForeign, the first one opens the file.
        if (match > bestMatch) {
            bestMatch = match;
            pBestTemplate = pTemplate;
        }
        // No later template can do better than a document that is already open, so the search
        // stops.
        if (match == CDocTemplate::yesAlreadyOpen) {
            pOpenDocument = pOpen;
            break;
        }
    }

    // A document without a view, or a view without a frame, is still returned; it is just not
    // brought forward.
    if (pOpenDocument != NULL) {
        // Already open: bring its frame forward.
        POSITION posView = pOpenDocument->GetFirstViewPosition();
        if (posView != NULL) {
            CView* pView = pOpenDocument->GetNextView(posView);
            CFrameWnd* pFrame = pView->GetParentFrame();
            if (pFrame != NULL)
                pFrame->ActivateFrame();
        }
        return pOpenDocument;
    }
    if (pBestTemplate == NULL) {
        AfxMessageBox(AfxFrameworkText(AFX_IDP_FAILED_TO_OPEN_DOC, _T("Failed to open document.")), MB_OK,
                      AFX_IDP_FAILED_TO_OPEN_DOC);
        return NULL;
    }
    return pBestTemplate->OpenDocumentFile(szPath);
}

BOOL CDocManager::SaveAllModified()
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != NULL) {
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
        // The first refusal ends the walk, so the templates after it are not asked. Documents
        // saved before that stay saved.
        if (!pTemplate->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession)
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != NULL) {
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
        pTemplate->CloseAllDocuments(bEndSession);
    }
}

void CDocManager::OnFileNew()
{
    if (m_templateList.IsEmpty()) {
        AfxMessageBox(AfxFrameworkText(AFX_IDP_FAILED_TO_CREATE_DOC, _T("Failed to create empty document.")), MB_OK,
                      AFX_IDP_FAILED_TO_CREATE_DOC);
        return;
    }
    // With several templates the user is not asked to choose. The null name makes the template
    // create an empty document.
    CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetHead();
    pTemplate->OpenDocumentFile(NULL);
}

void CDocManager::OnFileOpen()
{
    CString newName;
    if (!DoPromptFileName(newName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, NULL))
        return;
    // Going through the application lets its own OpenDocumentFile take part; the direct call
    // serves only when there is no application object.
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        pApp->OpenDocumentFile(newName);
    else
        OpenDocumentFile(newName);
}
