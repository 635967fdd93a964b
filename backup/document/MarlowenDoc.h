#pragma once

#include <afxwin.h>

#include "MarlowenDocData.h"

// The backup application's one document: a backup set. The content and its files are
// CMarlowenDocData; this class ties them to the framework's document and views.
class CMarlowenDoc : public CDocument, public CMarlowenDocData
{
    DECLARE_DYNCREATE(CMarlowenDoc)
public:
    // What the document asks of the application's views (the views live above the
    // document); the application installs them.
    struct ViewHooks
    {
        void (*updateDocumentFromPages)(CView* view);
        void (*refreshForDocument)(CView* view);
        BOOL (*showsErasePage)(CView* view);
    };
    static void SetViewHooks(const ViewHooks* hooks);

    enum { kShowBackupPageCommand = 902 };

    CMarlowenDoc();
    virtual ~CMarlowenDoc();

    virtual void Serialize(CArchive& ar);
    virtual BOOL IsModified();
    virtual void SetModifiedFlag(BOOL bModified = TRUE);
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving,
                                         UINT nIDPDefault);
    virtual BOOL SaveModified();

    void UpdateDocumentFromViews();
    void RefreshViews();

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL OpenDocumentUnchecked(LPCTSTR lpszPathName);
    void SendToVisibleViews(BOOL onlyErasePage);
};
