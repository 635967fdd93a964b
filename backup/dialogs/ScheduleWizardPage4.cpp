/*
 * Shows a schedule's options in a check box and drop-down lists and writes them back on Apply. For
 * an encrypted backup set it also handles the password, whose rules depend on the set chosen on
 * the backup page, so UpdateMessageText has to run again after that choice changes. The flag
 * m_passwordMustBeEntered tells a typed password from the placeholder of one already saved, and
 * both validation and Apply follow it. ValidatePassword must succeed before Apply, which derives
 * and stores the key without checking it again.
 */
#include "ScheduleWizardPage4.h"

#include "CConvertDataInstanceEntryClass.h"
#include "CompletelyEraseCStringAtDestructorClass.h"
#include "CompletelyEraseTemporaryMemoryClassAtDestructorClass.h"
#include "ConvertChainFunctions.h"
#include "PasswordKey.h"
#include "ScheduleInfoClass.h"
#include "SchedulePasswordProtection.h"
#include "ScheduleStore.h"
#include "ScheduleWizardChecks.h"
#include "ScheduleWizardDialog.h"
#include "ScheduleWizardPage1.h"
#include "TextEncoding.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const int kNoEncryption = kConvertKindNoEncryption;
// Shown masked for a saved password; never checked, converted or stored.
const char kSavedPasswordPlaceholder[] = "**************";

// List item 0 and 1 of each option and the field values they stand for.
int SkipPolicyToItem(int value) { return value == 2 ? 0 : (value == 0 ? 1 : -1); }
// Values 0 and 1 share item 0, and Apply writes 0 for that item, so a stored 1 becomes 0 once the
// page is applied. An unknown value gives -1, which leaves the list without a selection.
int BusyPolicyToItem(int value) { return value == 0 || value == 1 ? 0 : (value == 2 ? 1 : -1); }
int ErrorPolicyToItem(int value) { return value == 0 ? 0 : (value == 1 ? 1 : -1); }
int SavePasswordToItem(int value) { return value == 0 ? 0 : (value == 1 ? 1 : -1); }
// These tables turn an item back into a field value and must stay the inverse of the functions
// above. Skip policy runs backwards: item 0 stands for 2 and item 1 for 0.
const short kSkipPolicyOfItem[] = {2, 0};
const short kBusyPolicyOfItem[] = {0, 2};
const short kErrorPolicyOfItem[] = {0, 1};
}

BEGIN_MESSAGE_MAP(CScheduleWizardPage4, CScheduleWizardPageBase)
    ON_CBN_SELCHANGE(IDC_SW_PAGE4_PASSWORD_MODE_LIST, OnPasswordModeChange)
    ON_EN_CHANGE(IDC_SW_PAGE4_PASSWORD_EDIT, OnPasswordChange)
END_MESSAGE_MAP()

CScheduleWizardPage4::CScheduleWizardPage4()
    : CScheduleWizardPageBase(IDD_SCHEDULE_WIZARD_PAGE4),
      m_appliedPasswordMode(-1),
      m_passwordMustBeEntered(FALSE),
      m_writingPlaceholder(FALSE)
{
}

CScheduleWizardPage4::~CScheduleWizardPage4()
{
}

