/*
 * Asks for the name, comment, compression, encryption, password and hint of a new document and
 * lets OK through only when the input passes a fixed series of checks. Setup fills the combo boxes
 * and arranges the controls before the initial choices are selected. On OK, ValidateInput pulls
 * the control contents into the members, hands them to CheckInput as one Input, and shows the
 * first Problem returned. Accepted values stay in the members for the caller, and the passwords
 * are erased at the latest when the dialog object is destroyed.
 */
#include "NewDocumentDialog.h"

#include <algorithm>

#include "ConvertChainFunctions.h"
#include "DateInfoClass.h"
#include "DocumentFilePathConverter.h"
#include "EraseAroundChildren.h"
#include "FilePath.h"
#include "StringFunctions.h"
#include "TextEncoding.h"
#include "UIString.h"
#include "resource.h"

namespace
{
// Any kind other than 1000 selects the second combo entry, and OnOK then stores 1001, so a
// different incoming value is not kept. Encryption works likewise with 2000 and 2001.
const int kCompressionNone = 1000;
const int kCompressionOn = 1001;
const int kEncryptionNone = 2000;
const int kEncryptionOn = 2001;

// The document extension from the document type string (fifth field, dots removed).
CString DocumentExtensionFromTypeString()
{
    CString extension;
    // Index 4 counts from zero. If the field is absent the extension comes back empty, and
    // AppendExtension then leaves names as typed.
    AfxExtractSubString(extension, LoadMapString("IDR_MAINFRAME"), 4, '\n');
    extension.TrimLeft('.');
    return extension;
}

CString ExtensionOf(const CString& name)
{
    const int dot = name.ReverseFind('.');
    // A dot ahead of the last separator belongs to a folder: in a.b\c the dot is at 1 and the
    // slash at 3, so there is no extension.
    const int slash = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
    if (dot < 0 || dot < slash)
        return CString();
    return name.Mid(dot + 1);
}

// A UTF-8 copy of a password that is wiped before it is freed.
class WipedUtf8
{
public:
    explicit WipedUtf8(const CString& text) : m_text(AnsiToUtf8(text)) {}
    // The destructor body runs before m_text releases the buffer, so the wipe still reaches live
    // memory, also on each early return of CheckInput.
    ~WipedUtf8()
    {
        if (m_text.m_buffer != NULL)
            ::SecureZeroMemory(m_text.m_buffer, m_text.m_size);
    }
    // Counts UTF-8 bytes, not characters, so a letter such as é adds 2.
    int Length() const { return m_text.m_buffer != NULL ? (int)strlen(m_text.m_buffer) : 0; }
    const char* Bytes() const { return m_text.m_buffer != NULL ? m_text.m_buffer : ""; }
    const TemporaryMemoryClass<char*>& Holder() const { return m_text; }

private:
    TemporaryMemoryClass<char*> m_text;
};
}

BEGIN_MESSAGE_MAP(CNewDocumentDialog, CAutosizingDialog)
    ON_WM_ERASEBKGND()
    ON_CBN_SELCHANGE(IDC_ND_ENCODE_COMBO, OnEncodeKindChanged)
END_MESSAGE_MAP()

CNewDocumentDialog::CNewDocumentDialog(const CString& proposedName, CStringArray* namesInUse, int compressionKind,
                                       int encryptionKind, const CString& documentFolder, CWnd* parent)
    : CAutosizingDialog(IDD_NEW_DOCUMENT_DIALOG, parent, IDR_MAINFRAME, TRUE, NULL),
      m_name(proposedName),
      m_namesInUse(namesInUse),
      m_compressionKind(compressionKind),
      m_encryptionKind(encryptionKind),
      m_documentFolder(documentFolder),
      m_extension(DocumentExtensionFromTypeString()),
      m_compressionIndex(compressionKind == kCompressionNone ? 0 : 1),
      m_encryptionIndex(encryptionKind == kEncryptionNone ? 0 : 1)
{
}

CNewDocumentDialog::~CNewDocumentDialog()
{
    // Covers Cancel too, where OnOK has erased nothing. OnOK leaves m_password filled, so it must
    // be read before the dialog object goes.
    CompletelyEraseCString(m_password);
    CompletelyEraseCString(m_repeatedPassword);
}

