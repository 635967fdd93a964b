/*
 * Lets the user edit the general part of the sheet's m_settings. The lists are filled before
 * LoadSettings selects items in them, because selecting in an empty list fails. From then on the
 * controls hold the choices, except for the working folder, which lives in m_workingDirectory
 * while its edit is just a display. When the sheet is applied, the framework calls OnApply, which
 * refuses an unacceptable folder; otherwise the base OnApply calls OnOK, which turns list
 * positions back into stored values and saves them.
 */
#include "PrefCommonPage.h"

#include "AppFunctions.h"
#include "BrowseForFolderClass.h"
#include "FileSystem.h"
#include "PrefPropertySheet.h"
#include "UIString.h"
#include "resource.h"

namespace
{
// The settings converters work on list positions, so the order of the keys matters, and a combo
// box with the sorting style would break the mapping. The count must match the caller's array.
void FillList(CComboBox& combo, const char* const* keys, int count)
{
    combo.ResetContent();
    for (int i = 0; i < count; ++i)
        combo.AddString(LoadMapString(keys[i]));
}
}

BEGIN_MESSAGE_MAP(CPrefCommonPage, CPropertyPage)
    ON_BN_CLICKED(IDC_PREF_WORKING_DIRECTORY_BUTTON, OnBrowseWorkingDirectory)
END_MESSAGE_MAP()

CPrefCommonPage::CPrefCommonPage(CPrefPropertySheet* sheet)
    : CPropertyPage(IDD_PREF_COMMON_PAGE), m_textsNotSet(TRUE), m_sheet(sheet)
{
}

CPrefCommonPage::~CPrefCommonPage()
{
}

void CPrefCommonPage::DoDataExchange(CDataExchange* pDX)
{
    // No values travel here: DDX_Control attaches the members on the first pass, and LoadSettings
    // and OnOK move the data.
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PREF_WORKING_DIRECTORY_EDIT, m_folderEdit);
    DDX_Control(pDX, IDC_PREF_BACKUP_MODE, m_backupMode);
    DDX_Control(pDX, IDC_PREF_RESTORE_MODE, m_restoreMode);
    DDX_Control(pDX, IDC_PREF_ERROR_POLICY, m_errorPolicy);
    DDX_Control(pDX, IDC_PREF_COMPRESSION, m_compression);
    DDX_Control(pDX, IDC_PREF_ENCODE, m_encode);
}

