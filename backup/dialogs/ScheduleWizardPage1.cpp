/*
 * Picks the backup set a schedule runs and carries its identity into the schedule. The page keeps
 * its own copy of the set's ids, hard disk path, encryption kind and password check data, filled
 * either from the schedule or from a document the user chooses. Only Apply writes that copy back,
 * so a new choice leaves the schedule untouched until then. Validate has to pass before Apply,
 * because Apply does not look at m_chosen.
 */
#include "ScheduleWizardPage1.h"

#include <string.h>
#include "BackupInfoClass.h"
#include "DocumentFileReaders.h"
#include "DocumentHeaderClass.h"
#include "FilePath.h"
#include "ScheduleInfoClass.h"
#include "ScheduleWizardDialog.h"
#include "UIString.h"
#include "resource.h"

namespace
{
// Empties the target first, so data of an earlier set is not kept when the new block has size zero
// or the second Resize returns NULL.
void CopyBlock(TemporaryMemoryClass<char*>& target, const void* data, size_t size)
{
    target.Resize(0);
    if (size > 0 && target.Resize(size) != NULL)
        memcpy(target.m_buffer, data, size);
}
}

BEGIN_MESSAGE_MAP(CScheduleWizardPage1, CScheduleWizardPageBase)
    ON_BN_CLICKED(IDC_SW_PAGE1_CHOOSE_BACKUP, OnChooseBackup)
END_MESSAGE_MAP()

CScheduleWizardPage1::CScheduleWizardPage1()
    : CScheduleWizardPageBase(IDD_SCHEDULE_WIZARD_PAGE1),
      m_chosen(FALSE),
      m_backupSetUniqueId(-1),
      m_backupSetSerialNumber(-1),
      m_encodeKind(2000)
{
}

CScheduleWizardPage1::~CScheduleWizardPage1()
{
    // The password check data is overwritten with zeros before the members are destroyed, so that
    // it does not linger in released memory.
    m_passwordCheckA.ZeroFill();
    m_passwordCheckB.ZeroFill();
}

void CScheduleWizardPage1::DoDataExchange(CDataExchange* dx)
{
    CScheduleWizardPageBase::DoDataExchange(dx);
    DDX_Control(dx, IDC_SW_PAGE1_BACKUP_NAME, m_backupName);
    DDX_Control(dx, IDC_SW_PAGE1_EXPLANATION, m_explanation);
}

void CScheduleWizardPage1::InitializeTexts()
{
    // The gap has to be measured before the button is fitted to its caption, since fitting changes
    // the distance that PlaceItemBeside is meant to restore.
    const int gap = GetItemGap(IDC_SW_PAGE1_BACKUP_NAME, IDC_SW_PAGE1_CHOOSE_BACKUP);
    SetCaption(IDC_SW_PAGE1_BACKUP_TITLE, "IDS_SW_PAGE_1_BACKUP_NAME_TITLE");
    SetCaption(IDC_SW_PAGE1_CHOOSE_BACKUP, "IDS_SW_PAGE_1_CHOOSE_BACKUP_BUTTON");
    SetCaption(IDC_SW_PAGE1_EXPLANATION, "IDS_SW_PAGE_1_CHOOSE_BACKUP_MESSAGE");
    FitItemToText(IDC_SW_PAGE1_CHOOSE_BACKUP, 1, -2);
    PlaceItemBeside(IDC_SW_PAGE1_BACKUP_NAME, IDC_SW_PAGE1_CHOOSE_BACKUP, 3, gap);

    const UINT stretch = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kRight;
    m_autosizeItems.AddItem(this, IDC_SW_PAGE1_MESSAGE, stretch);
    m_autosizeItems.AddItem(this, IDC_SW_PAGE1_BACKUP_TITLE, stretch);
    m_autosizeItems.AddItem(this, IDC_SW_PAGE1_BACKUP_NAME, CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft);
    m_autosizeItems.AddItem(this, IDC_SW_PAGE1_CHOOSE_BACKUP, CAutosizingDlgItem::kTop | CAutosizingDlgItem::kRight);
    m_autosizeItems.AddItem(this, IDC_SW_PAGE1_EXPLANATION, stretch | CAutosizingDlgItem::kBottom);
    m_initializing = FALSE;
}

void CScheduleWizardPage1::InitializeControls()
{
    const ScheduleInfoClass& schedule = Schedule();
    const CString& backupName = schedule.m_backupName;
    // An empty backup name stands for "no set chosen". The members then keep their constructor
    // values, such as -1 for both ids, and the field shows a placeholder text.
    if (backupName.IsEmpty())
    {
        m_backupName.SetWindowText(LoadMapString("IDS_SW_PAGE_1_BACKUP_NAME_EDIT_NOT_SPECIFIED"));
        m_chosen = FALSE;
    }
    else
    {
        m_backupName.SetWindowText(backupName);
        m_backupSetUniqueId = schedule.m_backupSetUniqueId;
        m_backupSetSerialNumber = schedule.m_backupSetSerialNumber;
        m_hardDiskPath = static_cast<const CString&>(schedule.m_hardDiskPath);
        m_encodeKind = schedule.m_encodeKind;
        m_passwordCheckA = schedule.m_passwordCheckA;
        m_passwordCheckB = schedule.m_passwordCheckB;
        m_chosen = TRUE;
    }
    m_backupName.EnableWindow(m_chosen);
}

