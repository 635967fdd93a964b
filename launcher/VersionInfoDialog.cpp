/*
 * Fills a dialog with the version and legal notice of the running module and a list of programs
 * with their versions. OnInitDialog reads its own module file with GetFileVersionTexts, splices
 * the version into a line from the text library, then appends the lines of BuildProgramList to an
 * edit control. BuildProgramList walks the slots of the item table and uses the same reader for
 * each program it keeps. The table is held by pointer only, so it must outlive the dialog; a null
 * table gives an empty list.
 */
#include "VersionInfoDialog.h"

#include <vector>

#include "LaunchItemTableClass.h"
#include "LauncherPaths.h"
#include "LauncherTexts.h"
#include "resource.h"

namespace
{
// Language blocks tried in this order.
const char* const kLanguageBlocks[] = { "041104b0", "041103a4", "040904b0", "040904e4" };
}

BOOL GetFileVersionTexts(const char* path, CString& version, CString* pLegalNotice)
{
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(path, &handle);
    if (size == 0)
        return FALSE;
    std::vector<BYTE> block(size, 0);
    if (!::GetFileVersionInfoA(path, 0, size, block.data()))
        return FALSE;
    for (const char* language : kLanguageBlocks) {
        CString query;
        query.Format("\\StringFileInfo\\%s\\FileVersion", language);
        char* text = NULL;
        UINT length = 0;
        if (!::VerQueryValueA(block.data(), query, (void**)&text, &length) || text == NULL)
            continue;
        // The reported length normally counts the closing zero, which must not end up inside the
        // CString: "1.0.2" comes back with length 6 and is stored with 5 characters.
        version = CString(text, length > 0 && text[length - 1] == 0 ? (int)length - 1 : (int)length);
        query.Format("\\StringFileInfo\\%s\\LegalCopyright", language);
        text = NULL;
        length = 0;
        if (!::VerQueryValueA(block.data(), query, (void**)&text, &length) || text == NULL)
            return FALSE;
        if (pLegalNotice != NULL)
            *pLegalNotice = CString(text, length > 0 && text[length - 1] == 0 ? (int)length - 1 : (int)length);
        return TRUE;
    }
    return FALSE;
}

CVersionInfoDialog::CVersionInfoDialog(const LaunchItemTableClass* pItems)
    : CDialog(IDD_LAUNCHER_VERSION, NULL), m_pItems(pItems)
{
}

CString CVersionInfoDialog::BuildProgramList() const
{
    CString list;
    if (m_pItems == NULL)
        return list;
    for (int slot = 0; slot < m_pItems->GetCount(); ++slot) {
        const int item = m_pItems->GetSlotItem(slot);
        if (item < 0)
            continue;
        const LaunchItemClass& definition = m_pItems->GetItem(item);
        char folder[kLauncherPathSize];
        char fileName[kLauncherPathSize];
        // An item with arguments is dropped before its location is resolved, so folder and
        // fileName are filled only for items that can be listed.
        if (definition.m_arguments != NULL ||
            !ResolveItemLocation(definition, folder, sizeof(folder), fileName, sizeof(fileName)))
            continue;
        char path[kLauncherPathSize];
        JoinFolderAndName(folder, fileName, path, sizeof(path));
        CString version;
        // The reader can fail after it has set the version, when the legal notice is missing, so
        // the text is emptied to leave a blank column.
        if (!GetFileVersionTexts(path, version, NULL))
            version.Empty();
        CString line;
        line.Format("%-32s\t%s\r\n", fileName, (const char*)version);
        list += line;
    }
    return list;
}

BOOL CVersionInfoDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    char ownPath[kLauncherPathSize] = { 0 };
    ::GetModuleFileNameA(AfxGetInstanceHandle(), ownPath, sizeof(ownPath) - 1);
    CString version;
    CString notice;
    GetFileVersionTexts(ownPath, version, &notice);
    CString lineFormat;
    LauncherTextSourceClass::ResourceLibrary().GetText(IDS_LAUNCHER_VERSION_LINE, lineFormat);
    CString line;
    // The format comes from the resource library: only its first %s takes the version.
    const int placeholder = lineFormat.Find("%s");
    // Splicing instead of calling Format keeps any other percent sign in the text literal; the 2
    // skips the placeholder itself.
    if (placeholder >= 0)
        line = lineFormat.Left(placeholder) + version + lineFormat.Mid(placeholder + 2);
    else
        line = lineFormat;
    SetDlgItemText(IDC_VERSION_LINE, line);
    SetDlgItemText(IDC_VERSION_NOTICE, notice);

    CEdit* pPrograms = (CEdit*)GetDlgItem(IDC_VERSION_PROGRAMS);
    if (pPrograms != NULL) {
        const CString list = BuildProgramList();
        int start = 0;
        while (start < list.GetLength()) {
            int end = list.Find("\r\n", start);
            end = end < 0 ? list.GetLength() : end + 2;
            const int length = pPrograms->GetWindowTextLength();
            // An empty selection at the end makes ReplaceSel append; otherwise it would overwrite
            // the selection or insert at the caret.
            pPrograms->SetSel(length, length);
            pPrograms->SendMessage(EM_SCROLLCARET);
            pPrograms->ReplaceSel(list.Mid(start, end - start));
            start = end;
        }
    }
    return TRUE;
}
