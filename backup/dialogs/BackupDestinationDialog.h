#pragma once

#include "AutosizingDialog.h"
#include "GroupBoxClass.h"

class CDestinationClass;

// Chooses where a backup set is written (template 140): a disc in the selected recorder or a
// writable hard-disk folder. Changes only the caller's copy of the destination; the caller
// keeps it on IDOK. The caller also says whether the set has earlier backups and names the
// recorder. User-interface thread only.
class CBackupDestinationDialog : public CAutosizingDialog
{
public:
    enum
    {
        kMaxPathLength = 200
    };

    // Outcome of the OK check: key NULL means valid; a question may be confirmed by the user.
    struct Problem
    {
        const char* key;
        BOOL question;
    };

    CBackupDestinationDialog(CDestinationClass* destination, BOOL hasEarlierBackups, int recorderCount,
                             const CString& recorderName, CWnd* parent);
    virtual ~CBackupDestinationDialog();

    static Problem CheckDestination(int kind, const CString& path, int openingKind, const CString& openingPath,
                                    BOOL hasEarlierBackups);

    CDestinationClass* m_destination;
    BOOL m_hasEarlierBackups;
    int m_recorderCount;
    CString m_recorderName;
    int m_openingKind;
    CString m_openingPath;
    int m_selectedRadio;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void InitializeTexts();
    virtual void InitializeControls();
    void UpdateControls();
    void UpdatePathText();

    afx_msg void OnDriveRadio();
    afx_msg void OnFolderRadio();
    afx_msg void OnChooseFolder();
    DECLARE_MESSAGE_MAP()

    CGroupBoxClass m_discGroup;
    CGroupBoxClass m_folderGroup;
    CEdit m_pathText;
    CButton m_chooseButton;
};