CString CNewDocumentDialog::AppendExtension(const CString& name, const CString& extension)
{
    // With the extension abc, Plan.ABC stays as it is, while Plan.v2 becomes Plan.v2.abc.
    if (extension.IsEmpty() || ExtensionOf(name).CompareNoCase(extension) == 0)
        return name;
    return name + "." + extension;
}

// Works from its arguments alone and stops at the first problem; a NULL key means the input is
// accepted. The one problem the user may override comes last, so accepting it skips no other
// check.
CNewDocumentDialog::Problem CNewDocumentDialog::CheckInput(const Input& input, const SYSTEMTIME& now)
{
    const Problem ok = {NULL, 0, FALSE};
    if (input.name.IsEmpty())
        return Problem{"IDS_MESSAGEBOX_ND_DIALOG_NAME_NO_CHARACTER", IDC_ND_NAME_EDIT, FALSE};
    if (input.name.GetLength() > kMaxNameLength)
        return Problem{"IDS_MESSAGEBOX_ND_DIALOG_NAME_TOO_LONG", IDC_ND_NAME_EDIT, FALSE};
    const CString name = AppendExtension(input.name, input.extension);
    if (!IsValidFileName(name, FALSE))
        return Problem{"IDS_MESSAGEBOX_ND_DIALOG_NAME_ILLEGAL_CHARACTER", IDC_ND_NAME_EDIT, FALSE};
    if (input.namesInUse != NULL && FindInStringArray(*input.namesInUse, name, 0, TRUE) >= 0)
        return Problem{"IDS_MESSAGEBOX_ND_DIALOG_NAME_DUPLICATES", IDC_ND_NAME_EDIT, FALSE};
    if (!input.documentFolder.IsEmpty()) {
        // The limit applies to the longer of the two derived paths, not to the document's own; the
        // log path is built from the date passed in.
        CDocumentFilePathConverter paths(CombinePath(input.documentFolder, name, kTrailingAsIs));
        CString history, log;
        paths.GetHistoryFilePath(history);
        paths.GetLogFilePath(log, MakeDateInfoFromSystemTime(now));
        if (std::max(history.GetLength(), log.GetLength()) > kMaxDerivedPathLength)
            return Problem{"IDS_MESSAGEBOX_ND_DIALOG_NAME_PATH_TOO_LONG", IDC_ND_NAME_EDIT, FALSE};
    }
    if (!input.encrypt)
        return ok;

    const WipedUtf8 password(input.password);
    const WipedUtf8 repeated(input.repeated);
    const int length = password.Length();
    if (length < kMinPasswordLength || length > kMaxPasswordLength)
        return Problem{"IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_ILLEGAL_LENGTH", IDC_ND_PASSWORD_EDIT, FALSE};
    // Comparing the lengths first keeps memcmp within both buffers.
    if (length != repeated.Length() || memcmp(password.Bytes(), repeated.Bytes(), length) != 0)
        return Problem{"IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_TYPED_2_PASSWORDS_DIFFER", IDC_ND_PASSWORD_EDIT, FALSE};
    if (!IsValidPasswordText(password.Holder()))
        return Problem{"IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_ILLEGAL_CHARACTER", IDC_ND_PASSWORD_EDIT, FALSE};
    if (input.hint.Find(input.password) >= 0)
        return Problem{"IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_IN_THE_HINT_STRING", IDC_ND_PASSWORD_EDIT, FALSE};
    // TRUE turns this into a question, so the user can still accept a weak password.
    if (!IsStrongPasswordText(password.Holder()))
        return Problem{"IDS_MESSAGEBOX_CONVERT_DLL_PASSWORD_ASK_WEAK_PASSWORD", IDC_ND_PASSWORD_EDIT, TRUE};
    return ok;
}

