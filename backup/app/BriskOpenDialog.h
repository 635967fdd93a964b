#pragma once

#include "AutosizingDialog.h"

// Picks an earlier backup set document to open (template 147). Lists the documents of the
// opened-file list given by the caller; Delete removes entries from the list and, on request,
// deletes a backup's document and data folder. Mode 0 opens a set, mode 1 chooses one for a
// schedule (no Delete). The caller removes m_removedPaths from its opened-file list.
// Disc entries of the current recorder are not listed yet. User-interface thread only.
class CBriskOpenDialog : public CAutosizingDialog
{
public:
    struct Entry
    {
        CString documentPath;
        CString comment;
        BOOL deletable;
        BOOL unreadable;
    };

    CBriskOpenDialog(int mode, const CStringArray& openedFiles, CWnd* parent);
    virtual ~CBriskOpenDialog();

    CString GetSelectedDocumentPath() const { return m_selectedPath; }

    // Reads an opened-file entry: its comment, or unreadable when the document, its data
    // folder or its history file cannot be read.
    static Entry ReadHardDiskEntry(const CString& path);
    // Deletes a backup's document and data folder, but only a file whose header reads as a
    // backup set document with a data folder that holds that set's history file. Failed paths
    // go to 'failed', refused ones (not a backup of this program) to 'refused'.
    static void DeleteBackupFiles(const CString& path, CStringArray& failed, CStringArray& refused);

    int m_mode;
    CStringArray m_openedFiles;
    CStringArray m_removedPaths;
    CString m_selectedPath;
    CArray<Entry, const Entry&> m_entries;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void InitializeTexts();
    virtual void InitializeControls();
    void UpdateControls();
    void CollectSelected(CArray<int, int>& indexes);

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnListDblClk(NMHDR* header, LRESULT* result);
    afx_msg void OnListItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnDelete();
    DECLARE_MESSAGE_MAP()

    CEdit m_commentEdit;
    CListCtrl m_list;
};
