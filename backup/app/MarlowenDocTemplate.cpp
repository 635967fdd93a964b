/*
 * Chooses and opens backup set files for the framework. DoPromptFileName repeats ShowFileDialog,
 * CheckChosenPath and CorrectProposal until a path passes the checks or the user cancels. The
 * template brings a path to its exact spelling before opening it, and MatchDocType compares file
 * headers to find out whether the set is already open. Both classes hand what they don't treat
 * specially to their framework base classes.
 */
#include "MarlowenDocTemplate.h"

#include "DocumentFileReaders.h"
#include "FileDialogEx.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "MarlowenApp.h"
#include "MarlowenDoc.h"
#include "UIString.h"

namespace
{
const int kTemplateMaximumPathLength = 247;
const int kTemplateMaximumFileNameLength = 255;
// Larger than the path limit, so that a path slightly over it still comes back from the dialog and
// can be refused with a message.
const int kFileNameBufferLength = 520;
}

CMarlowenSingleDocTemplate::CMarlowenSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                                       CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CSingleDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CMarlowenSingleDocTemplate::~CMarlowenSingleDocTemplate()
{
}

void CMarlowenSingleDocTemplate::SetDocStrings(const CString& text)
{
    // This is the framework's own member: GetDocString and InitialUpdateFrame cut their parts out
    // of this text at the line feeds.
    m_strDocStrings = text;
}

CDocTemplate::Confidence CMarlowenSingleDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = NULL;
    DocumentHeaderClass header;
    BOOL haveHeader = FALSE;
    try {
        CFile file;
        if (file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite)) {
            haveHeader = ReadDocumentHeader(file, header) != 0;
            file.Close();
        }
    } catch (CException* e) {
        // Framework exceptions are thrown as pointers, and the catcher has to free them.
        e->Delete();
        haveHeader = FALSE;
    }
    // Without a readable header the framework decides by path and extension.
    if (!haveHeader)
        return CSingleDocTemplate::MatchDocType(lpszPathName, rpDocMatch);

    const CString fileName = GetFileNameFromPath(lpszPathName);
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL) {
        CMarlowenDoc* doc = dynamic_cast<CMarlowenDoc*>(GetNextDoc(pos));
        // The folder is not compared, so a copy of the same backup in another folder counts as
        // already open.
        if (doc != NULL && doc->fileName.CompareNoCase(fileName) == 0 && doc->header.setId == header.setId &&
            doc->header.backupNumber == header.backupNumber) {
            rpDocMatch = doc;
            return yesAlreadyOpen;
        }
    }
    return yesAttemptNative;
}

void CMarlowenSingleDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    CString title;
    AfxExtractSubString(title, m_strDocStrings, windowTitle, '\n');
    if (pFrame != NULL)
        pFrame->SetWindowText(title);
    CSingleDocTemplate::InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
}

CDocument* CMarlowenSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    if (lpszPathName != NULL && lpszPathName[0] != 0) {
        const CString exact = GetExactPathName(lpszPathName);
        return CSingleDocTemplate::OpenDocumentFile(exact, bMakeVisible);
    }
    return CSingleDocTemplate::OpenDocumentFile(lpszPathName, bMakeVisible);
}

IMPLEMENT_DYNAMIC(CMarlowenDocManager, CDocManager)

CMarlowenDocManager::CMarlowenDocManager()
{
}

CMarlowenDocManager::~CMarlowenDocManager()
{
}

namespace
{
void AppendFilter(CString& filter, CDocTemplate* pTemplate)
{
    CString name, extension;
    if (!pTemplate->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty() ||
        !pTemplate->GetDocString(extension, CDocTemplate::filterExt) || extension.IsEmpty())
        return;
    // A name "Sets" with the extension ".abc" gives "Sets|*.abc|"; ShowFileDialog adds the last
    // bar that closes the list.
    filter += name + "|*" + extension + "|";
}
}