void CNewDocumentDialog::DoDataExchange(CDataExchange* pDX)
{
    CAutosizingDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ND_NAME_EDIT, m_name);
    DDX_Text(pDX, IDC_ND_COMMENT_EDIT, m_comment);
    // The indexes are positions in the combo lists, 0 for none and 1 for on, matching the order of
    // the AddString calls in InitializeTexts.
    DDX_CBIndex(pDX, IDC_ND_COMPRESSION_COMBO, m_compressionIndex);
    DDX_CBIndex(pDX, IDC_ND_ENCODE_COMBO, m_encryptionIndex);
    DDX_Text(pDX, IDC_ND_PASSWORD_EDIT, m_password);
    DDX_Text(pDX, IDC_ND_REPEAT_EDIT, m_repeatedPassword);
    DDX_Text(pDX, IDC_ND_HINT_EDIT, m_hint);
}

BOOL CNewDocumentDialog::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    // The combo entries must exist before InitializeControls selects one of them; filling the
    // lists later would also clear the selection.
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CNewDocumentDialog::InitializeTexts()
{
    SetWindowText(LoadMapString("IDS_NEW_DOCUMENT_WINDOW_TITLE"));
    struct
    {
        int id;
        const char* key;
    } const texts[] = {
        {IDOK, "IDS_NEW_DOCUMENT_OK_BUTTON"},
        {IDCANCEL, "IDS_NEW_DOCUMENT_CANCEL_BUTTON"},
        {IDC_ND_NAME_TITLE, "IDS_NEW_DOCUMENT_NAME_CHANGEABLE_TITLE"},
        {IDC_ND_NAME_EDIT, "IDS_NEW_DOCUMENT_NAME_EDIT"},
        {IDC_ND_COMMENT_TITLE, "IDS_NEW_DOCUMENT_COMMENT_TITLE"},
        {IDC_ND_COMMENT_EDIT, "IDS_NEW_DOCUMENT_COMMENT_EDIT"},
        {IDC_ND_COMPRESSION_TITLE, "IDS_NEW_DOCUMENT_COMPRESSION_TITLE"},
        {IDC_ND_ENCODE_TITLE, "IDS_NEW_DOCUMENT_ENCODE_TITLE"},
        {IDC_ND_PASSWORD_TITLE, "IDS_NEW_DOCUMENT_PASSWORD_TITLE_1"},
        {IDC_ND_REPEAT_TITLE, "IDS_NEW_DOCUMENT_PASSWORD_TITLE_2"},
        {IDC_ND_CAUTION_TITLE, "IDS_NEW_DOCUMENT_CAUTION_TITLE"},
        {IDC_ND_HINT_TITLE, "IDS_NEW_DOCUMENT_HINT_TITLE"},
    };
    for (const auto& text : texts)
        SetItemTextWithToolTip(this, text.id, LoadMapString(text.key));
    CString caution = LoadMapString("IDS_NEW_DOCUMENT_CAUTION_TEXT");
    // These literals only inform the user; CheckInput enforces kMinPasswordLength and
    // kMaxPasswordLength, so all must change together, as must the copies in ValidateInput.
    ReplacePlaceholder(caution, "--MIN LENGTH--", "8", TRUE);
    ReplacePlaceholder(caution, "--MAX LENGTH--", "56", FALSE);
    SetItemTextWithToolTip(this, IDC_ND_CAUTION_TEXT, caution);

    CComboBox* compression = static_cast<CComboBox*>(GetDlgItem(IDC_ND_COMPRESSION_COMBO));
    compression->ResetContent();
    compression->AddString(LoadMapString("IDS_NEW_DOCUMENT_COMPRESSION_NO"));
    compression->AddString(LoadMapString("IDS_NEW_DOCUMENT_COMPRESSION_YES"));
    CComboBox* encryption = static_cast<CComboBox*>(GetDlgItem(IDC_ND_ENCODE_COMBO));
    encryption->ResetContent();
    encryption->AddString(LoadMapString("IDS_NEW_DOCUMENT_ENCODE_NO"));
    encryption->AddString(LoadMapString("IDS_NEW_DOCUMENT_ENCODE_YES"));

    CUIntArray titles;
    titles.Add(IDC_ND_COMPRESSION_TITLE);
    titles.Add(IDC_ND_ENCODE_TITLE);
    titles.Add(IDC_ND_PASSWORD_TITLE);
    titles.Add(IDC_ND_REPEAT_TITLE);
    // Taken before the titles are refitted, so the fields can be placed at their original distance
    // from the new title edges. titles[i] and fields[i] form a pair, so both lists need the same
    // order.
    const int fieldGap = GetItemGap(IDC_ND_COMPRESSION_TITLE, IDC_ND_COMPRESSION_COMBO);
    FitItemsToText(titles, 0, -1);
    FitItemToText(IDC_ND_CAUTION_TITLE, 0, 6);
    EqualizeItemWidths(titles, 0);
    const int fields[4] = {IDC_ND_COMPRESSION_COMBO, IDC_ND_ENCODE_COMBO, IDC_ND_PASSWORD_EDIT, IDC_ND_REPEAT_EDIT};
    for (int i = 0; i < 4; ++i)
        PlaceItemBeside(titles[i], fields[i], 2, fieldGap);

    const int buttonGap = GetItemGap(IDOK, IDCANCEL);
    CUIntArray buttons;
    buttons.Add(IDOK);
    buttons.Add(IDCANCEL);
    FitItemsToText(buttons, 1, -2);
    PlaceItemBeside(IDOK, IDCANCEL, 1, buttonGap);

    // The bits are kTop 1, kLeft 2, kBottom 4 and kRight 8, so bottomWide comes to 14.
    const UINT top = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kRight;   // 11
    const UINT all = top | CAutosizingDlgItem::kBottom;                                                    // 15
    const UINT bottom = CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kBottom;                           // 6
    const UINT bottomWide = CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kBottom | CAutosizingDlgItem::kRight;
    const UINT corner = CAutosizingDlgItem::kBottom | CAutosizingDlgItem::kRight;                         // 12
    m_autosizeItems.AddItem(this, IDC_ND_NAME_TITLE, top);
    m_autosizeItems.AddItem(this, IDC_ND_NAME_EDIT, top);
    m_autosizeItems.AddItem(this, IDC_ND_COMMENT_TITLE, top);
    m_autosizeItems.AddItem(this, IDC_ND_COMMENT_EDIT, all);
    const int bottomTitles[] = {IDC_ND_COMPRESSION_TITLE, IDC_ND_ENCODE_TITLE, IDC_ND_PASSWORD_TITLE,
                                IDC_ND_REPEAT_TITLE, IDC_ND_CAUTION_TITLE};
    for (int id : bottomTitles)
        m_autosizeItems.AddItem(this, id, bottom);
    const int bottomFields[] = {IDC_ND_COMPRESSION_COMBO, IDC_ND_ENCODE_COMBO, IDC_ND_PASSWORD_EDIT,
                                IDC_ND_REPEAT_EDIT, IDC_ND_CAUTION_TEXT, IDC_ND_HINT_TITLE,
                                IDC_ND_HINT_EDIT, IDC_ND_CAUTION_FRAME};
    for (int id : bottomFields)
        m_autosizeItems.AddItem(this, id, bottomWide);
    m_autosizeItems.AddItem(this, IDOK, corner);
    m_autosizeItems.AddItem(this, IDCANCEL, corner);
    m_initializing = FALSE;
}

