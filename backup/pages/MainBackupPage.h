#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include "BackupJobHost.h"
#include "ExtEdit.h"
#include "PageHost.h"
#include "TabBaseDialog.h"
#include "TransparentStaticText.h"

class CMarlowenDoc;
class CFileSetInfoClass;

// The backup tab of the main window: the file sets of the open backup set with their check marks,
// what the selected set holds, and the commands new, edit, delete, destination and start.
class CMainBackupPage : public CTabBaseDialog, public HostedPage
{
public:
    CMainBackupPage();
    virtual ~CMainBackupPage();

    virtual BOOL OnInitDialog();
    virtual void InitializeTexts();
    virtual void InitializeControls();

    void SaveFileSetChecks();
    void SetDocument(CMarlowenDoc* document) { m_document = document; }
    // The information text of a file set (what the information pane shows for it).
    // The information text of a file set; the size line only when its figures were counted.
    static CString BuildFileSetInfo(const CFileSetInfoClass& set, BOOL withSize = TRUE);
    // Bytes and number of the files below the set's source paths that its filter accepts.
    static void ComputeTotals(CFileSetInfoClass& set);
    // The default name of a new set not yet in the list (case ignored).
    static CString MakeNewSetName(const CString& base, const CStringArray& names);

    CWnd* m_parentView;
    CFrameWnd* m_parentFrame;
    CMarlowenDoc* m_document;
    CTransparentStaticText m_listTitle;
    CTransparentStaticText m_infoTitle;
    BackupJobParam m_job;      // key material, settings-only flag and the result of the last job
    CListCtrl m_fileSetList;
    CExtEdit m_infoEdit;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    void RefreshInfo();
    void UpdateButtons();
    afx_msg void OnNewSet();
    afx_msg void OnEditSet();
    afx_msg void OnDeleteSets();
    afx_msg void OnDestination();
    afx_msg void OnStartBackup();
    afx_msg void OnListDoubleClick(NMHDR* header, LRESULT* result);
    afx_msg void OnListItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnListKillFocus(NMHDR* header, LRESULT* result);
    afx_msg void OnListSetFocus(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void CountSet(CFileSetInfoClass* set);
    BOOL m_filling;
    CMapPtrToPtr m_counted;   // sets whose figures are known
};
