#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include "BackupJobHost.h"
#include "ExtEdit.h"
#include "HintListCtrl.h"
#include "RestoreWorker.h"
#include "PageHost.h"
#include "TabBaseDialog.h"
#include "TransparentStaticText.h"

class CMarlowenDoc;
class DateInfoClass;
class DriveClass;

// The restore tab of the main window (template 133): the past backups of the open backup set,
// what the selected one holds and where it goes, the destination command, the log viewer and
// the restore start. The page's job record is the restore worker's parameter.
// User-interface thread; the worker reads m_job only while the status dialog runs.
class CMainRestorePage : public CTabBaseDialog, public HostedPage
{
public:
    enum { kScopeAll = 0, kScopeBrowse = 1 };

    explicit CMainRestorePage(CWnd* parent = NULL);
    virtual ~CMainRestorePage();

    virtual BOOL OnInitDialog();
    virtual void InitializeTexts();
    virtual void InitializeControls();

    void SetDocument(CMarlowenDoc* document) { m_document = document; }
    void UpdateInfoText();
    // Asks the view to refresh its command buttons; returns the number of listed backups.
    int UpdateButtons();
    int GetItemCount() const;
    int GetSelectedCount() const;
    // The first selected list item, -1 when none.
    int GetFirstSelectedItem() const;

    // The list line of a backup and the information text of a history entry.
    static CString FormatBackupDate(const DateInfoClass& date);
    static CString BuildInfoText(const CMarlowenDoc& document, int historyIndex, int scope,
                                 const CString& destination);
    // The program that shows a log, by its full path in the system folder (never found by a
    // search): on the NT platform always the text editor, on older ones the word processor from
    // 32768 bytes on. Empty when the system folder is not known.
    static CString ChooseLogViewer(BOOL ntPlatform, ULONGLONG logSize);
    // The log of a listed backup, found the way the log command finds it: on the disc (copied
    // into the temporary folder workingFolder) or in the backup's folder. Empty when the user
    // gave up or the backup was not found.
    CString FindLogFile(int item, int workingFolder);

    CWnd* m_parentView;
    CFrameWnd* m_parentFrame;
    CMarlowenDoc* m_document;
    CTransparentStaticText m_listTitle;
    CTransparentStaticText m_infoTitle;
    RestoreJobParam m_job;        // backup index, key material and result of one start command
    int m_scope;                  // kScopeAll or kScopeBrowse
    CString m_destinationFolder;  // empty: each file goes back to its own folder
    CHintListCtrl m_backupList;
    CExtEdit m_infoEdit;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);

    // Steps of the start and log commands. Each returns FALSE when the preparation is abandoned.
    // The search for the backup gives the log of its date when workingFolder is a temporary
    // folder (the log command), and only checks that the backup is there when it is -1.
    BOOL PrepareRecorder(DriveClass*& drive);
    BOOL LocateBackup(int historyIndex, DriveClass* drive, int workingFolder, CString& logPath);
    BOOL LocateOnDisc(int historyIndex, DriveClass* drive, int workingFolder, CString& logPath);
    BOOL LocateInFolder(int historyIndex, int workingFolder, CString& logPath);
    BOOL AskPassword();
    void ReleaseRecorder(DriveClass*& drive);
    void ShowLogFile(const CString& logPath);

    afx_msg void OnPaint();
    afx_msg void OnDestination();
    afx_msg void OnStartRestore();
    afx_msg void OnViewLog();
    afx_msg void OnListItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnListKillFocus(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};