BOOL CPrefCommonPage::PreTranslateMessage(MSG* msg)
{
    // The tooltip does not subclass its tools, so it learns of mouse movement through this relay.
    RelayPrefPageToolTip(m_toolTip, msg);
    return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CPrefCommonPage::OnInitDialog()
{
    // The base call runs the data exchange that attaches the control members; SetTexts and
    // LoadSettings need them attached.
    CPropertyPage::OnInitDialog();
    SetTexts();
    LoadSettings();
    return TRUE;
}

void CPrefCommonPage::SetTexts()
{
    const PrefPageText texts[] = {
        {IDC_PREF_WORKING_DIRECTORY_TITLE, "IDS_PREF_WORKING_DIRECTORY_TITLE"},
        {IDC_PREF_WORKING_DIRECTORY_BUTTON, "IDS_PREF_WORKING_DIRECTORY_BUTTON"},
        {IDC_PREF_BACKUP_MODE_TITLE, "IDS_PREF_BACKUP_MODE_TITLE"},
        {IDC_PREF_RESTORE_MODE_TITLE, "IDS_PREF_RESTORE_MODE_TITLE"},
        {IDC_PREF_ERROR_POLICY_TITLE, "IDS_PREF_ERROR_POLICY_TITLE"},
        {IDC_PREF_COMPRESSION_TITLE, "IDS_PREF_DEFAULT_COMPRESSION_MODE_TITLE"},
        {IDC_PREF_ENCODE_TITLE, "IDS_PREF_DEFAULT_ENCODE_MODE_TITLE"},
        {IDC_PREF_WORKING_DIRECTORY_EDIT, "IDS_PREF_WORKING_DIRECTORY_EDIT"},
        {IDC_PREF_BACKUP_MODE, "IDS_PREF_BACKUP_MODE_COMBOBOX"},
        {IDC_PREF_RESTORE_MODE, "IDS_PREF_RESTORE_MODE_COMBOBOX"},
        {IDC_PREF_ERROR_POLICY, "IDS_PREF_ERROR_POLICY_COMBOBOX"},
        {IDC_PREF_COMPRESSION, "IDS_PREF_DEFAULT_COMPRESSION_MODE_COMBOBOX"},
        {IDC_PREF_ENCODE, "IDS_PREF_DEFAULT_ENCODE_MODE_COMBOBOX"},
    };
    SetPrefPageTexts(this, m_toolTip, texts);
    const char* const backup[] = {"IDS_PREF_BACKUP_MODE_FULL", "IDS_PREF_BACKUP_MODE_INCREMENTAL"};
    const char* const restore[] = {"IDS_PREF_RESTORE_MODE_ALWAYS_OVER_WRITE", "IDS_PREF_RESTORE_MODE_NEVER_OVER_WRITE",
                                   "IDS_PREF_RESTORE_MODE_CHOOSE_NEWER_ONE", "IDS_PREF_RESTORE_MODE_ASK_IF_NEWER_FILE",
                                   "IDS_PREF_RESTORE_MODE_ASK_IF_FILE_EXISTS"};
    const char* const errors[] = {"IDS_PREF_ERROR_POLICY_ASK_USER", "IDS_PREF_ERROR_POLICY_IGNORE_ERROR"};
    const char* const compression[] = {"IDS_NEW_DOCUMENT_COMPRESSION_NO", "IDS_NEW_DOCUMENT_COMPRESSION_YES"};
    const char* const encode[] = {"IDS_NEW_DOCUMENT_ENCODE_NO", "IDS_NEW_DOCUMENT_ENCODE_YES"};
    FillList(m_backupMode, backup, 2);
    FillList(m_restoreMode, restore, 5);
    FillList(m_errorPolicy, errors, 2);
    FillList(m_compression, compression, 2);
    FillList(m_encode, encode, 2);
    m_textsNotSet = FALSE;
}

void CPrefCommonPage::LoadSettings()
{
    const CPreferenceSettings& s = m_sheet->m_settings;
    m_workingDirectory = s.workingDirectory;
    ShowWorkingDirectory();
    m_backupMode.SetCurSel(CPreferenceSettings::BackupModeToItem(s.backupMode));
    m_restoreMode.SetCurSel(CPreferenceSettings::RestoreModeToItem(s.restoreMode));
    m_errorPolicy.SetCurSel(CPreferenceSettings::ErrorPolicyToItem(s.errorPolicy));
    m_compression.SetCurSel(CPreferenceSettings::CompressionToItem(s.compressionKind));
    m_encode.SetCurSel(CPreferenceSettings::EncodeToItem(s.encodeKind));
}

void CPrefCommonPage::ShowWorkingDirectory()
{
    // An empty path, a failed attribute query or a path that is not a folder leads to the default
    // text, which names the system temp folder. m_workingDirectory is not changed by this, so the
    // edit can show the default while ValidateSettings still checks the stored path.
    DWORD attributes = 0;
    if (!m_workingDirectory.IsEmpty() && GetPathAttributes(m_workingDirectory, attributes) &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        m_folderEdit.SetWindowText(m_workingDirectory);
        return;
    }
    CString text = LoadMapString("IDS_PREF_WORKING_DIRECTORY_EDIT_DEFAULT");
    ReplacePlaceholder(text, "--PATH--", GetSystemTempFolder(), FALSE);
    m_folderEdit.SetWindowText(text);
}

void CPrefCommonPage::ResetToDefault()
{
    // A newly constructed object, without Load, supplies the defaults. The sheet's settings stay
    // untouched until OnOK, so Cancel still discards a reset.
    const CPreferenceSettings defaults;
    m_workingDirectory.Empty();
    ShowWorkingDirectory();
    m_backupMode.SetCurSel(CPreferenceSettings::BackupModeToItem(defaults.backupMode));
    m_restoreMode.SetCurSel(CPreferenceSettings::RestoreModeToItem(defaults.restoreMode));
    m_errorPolicy.SetCurSel(CPreferenceSettings::ErrorPolicyToItem(defaults.errorPolicy));
    m_compression.SetCurSel(CPreferenceSettings::CompressionToItem(defaults.compressionKind));
    m_encode.SetCurSel(CPreferenceSettings::EncodeToItem(defaults.encodeKind));
}

void CPrefCommonPage::OnBrowseWorkingDirectory()
{
    CBrowseForFolderClass picker(this, LoadMapString("IDS_PREF_WORKING_DIRECTORY_BROWSER_TITLE"),
                                 m_workingDirectory, 1);
    if (picker.Browse() != 1)
        return;
    m_workingDirectory = picker.m_selectedPath.GetString();
    ShowWorkingDirectory();
}

BOOL CPrefCommonPage::ValidateSettings()
{
    const char* problem = CPreferenceSettings::CheckWorkingFolder(m_workingDirectory);
    if (problem == NULL)
        return TRUE;
    // The other page may be in front when the sheet is applied. This page must be shown first, as
    // a control on a hidden page cannot take the focus.
    m_sheet->SetActivePage(this);
    GotoDlgCtrl(&m_folderEdit);
    m_folderEdit.SetSel(0, -1);
    m_folderEdit.SendMessage(EM_SCROLLCARET);
    CMapStringToString placeholders;
    // The path length is literal text, while the free space follows kMinimumFreeSpace; a changed
    // length limit has to be repeated here.
    placeholders.SetAt("--PATH LENGTH--", "200");
    placeholders.SetAt("--FREE SPACE--", FormatSizeText((__int64)CPreferenceSettings::kMinimumFreeSpace, -1));
    MessageBoxByKey(problem, &placeholders, MB_OK | MB_ICONEXCLAMATION, 0);
    return FALSE;
}

BOOL CPrefCommonPage::OnApply()
{
    // FALSE keeps the sheet open and skips the base call, so OnOK does not run and this page saves
    // nothing.
    if (!ValidateSettings())
        return FALSE;
    return CPropertyPage::OnApply();
}

void CPrefCommonPage::OnOK()
{
    CPreferenceSettings& s = m_sheet->m_settings;
    s.workingDirectory = m_workingDirectory;
    // Position 0 is the full backup and is stored as 0. Any other result becomes 1, including
    // CB_ERR (-1) when nothing is selected.
    s.backupMode = m_backupMode.GetCurSel() == 0 ? 0 : 1;
    s.restoreMode = CPreferenceSettings::ItemToRestoreMode(m_restoreMode.GetCurSel());
    s.errorPolicy = CPreferenceSettings::ItemToErrorPolicy(m_errorPolicy.GetCurSel());
    s.compressionKind = CPreferenceSettings::ItemToCompression(m_compression.GetCurSel());
    s.encodeKind = CPreferenceSettings::ItemToEncode(m_encode.GetCurSel());
    s.Save();
    CPropertyPage::OnOK();
}
