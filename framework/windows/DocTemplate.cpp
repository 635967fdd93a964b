// Document templates: the document, frame and view classes of one kind of document, and
// the single-document template that reuses its one document.
#include "afxwin.h"
#include "afxres.h"
#include "WinState.h"

// Ties together the document, frame and view classes of one kind of document and opens files with
// them. The template's resource string holds several fields, which GetDocString cuts out by index
// for titles, filters and extension matching. CDocTemplate supplies matching, creation and the
// walks over documents, and relies on GetFirstDocPosition and GetNextDoc of the derived class to
// list them. CSingleDocTemplate holds one document in m_pOnlyDoc, and its OpenDocumentFile settles
// the old contents, finds or creates a frame, loads the data and only then updates the views.
BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep)
{
    rString.Empty();
    if (lpszFullString == NULL)
        return FALSE;
    // Skips one separator per step, so index 2 in "a|b|c" with '|' passes two of them and leaves
    // "c". Running out of separators means the field does not exist.
    while (iSubString--) {
        lpszFullString = strchr(lpszFullString, chSep);
        if (lpszFullString == NULL)
            return FALSE;
        lpszFullString++;
    }
    // The last field has no separator behind it and runs to the end. An empty field still returns
    // TRUE, which is why callers also test the result with IsEmpty.
    LPCTSTR lpchEnd = strchr(lpszFullString, chSep);
    int nLen = lpchEnd == NULL ? lstrlenA(lpszFullString) : (int)(lpchEnd - lpszFullString);
    rString = CString(lpszFullString, nLen);
    return TRUE;
}

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass),
      m_bAutoDelete(TRUE)
{
    AfxInstallCmdRouting();
    LoadTemplate();
}

CDocTemplate::~CDocTemplate()
{
}

void CDocTemplate::LoadTemplate()
{
    // Strings that are already loaded are kept, so repeated calls are harmless; AddDocTemplate
    // makes such a second call.
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const
{
    return AfxExtractSubString(rString, m_strDocStrings, (int)index);
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    // A document that meanwhile belongs to another template keeps that link.
    if (pDoc->m_pDocTemplate == this)
        pDoc->m_pDocTemplate = NULL;
}

static CString FullPathOf(LPCTSTR lpszPathName)
{
    char szFull[MAX_PATH];
    LPSTR pszFilePart = NULL;
    DWORD n = ::GetFullPathNameA(lpszPathName, MAX_PATH, szFull, &pszFilePart);
    // On failure or a path too long for the buffer, szFull holds no usable path, so the name comes
    // back as it was given.
    if (n == 0 || n >= MAX_PATH)
        return lpszPathName;
    return szFull;
}

// Looks for an open document with the same full path first, then compares extensions. rpDocMatch
// is set only for yesAlreadyOpen. A path that fits neither test still gives yesAttemptForeign, so
// a template never turns a file down here and can serve as the fallback.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = NULL;
    CString strPath = FullPathOf(lpszPathName);
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL) {
        CDocument* pDoc = GetNextDoc(pos);
        if (!pDoc->GetPathName().IsEmpty() && pDoc->GetPathName().CompareNoCase(strPath) == 0) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }

    // The filter extension may list several extensions separated by ';'.
    CString strFilterExt;
    if (GetDocString(strFilterExt, filterExt) && !strFilterExt.IsEmpty()) {
        // A dot counts only after the last backslash, so "C:\v1.2\readme" has no extension. In
        // "C:\docs\a.TXT" the backslash is at 7 and the dot at 9, which gives ".TXT" and matches
        // ".txt", as case is ignored.
        int nDot = strPath.ReverseFind('.');
        int nSlash = strPath.ReverseFind('\\');
        CString strExt = (nDot > nSlash && nDot >= 0) ? strPath.Mid(nDot) : CString();
        while (!strFilterExt.IsEmpty()) {
            int nSemi = strFilterExt.Find(';');
            CString strOne = nSemi >= 0 ? strFilterExt.Left(nSemi) : strFilterExt;
            strFilterExt = nSemi >= 0 ? strFilterExt.Mid(nSemi + 1) : CString();
            strOne.TrimLeft();
            strOne.TrimRight();
            // Both "*.txt" and ".txt" are accepted in the list; the star is dropped because strExt
            // begins with its dot.
            if (strOne.Left(1) == _T("*"))
                strOne = strOne.Mid(1);
            if (!strOne.IsEmpty() && !strExt.IsEmpty() && strExt.CompareNoCase(strOne) == 0)
                return yesAttemptNative;
        }
    }
    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == NULL)
        return NULL;
    CObject* pObject = m_pDocClass->CreateObject();
    if (pObject == NULL)
        return NULL;
    // The run-time check is what makes the cast below valid; an object of another class is deleted
    // and reported as a failure.
    if (!pObject->IsKindOf(RUNTIME_CLASS(CDocument))) {
        delete pObject;
        return NULL;
    }
    CDocument* pDocument = (CDocument*)pObject;
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    // The context tells the frame which document and view class to use while it builds its
    // contents. It is a local variable, so its address is good only until LoadFrame returns.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (m_pFrameClass == NULL)
        return NULL;
    CObject* pObject = m_pFrameClass->CreateObject();
    if (pObject == NULL)
        return NULL;
    if (!pObject->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        delete pObject;
        return NULL;
    }
    CFrameWnd* pFrame = (CFrameWnd*)pObject;
    // A frame that fails to load deletes itself.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context))
        return NULL;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL) {
        CDocument* pDoc = GetNextDoc(pos);
        if (!pDoc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL) {
        // The position moves on before the document is closed, because closing may delete the
        // document.
        CDocument* pDoc = GetNextDoc(pos);
        pDoc->OnCloseDocument();
    }
}

