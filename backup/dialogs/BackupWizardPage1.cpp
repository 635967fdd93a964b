/*
 * Lets the user name a file set and tick its sources in a tree. The file set and the list of other
 * names are borrowed pointers; the controls are filled from the file set once, while the window is
 * being initialised, so both must be in place by then. ValidateInput gathers what was entered and
 * leaves the verdict to the static CheckInput, which touches no window. SaveToFileSet repeats none
 * of those checks and needs a file set, so validation has to come first.
 */
#include "BackupWizardPage1.h"

#include "FileSetInfoClass.h"
#include "UIString.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CBackupWizardPage1, CTabBaseDialog)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBackupWizardPage1::CBackupWizardPage1()
    : CTabBaseDialog(IDD_BACKUP_WIZARD_PAGE1, NULL), m_wizard(NULL), m_fileSet(NULL), m_otherNames(NULL)
{
}

CBackupWizardPage1::~CBackupWizardPage1()
{
}

// The first failure wins, and controlId is set ahead of each test so that it already names the
// control at fault on return. Names are compared with case, so "Docs" and "docs" count as two
// names; a null otherNames skips that test.
const char* CBackupWizardPage1::CheckInput(const CString& name, const CStringArray* otherNames, int sourceCount,
                                           int& controlId)
{
    controlId = IDC_BW1_NAME_EDIT;
    if (name.IsEmpty())
        return "IDS_MESSAGEBOX_BACKUP_FILE_SET_NAME_NOT_SPECIFIED";
    for (INT_PTR i = 0; otherNames != NULL && i < otherNames->GetSize(); ++i) {
        if (name == otherNames->GetAt(i))
            return "IDS_MESSAGEBOX_BACKUP_FILE_SET_NAME_DUPLICATED";
    }
    controlId = IDC_BW1_TREE;
    if (sourceCount == 0)
        return "IDS_MESSAGEBOX_BACKUP_TARGET_NOT_SPECIFIED";
    controlId = 0;
    return NULL;
}

void CBackupWizardPage1::DoDataExchange(CDataExchange* pDX)
{
    CTabBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BW1_TOTALS, m_totals);
    DDX_Control(pDX, IDC_BW1_NAME_EDIT, m_nameEdit);
}

BOOL CBackupWizardPage1::OnInitDialog()
{
    CTabBaseDialog::OnInitDialog();
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CBackupWizardPage1::InitializeTexts()
{
    // The tree is bound here and not in DoDataExchange, so this must run before InitializeControls
    // fills it.
    m_tree.SubclassDlgItem(IDC_BW1_TREE, this);
    m_tree.SendMessage(CCM_SETUNICODEFORMAT, FALSE);
    // Measured before the title is refitted; afterwards the designed distance could no longer be
    // read off.
    const int gap = GetItemGap(IDC_BW1_NAME_TITLE, IDC_BW1_NAME_EDIT);
    SetItemTextWithToolTip(this, IDC_BW1_NAME_TITLE, LoadMapString("IDS_BW_1_FILE_NAME_TITLE"));
    SetItemTextWithToolTip(this, IDC_BW1_NAME_EDIT, LoadMapString("IDS_BW_1_FILE_NAME_CTRL"));
    SetItemTextWithToolTip(this, IDC_BW1_TREE_TITLE, LoadMapString("IDS_BW_1_CHOOSE_TITLE"));
    SetItemTextWithToolTip(this, IDC_BW1_TREE, LoadMapString("IDS_BW_1_CHOOSE_CTRL"));
    FitItemToText(IDC_BW1_NAME_TITLE, 0, -1);
    PlaceItemBeside(IDC_BW1_NAME_TITLE, IDC_BW1_NAME_EDIT, 2, gap);
    FitItemToText(IDC_BW1_TREE_TITLE, 0, -1);

    const UINT kept = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft;
    const UINT wide = kept | CAutosizingDlgItem::kRight;
    m_autosizeItems.AddItem(this, IDC_BW1_TREE_TITLE, kept);
    m_autosizeItems.AddItem(this, IDC_BW1_NAME_TITLE, kept);
    m_autosizeItems.AddItem(this, IDC_BW1_NAME_EDIT, wide);
    m_autosizeItems.AddItem(this, IDC_BW1_TREE, wide | CAutosizingDlgItem::kBottom);
    m_autosizeItems.AddItem(this, IDC_BW1_TOTALS,
                            CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kBottom | CAutosizingDlgItem::kRight);
    m_initializing = FALSE;
}

void CBackupWizardPage1::InitializeControls()
{
    if (m_fileSet == NULL)
        return;
    m_tree.SetCheckedPaths(m_fileSet->sourcePaths);
    m_tree.BuildTree();
    m_nameEdit.SetWindowText(m_fileSet->name);
}

BOOL CBackupWizardPage1::ValidateInput()
{
    CString name;
    m_nameEdit.GetWindowText(name);
    CStringArray sources;
    m_tree.GetSelectedSources(sources);
    int controlId = 0;
    const char* problem = CheckInput(name, m_otherNames, (int)sources.GetSize(), controlId);
    if (problem == NULL)
        return TRUE;
    MessageBoxByKey(problem, NULL, MB_OK | MB_ICONEXCLAMATION, 0);
    // WM_NEXTDLGCTL goes to the control's actual parent, which need not be this page, and unlike a
    // bare SetFocus it keeps the default button right.
    CWnd* control = controlId == IDC_BW1_TREE ? static_cast<CWnd*>(&m_tree) : &m_nameEdit;
    control->GetParent()->SendMessage(WM_NEXTDLGCTL, (WPARAM)control->m_hWnd, TRUE);
    if (control == &m_nameEdit) {
        m_nameEdit.SetSel(0, -1);
        m_nameEdit.SendMessage(EM_SCROLLCARET);
    }
    return FALSE;
}

BOOL CBackupWizardPage1::SaveToFileSet()
{
    m_nameEdit.GetWindowText(m_fileSet->name);
    // Emptied first so that sources unticked since the last save do not stay in the list.
    m_fileSet->sourcePaths.RemoveAll();
    m_tree.GetSelectedSources(m_fileSet->sourcePaths);
    return TRUE;
}

BOOL CBackupWizardPage1::OnEraseBkgnd(CDC* pDC)
{
    return CTabBaseDialog::OnEraseBkgnd(pDC);
}