void CNewDocumentDialog::InitializeControls()
{
    m_compressionIndex = m_compressionKind == kCompressionNone ? 0 : 1;
    m_encryptionIndex = m_encryptionKind == kEncryptionNone ? 0 : 1;
    UpdateData(FALSE);
    // Runs after UpdateData(FALSE) because it reads the selection from the combo box, not from
    // m_encryptionIndex.
    UpdateControls();
}

void CNewDocumentDialog::UpdateControls()
{
    // No selection gives -1 and so counts as encrypted. The control is read directly since the
    // member is stale until the next UpdateData(TRUE).
    const BOOL encrypt = static_cast<CComboBox*>(GetDlgItem(IDC_ND_ENCODE_COMBO))->GetCurSel() != 0;
    GetDlgItem(IDC_ND_PASSWORD_EDIT)->EnableWindow(encrypt);
    GetDlgItem(IDC_ND_REPEAT_EDIT)->EnableWindow(encrypt);
    GetDlgItem(IDC_ND_HINT_EDIT)->EnableWindow(encrypt);
}

void CNewDocumentDialog::OnEncodeKindChanged()
{
    UpdateControls();
}

void CNewDocumentDialog::FocusControl(int id)
{
    CWnd* control = GetDlgItem(id);
    if (control == NULL)
        return;
    // Goes through the dialog manager so that the default button is kept up to date, which
    // SetFocus alone does not do.
    SendMessage(WM_NEXTDLGCTL, (WPARAM)control->m_hWnd, TRUE);
    control->SetFocus();
    control->SendMessage(EM_SETSEL, 0, -1);
    control->SendMessage(EM_SCROLLCARET);
}

