/*
 * Asks what to restore and where to, and keeps the answer in m_scope and m_destination, which
 * start from the caller's values. The radio handlers change the scope and set both groups to
 * match; the folder buttons change the destination and rewrite the text shown for it. An empty
 * destination stands for the original place throughout. The destination is judged at OK, where
 * CheckDestination either keeps the dialog open with a message or lets it close.
 */
#include "RestoreDestinationDialog.h"

#include "BrowseForFolderClass.h"
#include "FileSystem.h"
#include "UIString.h"
#include "resource.h"

namespace
{
// Probe kind of IsFolderWritable: a temporary file is created and deleted.
const int kRestoreProbeByFile = 1;
}

BEGIN_MESSAGE_MAP(CRestoreDestinationDialog, CAutosizingDialog)
    ON_BN_CLICKED(IDC_RS_DST_BROWSE_RADIO, OnBrowseFiles)
    ON_BN_CLICKED(IDC_RS_DST_RESTORE_ALL_RADIO, OnRestoreAll)
    ON_BN_CLICKED(IDC_RS_DST_CHOOSE, OnChoose)
    ON_BN_CLICKED(IDC_RS_DST_ORIGINAL, OnOriginal)
END_MESSAGE_MAP()

CRestoreDestinationDialog::CRestoreDestinationDialog(int scope, const CString& destination, CWnd* parent)
    : CAutosizingDialog(IDD_RESTORE_DESTINATION_DIALOG, parent, 0, FALSE, NULL),
      m_scope(scope),
      m_destination(destination)
{
}

CRestoreDestinationDialog::~CRestoreDestinationDialog()
{
}

// Writability comes before length, so a folder that fails both tests is reported as not writable.
// An empty destination passes both; 200 characters pass and 201 do not.
const char* CRestoreDestinationDialog::CheckDestination(const CString& destination)
{
    if (!destination.IsEmpty() && !IsFolderWritable(destination, kRestoreProbeByFile))
        return "IDS_MESSAGEBOX_RESTORE_DESTINATION_PATH_NOT_WRITABLE";
    if (destination.GetLength() > kMaxDestinationLength)
        return "IDS_MESSAGEBOX_RESTORE_DESTINATION_PATH_TOO_LONG";
    return NULL;
}

void CRestoreDestinationDialog::DoDataExchange(CDataExchange* pDX)
{
    CAutosizingDialog::DoDataExchange(pDX);
    // The base class's OnInitDialog runs this exchange and so attaches the controls, which makes
    // m_pathText usable when InitializeControls writes to it.
    DDX_Control(pDX, IDC_RS_DST_ORIGINAL, m_originalButton);
    DDX_Control(pDX, IDC_RS_DST_PATH_TEXT, m_pathText);
    DDX_Control(pDX, IDC_RS_DST_CHOOSE, m_chooseButton);
}