void CScheduleWizardPage4::InitializeTexts()
{
    const CString appName = GetScheduleProductName();
    CString busyTitle;
    GetUIString(busyTitle, 0, "IDS_SW_PAGE_4_FERNCASTLE_BUSY_TITLE");
    ReplacePlaceholder(busyTitle, "--APPLICATION NAME--", appName, FALSE);
    CString busyControl;
    GetUIString(busyControl, 0, "IDS_SW_PAGE_4_FERNCASTLE_BUSY_COMBOBOX_CTRL");
    ReplacePlaceholder(busyControl, "--APPLICATION NAME--", appName, FALSE);

    SetCaption(IDC_SW_PAGE4_REMOVE_CHECK, "IDS_SW_PAGE_4_REMOVE_CHECKBOX");
    SetCaption(IDC_SW_PAGE4_SKIP_TITLE, "IDS_SW_PAGE_4_SKIP_POLICY_TITLE");
    SetItemTextWithToolTip(this, IDC_SW_PAGE4_BUSY_TITLE, busyTitle);
    SetCaption(IDC_SW_PAGE4_ERROR_TITLE, "IDS_SW_PAGE_4_ON_ERROR_TITLE");
    SetCaption(IDC_SW_PAGE4_PASSWORD_MODE_TITLE, "IDS_SW_PAGE_4_ENCODED_TITLE");
    SetCaption(IDC_SW_PAGE4_PASSWORD_TITLE, "IDS_SW_PAGE_4_PASSWORD_TITLE");
    SetCaption(IDC_SW_PAGE4_SKIP_LIST, "IDS_SW_PAGE_4_SKIP_POLICY_COMBOBOX_CTRL");
    SetItemTextWithToolTip(this, IDC_SW_PAGE4_BUSY_LIST, busyControl);
    SetCaption(IDC_SW_PAGE4_ERROR_LIST, "IDS_SW_PAGE_4_ON_ERROR_COMBOBOX_CTRL");
    SetCaption(IDC_SW_PAGE4_PASSWORD_MODE_LIST, "IDS_SW_PAGE_4_ENCODED_COMBOBOX_CTRL");

    FillList(IDC_SW_PAGE4_SKIP_LIST, "IDS_SW_PAGE_4_SKIP_POLICY_COMBOBOX");
    FillList(IDC_SW_PAGE4_BUSY_LIST, "IDS_SW_PAGE_4_FERNCASTLE_BUSY_COMBOBOX");
    FillList(IDC_SW_PAGE4_ERROR_LIST, "IDS_SW_PAGE_4_ON_ERROR_COMBOBOX");
    FillList(IDC_SW_PAGE4_PASSWORD_MODE_LIST, "IDS_SW_PAGE_4_ENCODED_COMBOBOX");

    const UINT keep = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft;
    const UINT stretch = keep | CAutosizingDlgItem::kRight;
    static const int stretched[] = {IDC_SW_PAGE4_MESSAGE, IDC_SW_PAGE4_REMOVE_CHECK, IDC_SW_PAGE4_SKIP_LIST,
                                    IDC_SW_PAGE4_BUSY_LIST, IDC_SW_PAGE4_ERROR_LIST,
                                    IDC_SW_PAGE4_PASSWORD_MODE_LIST, IDC_SW_PAGE4_PASSWORD_EDIT};
    static const int kept[] = {IDC_SW_PAGE4_SKIP_TITLE, IDC_SW_PAGE4_BUSY_TITLE, IDC_SW_PAGE4_ERROR_TITLE,
                               IDC_SW_PAGE4_PASSWORD_MODE_TITLE, IDC_SW_PAGE4_PASSWORD_TITLE};
    for (int id : stretched)
        m_autosizeItems.AddItem(this, id, stretch);
    for (int id : kept)
        m_autosizeItems.AddItem(this, id, keep);
    // InitializeControls returns at once while this flag is set, so it is cleared here, after the
    // lists have been filled and can take a selection.
    m_initializing = FALSE;
}

// One UI text holds the entries of a list and is split into items here. Their order matters,
// because the mapping functions and tables know the entries by position alone.
void CScheduleWizardPage4::FillList(int listId, const char* itemKey)
{
    CWnd* list = Item(listId);
    list->SendMessage(CB_RESETCONTENT);
    CString text;
    GetUIString(text, 0, itemKey);
    CStringArray items;
    SplitListItems(text, items);
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>((LPCTSTR)items[i]));
}