BOOL CNewDocumentDialog::ValidateInput()
{
    if (!UpdateData(TRUE))
        return FALSE;
    Input input;
    input.name = m_name;
    input.encrypt = m_encryptionIndex != 0;
    input.password = m_password;
    input.repeated = m_repeatedPassword;
    input.hint = m_hint;
    input.documentFolder = m_documentFolder;
    input.extension = m_extension;
    input.namesInUse = m_namesInUse;
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    const Problem problem = CheckInput(input, now);
    // Erased at once, before a message box can keep these strings in memory while it waits.
    CompletelyEraseCString(input.password);
    CompletelyEraseCString(input.repeated);
    if (problem.key == NULL)
        return TRUE;
    if (problem.question) {
        // Any answer but Cancel accepts the weak password; Cancel falls through to put the focus
        // back on the field.
        if (MessageBoxByKey(problem.key, NULL, MB_OKCANCEL | MB_ICONQUESTION, 0) != IDCANCEL)
            return TRUE;
    } else {
        CMapStringToString placeholders;
        placeholders.SetAt("--MIN LENGTH--", "8");
        placeholders.SetAt("--MAX LENGTH--", "56");
        MessageBoxByKey(problem.key, &placeholders, MB_OK | MB_ICONEXCLAMATION, 0);
    }
    FocusControl(problem.controlId);
    return FALSE;
}

void CNewDocumentDialog::OnOK()
{
    if (!ValidateInput())
        return;
    // CheckInput tested the name with this same extension step, so the stored name is the one that
    // was checked.
    m_name = AppendExtension(m_name, m_extension);
    m_compressionKind = m_compressionIndex == 0 ? kCompressionNone : kCompressionOn;
    m_encryptionKind = m_encryptionIndex == 0 ? kEncryptionNone : kEncryptionOn;
    CompletelyEraseCString(m_repeatedPassword);
    // CDialog::OnOK would run UpdateData(TRUE) again, replacing m_name with the bare edit text and
    // refilling the repeated password.
    EndDialog(IDOK);
}

BOOL CNewDocumentDialog::OnEraseBkgnd(CDC* pDC)
{
    BOOL erased;
    {
        // The inner block ends the clip object's life before the frame, itself a child window, is
        // painted below.
        CExcludeClipForChildClass clip(this, pDC);
        erased = CAutosizingDialog::OnEraseBkgnd(pDC);
    }
    // The etched frame paints no inside: erase it around the caution texts it holds.
    CWnd* frame = GetDlgItem(IDC_ND_CAUTION_FRAME);
    if (frame == NULL || !frame->IsWindowVisible())
        return erased;
    const int saved = pDC->SaveDC();
    CRect inside;
    frame->GetWindowRect(&inside);
    ScreenToClient(&inside);
    // Leaves the 2-pixel etched border alone: a frame 200 wide is filled from 2 to 198.
    inside.DeflateRect(2, 2);
    pDC->IntersectClipRect(&inside);
    const int held[2] = {IDC_ND_CAUTION_TITLE, IDC_ND_CAUTION_TEXT};
    for (int id : held) {
        CWnd* text = GetDlgItem(id);
        if (text == NULL || !text->IsWindowVisible())
            continue;
        CRect rect;
        text->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // Visible texts are cut out so that the fill does not paint over them and cause flicker;
        // hidden ones are filled like the rest.
        pDC->ExcludeClipRect(&rect);
    }
    pDC->FillRect(&inside, CBrush::FromHandle(::GetSysColorBrush(COLOR_BTNFACE)));
    pDC->RestoreDC(saved);
    return erased;
}
