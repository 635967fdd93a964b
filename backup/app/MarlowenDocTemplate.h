#pragma once

#include <afxwin.h>

// The single-document template of backup set documents: it recognises an already open
// set by its header and opens files under their exact spelling.
class CMarlowenSingleDocTemplate : public CSingleDocTemplate
{
public:
    CMarlowenSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                               CRuntimeClass* pViewClass);
    virtual ~CMarlowenSingleDocTemplate();

    virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE);

    void SetDocStrings(const CString& text);
};

// The document manager: the file dialog refuses discs, overlong paths and other file types.
class CMarlowenDocManager : public CDocManager
{
    DECLARE_DYNAMIC(CMarlowenDocManager)
public:
    CMarlowenDocManager();
    virtual ~CMarlowenDocManager();

    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);
    virtual BOOL ShowFileDialog(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);

    // The refusal key of a chosen path (NULL when it may be used); the placeholder value.
    static const char* CheckChosenPath(const CString& path, const CString& extension, CString& value);
    // Shortens a refused proposal so that it fits and ends with the extension.
    static CString CorrectProposal(const CString& path, const CString& extension);
};