// The text contains the name currently entered in the wizard, not the stored one, so it has to be
// rebuilt after that name changes.
void CScheduleWizardPage1::UpdateMessageText()
{
    CString text;
    GetUIString(text, 0, "IDS_SW_PAGE_1_MESSAGE");
    ReplacePlaceholder(text, "--SCHEDULE NAME--", m_wizard->GetEnteredScheduleName(), FALSE);
    SetText(IDC_SW_PAGE1_MESSAGE, text);
}

CString CScheduleWizardPage1::GetChosenName() const
{
    CString name;
    m_backupName.GetWindowText(name);
    return name;
}

void CScheduleWizardPage1::OnChooseBackup()
{
    // The open-backup dialog is supplied as a callback; without one the button does nothing, and a
    // FALSE result from it leaves the current choice as it is.
    if (m_wizard->m_chooseDocument == NULL)
        return;
    CString path;
    if (!m_wizard->m_chooseDocument(m_wizard, path))
        return;
    LoadBackupSet(path);
    // The comparison is with the set still stored in the schedule. If the schedule holds set 7,
    // choosing a document of set 9 asks for the password again, while choosing another document of
    // set 7 does not.
    if (m_backupSetUniqueId != Schedule().m_backupSetUniqueId)
        m_wizard->RequirePasswordEntry();
}

BOOL CScheduleWizardPage1::LoadBackupSet(const CString& documentPath)
{
    try
    {
        CFile file;
        // Other programs may still read the document while it is open here, but cannot write to
        // it, so the chunks are not altered during the read.
        if (documentPath.IsEmpty() || !file.Open(documentPath, CFile::modeRead | CFile::shareDenyWrite))
            return FALSE;
        DocumentHeaderClass header;
        CBackupInfoClass backupInfo;
        if (ReadDocumentChunks(file, header, &backupInfo, NULL) == 0)
            return FALSE;
        // The members are assigned only after the document has been read, so a file refused above
        // leaves the previous choice in place.
        m_backupSetUniqueId = header.setId;
        m_backupSetSerialNumber = header.backupNumber;
        m_chosen = TRUE;
        // Destinations other than a hard disk get an empty path, which also clears the path of a
        // set chosen earlier.
        m_hardDiskPath = backupInfo.destination.kind == CDestinationClass::kHardDisk ? backupInfo.destination.hardDiskPath
                                                                                      : CString();
        m_encodeKind = header.encryptionKind;
        // The blocks are copied because header is a local object and is destroyed when the try
        // block ends.
        CopyBlock(m_passwordCheckA, header.passwordCheck.m_buffer, header.passwordCheck.m_size);
        CopyBlock(m_passwordCheckB, header.passwordCheckInfo.m_buffer, header.passwordCheckInfo.m_size);
    }
    catch (CException* e)
    {
        // MFC exceptions are caught by pointer and have to be released with Delete.
        e->Delete();
        return FALSE;
    }
    catch (...)
    {
        return FALSE;
    }
    // The controls are changed only once loading has succeeded; the name shown here is also what
    // Apply stores as the backup name.
    m_backupName.SetWindowText(GetFileBaseName(documentPath));
    m_backupName.EnableWindow(TRUE);
    m_wizard->UpdateButtons();
    return TRUE;
}

BOOL CScheduleWizardPage1::Validate()
{
    return m_chosen || Fail("IDS_MESSAGEBOX_SCHEDULE_WIZARD_CHOOSE_BACKUP", NULL, IDC_SW_PAGE1_CHOOSE_BACKUP);
}

BOOL CScheduleWizardPage1::Apply()
{
    ScheduleInfoClass& schedule = Schedule();
    // The name is read from the control, which holds the placeholder text while nothing is chosen.
    // Without a passed Validate that text would be stored as a backup name.
    schedule.m_backupName = GetChosenName();
    schedule.m_backupSetUniqueId = m_backupSetUniqueId;
    schedule.m_backupSetSerialNumber = m_backupSetSerialNumber;
    schedule.m_hardDiskPath = m_hardDiskPath;
    schedule.m_encodeKind = m_encodeKind;
    schedule.m_passwordCheckA = m_passwordCheckA;
    schedule.m_passwordCheckB = m_passwordCheckB;
    return TRUE;
}