void CScheduleWizardPage4::InitializeControls()
{
    if (m_initializing)
        return;
    const ScheduleInfoClass& schedule = Schedule();
    SetChecked(IDC_SW_PAGE4_REMOVE_CHECK, schedule.m_removeAfterLastRun != 0);
    // A field value without an item selects -1, which clears the list; Apply then finds no valid
    // item and leaves the field as it was.
    SelectItem(IDC_SW_PAGE4_SKIP_LIST, SkipPolicyToItem(schedule.m_skipPolicy));
    SelectItem(IDC_SW_PAGE4_BUSY_LIST, BusyPolicyToItem(schedule.m_busyPolicy));
    SelectItem(IDC_SW_PAGE4_ERROR_LIST, ErrorPolicyToItem(schedule.m_errorPolicy));
    SelectItem(IDC_SW_PAGE4_PASSWORD_MODE_LIST, SavePasswordToItem(schedule.m_savePassword));
    // Remembers the mode on display so that choosing the same entry again is not taken for a
    // change.
    if (schedule.m_savePassword == 0 || schedule.m_savePassword == 1)
        m_appliedPasswordMode = schedule.m_savePassword;
    // A new schedule has no saved password to fall back on, so one has to be typed; an edited
    // schedule may keep its own.
    m_passwordMustBeEntered = m_wizard->m_newSchedule;
}

// A missing control gives -1, the same answer the list gives when nothing is selected, so callers
// need one test for both.
int CScheduleWizardPage4::GetSelection(int listId) const
{
    CWnd* list = Item(listId);
    return list != NULL ? (int)list->SendMessage(CB_GETCURSEL) : -1;
}

void CScheduleWizardPage4::SelectItem(int listId, int item)
{
    CWnd* list = Item(listId);
    if (list != NULL)
        list->SendMessage(CB_SETCURSEL, (WPARAM)item);
}

void CScheduleWizardPage4::EnablePasswordEntry(BOOL enable)
{
    EnableItem(IDC_SW_PAGE4_PASSWORD_TITLE, enable);
    EnableItem(IDC_SW_PAGE4_PASSWORD_EDIT, enable);
}

// Brings the page in line with the backup and schedule names and the encryption kind chosen
// elsewhere in the wizard. Without encryption the password controls are disabled but the selected
// mode is kept; Apply deals with it.
void CScheduleWizardPage4::UpdateMessageText()
{
    CString text;
    GetUIString(text, 0, "IDS_SW_PAGE_4_MESSAGE");
    ReplacePlaceholder(text, "--BACKUP NAME--", m_wizard->GetChosenBackupName(), FALSE);
    ReplacePlaceholder(text, "--SCHEDULE NAME--", m_wizard->GetEnteredScheduleName(), FALSE);
    SetText(IDC_SW_PAGE4_MESSAGE, text);

    const int encodeKind = m_wizard->GetBackupPage()->m_encodeKind;
    const int mode = GetSelection(IDC_SW_PAGE4_PASSWORD_MODE_LIST);
    if (encodeKind == kNoEncryption)
    {
        EnableItem(IDC_SW_PAGE4_PASSWORD_MODE_TITLE, FALSE);
        EnableItem(IDC_SW_PAGE4_PASSWORD_MODE_LIST, FALSE);
        EnablePasswordEntry(FALSE);
    }
    else
    {
        EnableItem(IDC_SW_PAGE4_PASSWORD_MODE_TITLE, TRUE);
        EnableItem(IDC_SW_PAGE4_PASSWORD_MODE_LIST, TRUE);
        if (mode == 0)
            EnablePasswordEntry(FALSE);
        else if (mode == 1)
            EnablePasswordEntry(TRUE);
    }
    // Stands in for a saved password that the user has not touched. Setting the text makes the
    // edit send its change notification at once, and the flag keeps OnPasswordChange from taking
    // the placeholder for typed input.
    if (!m_passwordMustBeEntered && encodeKind != kNoEncryption && mode == 1)
    {
        m_writingPlaceholder = TRUE;
        SetText(IDC_SW_PAGE4_PASSWORD_EDIT, kSavedPasswordPlaceholder);
        m_writingPlaceholder = FALSE;
    }
}