BOOL CRestoreDestinationDialog::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    // InitializeTexts builds the two groups whose check state InitializeControls then sets, so it
    // has to come first.
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CRestoreDestinationDialog::InitializeTexts()
{
    SetWindowText(LoadMapString("IDS_RS_DST_DIALOG_WINDOW_TITLE"));
    // The path text has no entry here because UpdatePathText fills it from the destination.
    struct
    {
        int id;
        const char* key;
    } const texts[] = {
        {IDC_RS_DST_BROWSE_RADIO, "IDS_RS_DST_BROWSE_FILE_RADIO_BUTTON"},
        {IDC_RS_DST_BROWSE_NOTE, "IDS_RS_DST_BROWSE_FILE_NOTE"},
        {IDC_RS_DST_RESTORE_ALL_RADIO, "IDS_RS_DST_RESTORE_ALL_RADIO_BUTTON"},
        {IDC_RS_DST_PATH_TITLE, "IDS_RS_DST_DIALOG_PATH_TITLE"},
        {IDC_RS_DST_CHOOSE, "IDS_RS_DST_DIALOG_CHOOSE_BUTTON"},
        {IDC_RS_DST_ORIGINAL, "IDS_RS_DST_DIALOG_ORIGINAL_BUTTON"},
        {IDOK, "IDS_RS_DST_DIALOG_OK_BUTTON"},
        {IDCANCEL, "IDS_RS_DST_DIALOG_CANCEL_BUTTON"},
    };
    for (const auto& text : texts)
        SetItemTextWithToolTip(this, text.id, LoadMapString(text.key));

    FitItemToText(IDC_RS_DST_PATH_TITLE, 0, 20);
    FitItemToText(IDC_RS_DST_CHOOSE, 1, -2);
    FitItemToText(IDC_RS_DST_ORIGINAL, 1, -2);
    // Measured before the buttons are refitted, since their new widths would change the gap;
    // PlaceItemBeside then restores it.
    const int gap = GetItemGap(IDOK, IDCANCEL);
    CUIntArray buttons;
    buttons.Add(IDOK);
    buttons.Add(IDCANCEL);
    FitItemsToText(buttons, 1, -2);
    PlaceItemBeside(IDOK, IDCANCEL, 1, gap);
    FitItemToText(IDC_RS_DST_BROWSE_RADIO, 0, -1);
    FitItemToText(IDC_RS_DST_RESTORE_ALL_RADIO, 0, -1);
    m_browseGroup.Build(this, IDC_RS_DST_BROWSE_FRAME, IDC_RS_DST_BROWSE_RADIO);
    m_restoreAllGroup.Build(this, IDC_RS_DST_RESTORE_ALL_FRAME, IDC_RS_DST_RESTORE_ALL_RADIO);

    // On resizing, the browse group and its note only get wider, while the restore-all group and
    // the path text also take the extra height. Choose and Original follow the right edge, OK and
    // Cancel the lower right corner.
    const UINT kept = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft;
    const UINT wide = kept | CAutosizingDlgItem::kRight;
    const UINT all = wide | CAutosizingDlgItem::kBottom;
    const UINT right = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kRight;
    const UINT corner = CAutosizingDlgItem::kBottom | CAutosizingDlgItem::kRight;
    m_browseGroup.AddToLayout(m_autosizeItems, wide);
    m_autosizeItems.AddItem(this, IDC_RS_DST_BROWSE_NOTE, wide);
    m_restoreAllGroup.AddToLayout(m_autosizeItems, all);
    m_autosizeItems.AddItem(this, IDC_RS_DST_PATH_TITLE, kept);
    m_autosizeItems.AddItem(this, IDC_RS_DST_CHOOSE, right);
    m_autosizeItems.AddItem(this, IDC_RS_DST_ORIGINAL, right);
    m_autosizeItems.AddItem(this, IDC_RS_DST_PATH_TEXT, all);
    m_autosizeItems.AddItem(this, IDOK, corner);
    m_autosizeItems.AddItem(this, IDCANCEL, corner);
    m_initializing = FALSE;
}

void CRestoreDestinationDialog::InitializeControls()
{
    const int scope = m_scope;
    // OnBrowseFiles and OnRestoreAll return at once when their scope is already set, so starting
    // from -1 makes the chosen one run in full. With 0 left in m_scope, OnRestoreAll would return
    // before setting either radio. A scope other than 1 ends up as 0.
    m_scope = -1;
    if (scope == kScopeBrowse)
        OnBrowseFiles();
    else
        OnRestoreAll();
    UpdatePathText();
}

// Each radio heads its group: the controls inside follow its check state.
void CRestoreDestinationDialog::UpdateControls()
{
    const BOOL browse = m_scope == kScopeBrowse;
    m_browseGroup.SetCheck(browse ? BST_CHECKED : BST_UNCHECKED);
    m_restoreAllGroup.SetCheck(browse ? BST_UNCHECKED : BST_CHECKED);
}

void CRestoreDestinationDialog::UpdatePathText()
{
    CString text;
    if (m_destination.IsEmpty()) {
        text = LoadMapString("IDS_RS_DST_DIALOG_RESTORE_TO_ORIGINAL_PLACE");
    } else {
        text = LoadMapString("IDS_RS_DST_DIALOG_RESTORE_TO_THE_PATH");
        ReplacePlaceholder(text, "--FILE PATH--", m_destination, FALSE);
    }
    m_pathText.SetWindowText(text);
}

void CRestoreDestinationDialog::OnBrowseFiles()
{
    if (m_scope == kScopeBrowse)
        return;
    // The destination is left alone, so it is still there if the user switches back.
    m_scope = kScopeBrowse;
    UpdateControls();
}

void CRestoreDestinationDialog::OnRestoreAll()
{
    if (m_scope == kScopeAll)
        return;
    m_scope = kScopeAll;
    UpdateControls();
    UpdatePathText();
}

void CRestoreDestinationDialog::OnChoose()
{
    CBrowseForFolderClass picker(this, LoadMapString("IDS_RS_DST_DIALOG_FILEDIALOG_PROMPT"), m_destination,
                                 kRestoreProbeByFile);
    if (picker.Browse() != 1)
        return;
    m_destination = picker.m_selectedPath.GetString();
    UpdatePathText();
}

void CRestoreDestinationDialog::OnOriginal()
{
    m_destination.Empty();
    UpdatePathText();
}

void CRestoreDestinationDialog::OnOK()
{
    const char* problem = CheckDestination(m_destination);
    if (problem != NULL) {
        // The length in the message is a literal and has to change together with
        // kMaxDestinationLength.
        MessageBoxByKeyReplace(problem, "--PATH LENGTH--", "200", MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    // Closes directly: the base class's OnOK would first exchange the controls' data, but the
    // results are already in the members.
    EndDialog(IDOK);
}