BOOL CMarlowenDocManager::ShowFileDialog(CString& fileName, UINT /*nIDSTitle*/, DWORD lFlags, BOOL bOpenFileDialog,
                                         CDocTemplate* pTemplate)
{
    CString filter;
    if (pTemplate != NULL) {
        AppendFilter(filter, pTemplate);
    } else {
        POSITION pos = GetFirstDocTemplatePosition();
        while (pos != NULL)
            AppendFilter(filter, GetNextDocTemplate(pos));
    }
    filter += "|";
    CFileDialogEx dialog(bOpenFileDialog, NULL, NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags, filter,
                         NULL);
    const CString title = LoadMapString("IDS_OPEN_FILE_DIALOG_TITLE");
    // The structure keeps only the pointer, so the title has to live until DoModal returns.
    dialog.m_ofn.lpstrTitle = title;
    char buffer[kFileNameBufferLength] = "";
    lstrcpynA(buffer, fileName, kFileNameBufferLength);
    dialog.m_ofn.lpstrFile = buffer;
    dialog.m_ofn.nMaxFile = kFileNameBufferLength;
    const INT_PTR result = dialog.DoModal();
    // The text is copied back after a cancel too; the return value alone tells whether a file was
    // chosen.
    fileName = buffer;
    return result == IDOK;
}

// The tests run in order and the first refusal wins. An empty value tells DoPromptFileName to use
// the message without a placeholder.
const char* CMarlowenDocManager::CheckChosenPath(const CString& path, const CString& extension, CString& value)
{
    const CString root = GetPathRoot(path);
    if (!root.IsEmpty() && ::GetDriveTypeA(root) == DRIVE_CDROM) {
        value.Empty();
        return "IDS_MESSAGEBOX_DOC_DONT_OPEN_DOCUMENT_IN_DISC";
    }
    const CString name = GetFileNameFromPath(path);
    if (path.GetLength() > kTemplateMaximumPathLength || name.GetLength() > kTemplateMaximumFileNameLength) {
        value = path;
        return "IDS_MESSAGEBOX_DOC_PATH_NAME_TOO_LONG";
    }
    if (GetFileExtension(path).CompareNoCase(extension) != 0) {
        value = name;
        return "IDS_MESSAGEBOX_DOC_TRY_TO_OPEN_ILLEGAL_DOCUMENT";
    }
    return NULL;
}

// Cuts the old extension, shortens the rest and appends the new one, which is given without its
// dot. With a three-letter extension the rest may have 247 - 1 - 3 = 243 characters, so the result
// is 247 at most.
CString CMarlowenDocManager::CorrectProposal(const CString& path, const CString& extension)
{
    CString text = path;
    const int dot = text.ReverseFind('.');
    if (dot >= 0)
        text = text.Left(dot);
    const int extra = extension.GetLength();
    while (!text.IsEmpty() && (text.GetLength() > kTemplateMaximumPathLength - 1 - extra ||
                               GetFileNameFromPath(text).GetLength() > kTemplateMaximumFileNameLength - 1 - extra)) {
        // Cut the last character, a double-byte character whole.
        const char* start = text;
        const char* last = start;
        // The walk starts at the front because a byte seen from the end may be the second half of
        // a double-byte character.
        for (const char* p = start; *p != 0; p = ::CharNextA(p))
            last = p;
        text = text.Left((int)(last - start));
    }
    return text + "." + extension;
}

BOOL CMarlowenDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                           CDocTemplate* pTemplate)
{
    const CString extension = CMarlowenApp::GetDocumentFileExtension();
    for (;;) {
        if (!ShowFileDialog(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate))
            return FALSE;
        CString value;
        const char* key = CheckChosenPath(fileName, extension, value);
        if (key == NULL)
            return TRUE;
        if (value.IsEmpty())
            MessageBoxByKey(key, NULL, MB_OK, (UINT)-1);
        else
            MessageBoxByKeyReplace(key, "--FILE NAME--", value, MB_OK, (UINT)-1);
        // The corrected path becomes the proposal when the dialog opens again.
        fileName = CorrectProposal(fileName, extension);
    }
}
