#pragma once

#include "AutosizingDialog.h"

class CRestoreCopyFileInfoClass;
class CStatusDialog;
class ShowRestoreBrowseParamClass;
class ShowRestoreBrowseRestoreFileParamClass;

// The tree of the restore browser: an item's path is its text and its ancestors' texts.
class CRestoreBrowseTreeCtrl : public CTreeCtrl
{
public:
    CRestoreBrowseTreeCtrl() {}
    virtual ~CRestoreBrowseTreeCtrl() {}
    CString GetItemPath(HTREEITEM item) const;

protected:
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnSaveAs();
    DECLARE_MESSAGE_MAP()
};

// Lets the user restore single items of a backup while the restore worker waits in browse mode
// (template 168). Request 117's first pointer is the job's restore list (read only). Each
// save-as builds a smaller list and posts it to the worker as request 119; the browser polls
// the request's done flag every 10 ms, and acknowledges it once it no longer reads it.
// Runs on the user-interface thread inside the status dialog's modal loop.
class CRestoreBrowseDialog : public CAutosizingDialog
{
public:
    CRestoreBrowseDialog(CStatusDialog* statusDialog, ShowRestoreBrowseParamClass* request, CWnd* parent);
    virtual ~CRestoreBrowseDialog();

    virtual BOOL DestroyWindow();
    BOOL IsIdle() const { return m_pending == NULL; }
    CRestoreCopyFileInfoClass* GetJobList() const;
    // Copies the entries at or below the item path into 'out', destined under the target folder.
    void GatherRestoreEntries(const CRestoreCopyFileInfoClass& all, CRestoreCopyFileInfoClass& out,
                              const CString& itemPath, const CString& targetFolder);
    void StartPartialRestore(const CString& itemPath, const CString& targetFolder);

    CStatusDialog* m_statusDialog;
    ShowRestoreBrowseParamClass* m_request;
    CRestoreBrowseTreeCtrl m_tree;
    ShowRestoreBrowseRestoreFileParamClass* m_pending;

protected:
    virtual BOOL OnInitDialog();
    virtual void InitializeTexts();
    virtual void InitializeControls();
    void ShowStatusLine(const char* key, const CString& value, int line);
    void SetBusy(BOOL busy);

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSaveAs();
    DECLARE_MESSAGE_MAP()

    DWORD m_lastStatusTime;
};