// CSingleDocTemplate

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_pOnlyDoc(NULL)
{
}

// The close happens while the CSingleDocTemplate part still exists, so a RemoveDocument call made
// during it can still clear m_pOnlyDoc.
CSingleDocTemplate::~CSingleDocTemplate()
{
    if (m_pOnlyDoc != NULL)
        m_pOnlyDoc->OnCloseDocument();
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = NULL;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    // BEFORE_START_POSITION is only a marker for one document still to come. GetNextDoc returns
    // that document and sets the position to NULL, so the base class loops run once, or not at all
    // when m_pOnlyDoc is null.
    return m_pOnlyDoc == NULL ? NULL : BEFORE_START_POSITION;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    CDocument* pDoc = NULL;
    if (rPos == BEFORE_START_POSITION)
        pDoc = m_pOnlyDoc;
    rPos = NULL;
    return pDoc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString strDocName;
    if (!GetDocString(strDocName, CDocTemplate::docName) || strDocName.IsEmpty())
        strDocName = AfxFrameworkText(AFX_IDS_UNTITLED, _T("Untitled"));
    pDocument->SetTitle(strDocName);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = NULL;
    CFrameWnd* pFrame = NULL;
    BOOL bCreated = FALSE;

    if (m_pOnlyDoc != NULL) {
        // One document at a time: the current one is reused once its changes are settled.
        pDocument = m_pOnlyDoc;
        // Nothing has been changed yet, so a refusal here leaves the current document and its
        // frame as they were.
        if (!pDocument->SaveModified())
            return NULL;
        POSITION pos = pDocument->GetFirstViewPosition();
        if (pos != NULL)
            pFrame = pDocument->GetNextView(pos)->GetParentFrame();
        // A document without a view can still be shown in the main window if that is a frame;
        // otherwise a new frame is created further down.
        if (pFrame == NULL) {
            CWnd* pMain = AfxGetMainWnd();
            if (pMain != NULL && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
                pFrame = (CFrameWnd*)pMain;
        }
    } else {
        pDocument = CreateNewDocument();
        bCreated = TRUE;
    }
    if (pDocument == NULL) {
        AfxMessageBox(AfxFrameworkText(AFX_IDP_FAILED_TO_CREATE_DOC, _T("Failed to create empty document.")), MB_OK,
                      AFX_IDP_FAILED_TO_CREATE_DOC);
        return NULL;
    }

    if (pFrame == NULL) {
        // A failing frame can take its views down with it, and the document would then be deleted
        // while still in use here. The old setting is put back at once, whether or not the frame
        // was created.
        BOOL bAutoDelete = pDocument->m_bAutoDelete;
        pDocument->m_bAutoDelete = FALSE;   // not deleted if the frame fails
        pFrame = CreateNewFrame(pDocument, NULL);
        pDocument->m_bAutoDelete = bAutoDelete;
        if (pFrame == NULL) {
            AfxMessageBox(AfxFrameworkText(AFX_IDP_FAILED_TO_CREATE_DOC, _T("Failed to create empty document.")), MB_OK,
                      AFX_IDP_FAILED_TO_CREATE_DOC);
            // Only a document created by this call is deleted; a reused one stays with the
            // template.
            if (bCreated)
                delete pDocument;
            return NULL;
        }
    }

    if (lpszPathName == NULL) {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible)
            pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument()) {
            if (bCreated)
                pFrame->DestroyWindow();   // takes the new document with it
            return NULL;
        }
    } else {
        CWaitCursor wait;
        // The flag is cleared so that after a failed open it shows whether loading had begun to
        // alter the document. If it is still clear, the earlier value is restored and unsaved
        // changes are not forgotten.
        BOOL bWasModified = pDocument->IsModified();
        pDocument->SetModifiedFlag(FALSE);
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            if (bCreated) {
                pFrame->DestroyWindow();
            } else if (!pDocument->IsModified()) {
                pDocument->SetModifiedFlag(bWasModified);   // the old contents are still there
            } else {
                // The old contents are gone: start a new document rather than show a half-read one.
                SetDefaultTitle(pDocument);
                pDocument->OnNewDocument();
            }
            return NULL;
        }
        // The path is set only after a successful open, so a failed one does not give the document
        // the name of a file it does not hold.
        pDocument->SetPathName(lpszPathName);
    }

    CWinThread* pThread = AfxGetThread();
    // Only the first frame becomes the main window; one that is already set is not replaced.
    if (bCreated && pThread != NULL && pThread->m_pMainWnd == NULL)
        pThread->m_pMainWnd = pFrame;
    // Comes last so that the views first draw from a document that is fully loaded or initialised.
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
