/*
 * Drives the framework's new, open and save steps for the backup set and keeps the views in line
 * with it. Opening first peeks at the header, then lets the framework load the content through
 * Serialize, then has CompleteOpen read the history, and only after that refreshes the views.
 * Saving works the other way round: the views' pages are collected into the document before the
 * framework writes it. The views are reached through one installed table of callbacks, which may
 * be absent or partly filled.
 */
#include "MarlowenDoc.h"

#include "DocumentFileReaders.h"
#include "DocumentHost.h"

IMPLEMENT_DYNCREATE(CMarlowenDoc, CDocument)

BEGIN_MESSAGE_MAP(CMarlowenDoc, CDocument)
END_MESSAGE_MAP()

namespace
{
const CMarlowenDoc::ViewHooks* g_viewHooks = NULL;

const char kKeyAskOpenOldBackup[] = "IDS_MESSAGEBOX_BO_ASK_TO_OPEN_OLD_BACKUP";
const char kKeyFailedToOpen[] = "IDS_MESSAGEBOX_DOC_FAILED_TO_OPEN_DOCUMENT";
const char kKeyDiscardChanges[] = "IDS_MESSAGEBOX_DOC_ASK_CHANGES_WILL_BE_DISCARDED";
const char kFileNamePlaceholder[] = "--FILE NAME--";
}

// Keeps the pointer and not a copy, so the table must stay alive as long as documents use it; NULL
// removes the hooks.
void CMarlowenDoc::SetViewHooks(const ViewHooks* hooks)
{
    g_viewHooks = hooks;
}

CMarlowenDoc::CMarlowenDoc()
{
}

CMarlowenDoc::~CMarlowenDoc()
{
}

void CMarlowenDoc::Serialize(CArchive& ar)
{
    SerializeDocument(ar);
}

BOOL CMarlowenDoc::IsModified()
{
    return CDocument::IsModified();
}

void CMarlowenDoc::SetModifiedFlag(BOOL bModified)
{
    CDocument::SetModifiedFlag(bModified);
}

// Asks whether to discard pending changes and saves nothing itself. It goes by changesPending, not
// by the framework's modified flag. When messages are off, the changes are dropped without a
// question.
BOOL CMarlowenDoc::SaveModified()
{
    if (!changesPending)
        return TRUE;
    CDocumentHost& host = CDocumentHost::Get();
    if (!host.ShowsMessages())
    {
        changesPending = FALSE;
        return TRUE;
    }
    int answer = host.ShowMessage(kKeyDiscardChanges, NULL, NULL, MB_YESNO | MB_ICONQUESTION);
    if (answer == IDNO)
        return FALSE;
    if (answer == IDYES)
        changesPending = FALSE;
    return TRUE;
}

BOOL CMarlowenDoc::OnNewDocument()
{
    if (!SaveModified())
        return FALSE;
    if (!CDocument::OnNewDocument())
        return FALSE;
    // The reset comes first because it replaces the file sets; default sets added earlier would be
    // deleted with the old array.
    ResetForNewSet();
    InitializeHeader();
    AddDefaultFileSets();
    RefreshViews();
    SendToVisibleViews(FALSE);
    return TRUE;
}

BOOL CMarlowenDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    try
    {
        return OpenDocumentUnchecked(lpszPathName);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    return FALSE;
}

BOOL CMarlowenDoc::OpenDocumentUnchecked(LPCTSTR lpszPathName)
{
    if (!SaveModified())
        return FALSE;
    CDocumentHost& host = CDocumentHost::Get();
    {
        CFile file;
        // A file that cannot be opened here is passed over silently, since the framework's own
        // open below fails on it and reports it. The peek is closed before that second open.
        if (file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite))
        {
            DocumentHeaderClass peek;
            if (ReadDocumentHeader(file, peek) != 0 && peek.isBackupCopy && host.ShowsMessages())
            {
                if (host.ShowMessage(kKeyAskOpenOldBackup, NULL, NULL, MB_YESNO | MB_ICONQUESTION) == IDNO)
                {
                    host.SetPendingJobResult(kJobResultCancelled);
                    return FALSE;
                }
            }
            file.Close();
        }
    }
    // The framework catches load errors and hands them to ReportSaveLoadException, which is empty
    // here, so the user's message has to come from this branch.
    if (!CDocument::OnOpenDocument(lpszPathName))
    {
        host.SetPendingJobResult(kJobResultDocumentNotOpened);
        if (host.ShowsMessages())
            host.ShowMessage(kKeyFailedToOpen, kFileNamePlaceholder, lpszPathName, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!CompleteOpen(lpszPathName))
        return FALSE;
    RefreshViews();
    SendToVisibleViews(TRUE);
    return TRUE;
}

BOOL CMarlowenDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    UpdateDocumentFromViews();
    return CDocument::OnSaveDocument(lpszPathName);
}

void CMarlowenDoc::ReportSaveLoadException(LPCTSTR, CException*, BOOL, UINT)
{
    // The document reports its own problems; the framework shows nothing.
}

void CMarlowenDoc::UpdateDocumentFromViews()
{
    if (g_viewHooks == NULL || g_viewHooks->updateDocumentFromPages == NULL)
        return;
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL)
        g_viewHooks->updateDocumentFromPages(GetNextView(pos));
}

void CMarlowenDoc::RefreshViews()
{
    if (g_viewHooks == NULL || g_viewHooks->refreshForDocument == NULL)
        return;
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL)
        g_viewHooks->refreshForDocument(GetNextView(pos));
}

void CMarlowenDoc::SendToVisibleViews(BOOL onlyErasePage)
{
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL)
    {
        CView* view = GetNextView(pos);
        if (view == NULL || !view->IsWindowVisible())
            continue;
        // Without a showsErasePage hook no view qualifies, so the command is then sent to none.
        if (onlyErasePage
            && (g_viewHooks == NULL || g_viewHooks->showsErasePage == NULL || !g_viewHooks->showsErasePage(view)))
            continue;
        view->SendMessage(WM_COMMAND, kShowBackupPageCommand, 0);
    }
}