// If a password is already required, the text in the edit is the user's own and is left alone;
// otherwise it can be the placeholder and is cleared.
void CScheduleWizardPage4::RequirePasswordEntry()
{
    if (m_passwordMustBeEntered)
        return;
    m_passwordMustBeEntered = TRUE;
    SetText(IDC_SW_PAGE4_PASSWORD_EDIT, CString());
}

// A real change of mode discards the saved password's standing: going from mode 1 to 0 and back to
// 1 leaves an empty edit and demands a new password.
void CScheduleWizardPage4::OnPasswordModeChange()
{
    const int mode = GetSelection(IDC_SW_PAGE4_PASSWORD_MODE_LIST);
    if ((mode != 0 && mode != 1) || mode == m_appliedPasswordMode)
        return;
    m_appliedPasswordMode = mode;
    EnablePasswordEntry(mode == 1);
    SetText(IDC_SW_PAGE4_PASSWORD_EDIT, CString());
    m_passwordMustBeEntered = TRUE;
}

void CScheduleWizardPage4::OnPasswordChange()
{
    // Any edit by the user, even of one placeholder character, makes the whole text count as a new
    // password.
    if (!m_writingPlaceholder)
        m_passwordMustBeEntered = TRUE;
}

CString CScheduleWizardPage4::ReadPasswordText() const
{
    return GetText(IDC_SW_PAGE4_PASSWORD_EDIT);
}

// Returns FALSE when the password is refused or the user declines a confirmation. A set without
// encryption needs neither and passes at once.
BOOL CScheduleWizardPage4::ValidatePassword()
{
    const CScheduleWizardPage1* backup = m_wizard->GetBackupPage();
    if (backup->m_encodeKind == kNoEncryption)
        return TRUE;
    const ScheduleInfoClass& schedule = Schedule();
    const int mode = GetSelection(IDC_SW_PAGE4_PASSWORD_MODE_LIST);
    CString modeText;
    if (mode >= 0)
    {
        CWnd* list = Item(IDC_SW_PAGE4_PASSWORD_MODE_LIST);
        // The length leaves out the terminating null, hence the extra character in the buffer. An
        // error is negative and skips the copy, so the confirmation is then shown with an empty
        // mode text.
        const int length = (int)list->SendMessage(CB_GETLBTEXTLEN, (WPARAM)mode);
        if (length > 0)
        {
            list->SendMessage(CB_GETLBTEXT, (WPARAM)mode, reinterpret_cast<LPARAM>(modeText.GetBuffer(length + 1)));
            modeText.ReleaseBuffer();
        }
    }
    if (mode == 1)
    {
        if (m_passwordMustBeEntered)
        {
            // The inner block ends before the message box opens, so the password copy and the key
            // do not live on while the box waits for an answer. Each wiper is declared after the
            // object it points to and is therefore destroyed first, while that object still
            // exists.
            const char* problem = NULL;
            {
                CString password = ReadPasswordText();
                CompletelyEraseCStringAtDestructorClass wipePassword(&password);
                if (password.IsEmpty())
                {
                    problem = "IDS_MESSAGEBOX_SCHEDULE_WIZARD_NO_PASSWORD_ERROR";
                }
                else
                {
                    TemporaryMemoryClass<char*> key = DeriveKeyOfPassword(password);
                    CompletelyEraseTemporaryMemoryClassAtDestructorClass<char*> wipeKey(&key);
                    // The key must first match the check values of the backup set. Encoding it is
                    // then tried with the set's id, and an empty result means it cannot be saved;
                    // the trial result itself is dropped.
                    if (!KeyFitsPasswordCheck(key, backup->m_encodeKind, backup->m_passwordCheckA, backup->m_passwordCheckB))
                        problem = "IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_PASSWORD_ERROR";
                    else if (EncodeWithBuiltInKey(key, (DWORD)backup->m_backupSetUniqueId).m_size == 0)
                        problem = "IDS_MESSAGEBOX_SCHEDULE_WIZARD_PASSWORD_CANNOT_BE_SAVED";
                }
            }
            if (problem != NULL)
            {
                MessageBoxByKey(problem, NULL, MB_OK, (UINT)-1);
                // The page must be showing before its edit can take the focus. Selecting the whole
                // text lets the next keystroke replace the refused password.
                m_wizard->ShowPage(m_pageId);
                FocusItem(IDC_SW_PAGE4_PASSWORD_EDIT);
                CWnd* edit = Item(IDC_SW_PAGE4_PASSWORD_EDIT);
                edit->SetFocus();
                edit->SendMessage(EM_SETSEL, 0, -1);
                edit->SendMessage(EM_SCROLLCARET);
                return FALSE;
            }
        }
        // Consent to saving is asked for when it is something new: for an added schedule, or for
        // an edited one that did not save its password until now. An edited schedule with
        // m_savePassword 1 passes without a question.
        if (m_wizard->m_add || schedule.m_savePassword == 0)
        {
            if (MessageBoxByKeyReplace("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ALLOW_SAVE_PASSWORD", "--MESSAGE--", modeText,
                                       MB_OKCANCEL, (UINT)-1) != IDOK)
                return FALSE;
        }
        return TRUE;
    }
    if (mode == 0)
    {
        // The mirror case: asks when an added schedule will not save its password, or an edited
        // one gives up the password it had saved.
        if (m_wizard->m_add || schedule.m_savePassword == 1)
        {
            if (MessageBoxByKeyReplace("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ALLOW_ASK_PASSWORD", "--MESSAGE--", modeText,
                                       MB_OKCANCEL, (UINT)-1) != IDOK)
                return FALSE;
        }
    }
    return TRUE;
}

