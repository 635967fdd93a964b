#pragma once

#include "AutosizingDialog.h"
#include "HintListCtrl.h"
#include "TemporaryFolders.h"

class CBriskOpenListInfoClass;
class DriveClass;

// Picks an earlier backup set document to open (template 147). Lists the documents of the
// opened-file list given by the caller; Delete removes entries from the list and, on request,
// deletes a backup's document and data folder. Mode 0 opens a set, mode 1 chooses one for a
// schedule (no Delete). The caller removes m_removedPaths from its opened-file list.
// The backup set documents in the root of the disc in the current recorder are listed after them;
// the disc is polled once a second (timer 100) and its documents are copied into the dialog's working
// folder, which goes with the dialog. User-interface thread only.
class CBriskOpenDialog : public CAutosizingDialog
{
public:
    struct Entry
    {
        CString documentPath;
        CString comment;
        BOOL deletable;
        BOOL unreadable;
        char driveLetter;            // 0 for a hard-disk entry
        CString localDocumentCopy;   // a disc document's copy in the working folder
    };

    // The drive number of the application's current recorder, -1 when there is none or the main
    // window does not show a backup set; the application installs it.
    typedef int (*CurrentRecorderSource)();
    static void SetCurrentRecorderSource(CurrentRecorderSource source);

    CBriskOpenDialog(int mode, const CStringArray& openedFiles, CWnd* parent);
    virtual ~CBriskOpenDialog();

    CString GetSelectedDocumentPath() const { return m_selectedPath; }
    // Lists the discs of this recorder (drive number; -1 none), selected in the engine meanwhile.
    void SetRecorder(int driveNumber);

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
    int m_timerPeriod;                        // ms; 1000 once the window has been seen
    CreateWorkingDirectoryClass m_workingFolder;
    int m_recorderId;                         // drive number of the recorder listed; -1 none
    BOOL m_mediumRead;                        // kept for the medium reader between polls

protected:
    virtual BOOL DestroyWindow();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void InitializeTexts();
    virtual void InitializeControls();
    void UpdateControls();
    void CollectSelected(CArray<int, int>& indexes);
    DriveClass* FindRecorder() const;
    void RefreshMediumEntries();
    void InsertMediumEntry(const CBriskOpenListInfoClass& found, DriveClass& drive);

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnListDblClk(NMHDR* header, LRESULT* result);
    afx_msg void OnListItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnDelete();
    afx_msg void OnEject();
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

    CEdit m_commentEdit;
    CHintListCtrl m_list;
};
