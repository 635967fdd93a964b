#pragma once

#include "ScheduleWizardPageBase.h"
#include "ExtEdit.h"
#include "TemporaryMemoryClass.h"

// Schedule wizard page of the backup set the schedule runs: the set chosen through the
// application's open-backup dialog, with what the schedule keeps of its document header.
class CScheduleWizardPage1 : public CScheduleWizardPageBase
{
public:
    CScheduleWizardPage1();
    virtual ~CScheduleWizardPage1();

    void UpdateMessageText();
    BOOL Validate();
    BOOL Apply();
    // Reads the set's header and destination from a document; FALSE (nothing changed) when the
    // file cannot be opened or is no backup set document.
    BOOL LoadBackupSet(const CString& documentPath);
    CString GetChosenName() const;

    BOOL m_chosen;
    int m_backupSetUniqueId;
    int m_backupSetSerialNumber;
    CString m_hardDiskPath;
    int m_encodeKind;
    TemporaryMemoryClass<char*> m_passwordCheckA;
    TemporaryMemoryClass<char*> m_passwordCheckB;

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    virtual void InitializeTexts();
    virtual void InitializeControls();

    afx_msg void OnChooseBackup();
    DECLARE_MESSAGE_MAP()

    CStatic m_backupName;
    CExtEdit m_explanation;
};