// Writes the controls into the schedule. A list with no selection leaves its field untouched.
BOOL CScheduleWizardPage4::Apply()
{
    ScheduleInfoClass& schedule = Schedule();
    schedule.m_removeAfterLastRun = IsChecked(IDC_SW_PAGE4_REMOVE_CHECK) ? 1 : 0;
    int item = GetSelection(IDC_SW_PAGE4_SKIP_LIST);
    if (item == 0 || item == 1)
        schedule.m_skipPolicy = kSkipPolicyOfItem[item];
    item = GetSelection(IDC_SW_PAGE4_BUSY_LIST);
    if (item == 0 || item == 1)
        schedule.m_busyPolicy = kBusyPolicyOfItem[item];
    item = GetSelection(IDC_SW_PAGE4_ERROR_LIST);
    if (item == 0 || item == 1)
        schedule.m_errorPolicy = kErrorPolicyOfItem[item];

    // Without encryption there is no password to save, so the list is forced to item 0 and the
    // code below takes the branch that empties the stored password.
    if (m_wizard->GetBackupPage()->m_encodeKind == kNoEncryption)
        SelectItem(IDC_SW_PAGE4_PASSWORD_MODE_LIST, 0);
    const int mode = GetSelection(IDC_SW_PAGE4_PASSWORD_MODE_LIST);
    if (mode == 1)
    {
        schedule.m_savePassword = 1;
        // When the edit still shows the placeholder this is skipped, and the key material already
        // in the schedule stays in force.
        if (m_passwordMustBeEntered)
        {
            CString password = ReadPasswordText();
            CompletelyEraseCStringAtDestructorClass wipePassword(&password);
            TemporaryMemoryClass<char*> key = DeriveKeyOfPassword(password);
            CompletelyEraseTemporaryMemoryClassAtDestructorClass<char*> wipeKey(&key);
            SetScheduleKeyMaterial(schedule, key);
        }
    }
    else if (mode == 0)
    {
        schedule.m_savePassword = 0;
        // Drops the old key material so that none stays behind in a schedule that no longer saves
        // its password.
        schedule.m_password.Resize(0);
    }
    return TRUE;
}
