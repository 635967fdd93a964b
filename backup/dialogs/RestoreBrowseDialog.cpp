/*
 * Shows the paths of a restore list as a folder tree and has a worker thread restore the item the
 * user picks. The context menu and the button both end in the dialog's OnSaveAs, which asks for a
 * folder and calls StartPartialRestore; that gathers the matching entries into a new list, posts
 * it and starts a timer. OnTimer waits for the done flag and releases the request. m_pending links
 * these steps: while it is set, IsIdle keeps a second request from starting. SetBusy switches
 * between the browser and the status dialog, so that one of them takes input at a time.
 */
#include "RestoreBrowseDialog.h"

#include <algorithm>

#include "BrowseForFolderClass.h"
#include "EraseAroundChildren.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "ObjectInfoClass.h"
#include "RestoreCopyFileInfoClass.h"
#include "StatusDialog.h"
#include "StatusError.h"
#include "ThreadMessageClasses.h"
#include "UIString.h"
#include "resource.h"

namespace
{
const UINT_PTR kPollTimer = 100;
// Milliseconds, used both between two timer checks and between two attempts to post a request.
const UINT kPollPeriod = 10;

// Returns an index into the system image list, the list InitializeTexts gives the tree, or -1 on
// failure. With SHGFI_USEFILEATTRIBUTES in 'extra' the path need not exist: the icon follows from
// the name and the attributes alone.
int SmallIcon(const CString& path, DWORD attributes, UINT extra)
{
    SHFILEINFOA info = {};
    if (::SHGetFileInfoA(path, attributes, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON | extra) == 0)
        return -1;
    return info.iIcon;
}
}

BEGIN_MESSAGE_MAP(CRestoreBrowseTreeCtrl, CTreeCtrl)
    ON_WM_RBUTTONDOWN()
    ON_COMMAND(ID_RESTORE_BROWSE_SAVE_AS, OnSaveAs)
END_MESSAGE_MAP()

CString CRestoreBrowseTreeCtrl::GetItemPath(HTREEITEM item) const
{
    CStringArray components;
    // Walking up meets the names in reverse, so each goes to the front: first "a.txt", then
    // "Docs", "a.txt". A NULL item leaves the list empty.
    for (; item != NULL; item = GetParentItem(item))
        components.InsertAt(0, GetItemText(item));
    CString path;
    JoinPathComponents(path, components, FALSE);
    return path;
}

void CRestoreBrowseTreeCtrl::OnRButtonDown(UINT, CPoint point)
{
    UINT where = 0;
    HTREEITEM item = HitTest(point, &where);
    if (item == NULL)
        return;
    // The menu command carries no item, so the clicked one is selected first; the dialog's
    // OnSaveAs works on the selection.
    SelectItem(item);
    CRestoreBrowseDialog* browser = dynamic_cast<CRestoreBrowseDialog*>(GetParent());
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING | (browser != NULL && browser->IsIdle() ? MF_ENABLED : MF_GRAYED),
                    ID_RESTORE_BROWSE_SAVE_AS, LoadMapString("IDS_RESTORE_BROWSE_SAVE_AS"));
    CPoint screen = point;
    ClientToScreen(&screen);
    // The menu's owner is the tree itself, so the command arrives at the tree's OnSaveAs and not
    // at the dialog's.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
    PostMessage(WM_NULL);
}

void CRestoreBrowseTreeCtrl::OnSaveAs()
{
    // The high word of WPARAM is 0, which is BN_CLICKED, so the dialog handles this like a click
    // on its own button.
    GetParent()->SendMessage(WM_COMMAND, IDC_RESTORE_BROWSE_SAVE_AS);
}

BEGIN_MESSAGE_MAP(CRestoreBrowseDialog, CAutosizingDialog)
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_RESTORE_BROWSE_SAVE_AS, OnSaveAs)
END_MESSAGE_MAP()

CRestoreBrowseDialog::CRestoreBrowseDialog(CStatusDialog* statusDialog, ShowRestoreBrowseParamClass* request,
                                           CWnd* parent)
    : CAutosizingDialog(IDD_RESTORE_BROWSE_DIALOG, parent, IDR_MAINFRAME, TRUE, "RestoreBrowseDialog"),
      m_statusDialog(statusDialog),
      m_request(request),
      m_pending(NULL),
      m_lastStatusTime(0)
{
}

CRestoreBrowseDialog::~CRestoreBrowseDialog()
{
}

CRestoreCopyFileInfoClass* CRestoreBrowseDialog::GetJobList() const
{
    return m_request != NULL ? static_cast<CRestoreCopyFileInfoClass*>(m_request->m_first) : NULL;
}

BOOL CRestoreBrowseDialog::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    if (m_statusDialog != NULL && m_statusDialog->GetSafeHwnd() != NULL) {
        m_statusDialog->SetWindowPos(this, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        m_statusDialog->EnableWindow(FALSE);
        m_statusDialog->ShowWindow(SW_HIDE);
    }
    SetForegroundWindow();
    // The order matters: InitializeTexts attaches m_tree to its control, and InitializeControls
    // then fills it.
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CRestoreBrowseDialog::InitializeTexts()
{
    m_tree.SubclassDlgItem(IDC_RESTORE_BROWSE_TREE, this);
    SHFILEINFOA info = {};
    // The system owns this image list and shares it among callers, so the handle is set on the
    // tree but must not be destroyed here.
    HIMAGELIST icons = (HIMAGELIST)::SHGetFileInfoA("C:\\", 0, &info, sizeof(info),
                                                    SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    if (icons != NULL)
        m_tree.SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)icons);
    m_tree.SendMessage(CCM_SETUNICODEFORMAT, FALSE);
    SetWindowText(LoadMapString("IDS_RESTORE_BROWSE_DIALOG"));
    SetItemTextWithToolTip(this, IDC_RESTORE_BROWSE_INFO, LoadMapString("IDS_RESTORE_BROWSE_DIALOG_INFO"));
    SetItemTextWithToolTip(this, IDC_RESTORE_BROWSE_TREE, LoadMapString("IDS_RESTORE_BROWSE_DIALOG_TREE"));
    SetItemTextWithToolTip(this, IDC_RESTORE_BROWSE_SAVE_AS, LoadMapString("IDS_RESTORE_BROWSE_DIALOG_SAVE_AS_BUTTON"));
    SetItemTextWithToolTip(this, IDCANCEL, LoadMapString("IDS_RESTORE_BROWSE_DIALOG_CLOSE_BUTTON"));
    const int gap = GetItemGap(IDC_RESTORE_BROWSE_SAVE_AS, IDCANCEL);
    CUIntArray buttons;
    buttons.Add(IDCANCEL);
    buttons.Add(IDC_RESTORE_BROWSE_SAVE_AS);
    FitItemsToText(buttons, 1, -2);
    PlaceItemBeside(IDC_RESTORE_BROWSE_SAVE_AS, IDCANCEL, 1, gap);
    const UINT wide = CAutosizingDlgItem::kTop | CAutosizingDlgItem::kLeft | CAutosizingDlgItem::kRight;
    const UINT corner = CAutosizingDlgItem::kBottom | CAutosizingDlgItem::kRight;
    m_autosizeItems.AddItem(this, IDC_RESTORE_BROWSE_INFO, wide);
    m_autosizeItems.AddItem(this, IDC_RESTORE_BROWSE_TREE, wide | CAutosizingDlgItem::kBottom);
    m_autosizeItems.AddItem(this, IDC_RESTORE_BROWSE_SAVE_AS, corner);
    m_autosizeItems.AddItem(this, IDCANCEL, corner);
    m_initializing = FALSE;
}

void CRestoreBrowseDialog::InitializeControls()
{
    CWaitCursor wait;
    m_tree.SetRedraw(FALSE);
    m_tree.DeleteAllItems();
    const int folderIcon = std::max(SmallIcon("folder", FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES), 0);
    const int fileIcon = std::max(SmallIcon("file", FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES), 0);
    const CRestoreCopyFileInfoClass* list = GetJobList();
    // Walks each path from its root down, reusing items that are already there and adding the
    // missing ones. "C:\Docs\a.txt" and "C:\docs\b.txt" thus share one folder item, which keeps
    // the spelling met first. Without a job list the tree stays empty.
    for (int i = 0; list != NULL && i < list->GetCount(); ++i) {
        CStringArray components;
        SplitPathComponents(list->GetPath(i), components, FALSE);
        CString running;
        HTREEITEM parent = TVI_ROOT;
        for (INT_PTR c = 0; c < components.GetSize(); ++c) {
            if (c == 0) {
                CStringArray first;
                first.Add(components[0]);
                JoinPathComponents(running, first, FALSE);
            } else {
                AppendPath(running, components[c], kTrailingAsIs);
            }
            HTREEITEM found = NULL;
            for (HTREEITEM child = m_tree.GetChildItem(parent == TVI_ROOT ? NULL : parent); child != NULL;
                 child = m_tree.GetNextSiblingItem(child)) {
                if (m_tree.GetItemText(child).CompareNoCase(components[c]) == 0) {
                    found = child;
                    break;
                }
            }
            if (found == NULL) {
                // The icon of the path itself is tried first, provided its attributes can be read.
                // Failing that, the last component of a file gets the icon of its file type or
                // else the general file icon, and every other component gets the folder icon.
                DWORD attributes = 0;
                int icon = GetPathAttributes(running, attributes) ? SmallIcon(running, 0, 0) : -1;
                const BOOL lastOfFile = c == components.GetSize() - 1 && !list->IsFolderEntry(i);
                if (icon < 0 && lastOfFile) {
                    icon = SmallIcon(components[c], FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES);
                    if (icon < 0)
                        icon = fileIcon;
                }
                if (icon < 0)
                    icon = folderIcon;
                found = m_tree.InsertItem(components[c], icon, icon, parent, TVI_LAST);
            }
            parent = found;
        }
    }
    if (m_statusDialog != NULL && m_statusDialog->GetSafeHwnd() != NULL) {
        ShowStatusLine("IDS_RESTORE_MESSAGE_SHOWING_BROWSER", CString(), 1);
        ThreadMessageBaseClass enable;
        enable.m_answerWanted = FALSE;
        m_statusDialog->OnEnableCancel(&enable, TRUE);
    }
    m_tree.SelectItem(m_tree.GetRootItem());
    m_tree.SetRedraw(TRUE);
}

// Lines 1 to 3 of the status dialog: what, where and who; an empty key clears the line.
void CRestoreBrowseDialog::ShowStatusLine(const char* key, const CString& value, int line)
{
    if (m_statusDialog == NULL || m_statusDialog->GetSafeHwnd() == NULL)
        return;
    SetStatusMessageParamClass request;
    request.m_answerWanted = FALSE;
    const int command = key != NULL ? 0 : -2;
    const CString text = key != NULL ? key : "";
    if (!value.IsEmpty())
        request.m_placeholders.SetAt("--FILE NAME--", value);
    if (line == 1) {
        request.m_whatCommand = command;
        request.m_whatKey = text;
    } else if (line == 2) {
        request.m_whereCommand = command;
        request.m_whereKey = text;
    } else {
        request.m_whoCommand = command;
        request.m_whoKey = text;
    }
    m_statusDialog->OnSetStatusMessage(&request);
}

void CRestoreBrowseDialog::GatherRestoreEntries(const CRestoreCopyFileInfoClass& all, CRestoreCopyFileInfoClass& out,
                                                const CString& itemPath, const CString& targetFolder)
{
    // The chosen item's own name is kept under the target. For the item "C:\Docs\Work" the leading
    // "C:\Docs" is cut off, so "C:\Docs\Work\a.txt" with the target "D:\Out" becomes
    // "D:\Out\Work\a.txt".
    const CString base = GetParentFolder(itemPath);
    for (int i = 0; i < all.GetCount(); ++i) {
        const CString path = all.GetPath(i);
        // The tree joins paths that differ only in letter case; so does the choice of entries.
        CString upperItem = itemPath, upperPath = path;
        upperItem.MakeUpper();
        upperPath.MakeUpper();
        if (!IsSamePath(upperPath, upperItem) && !IsPathInside(upperItem, upperPath))
            continue;
        BOOL duplicate = FALSE;
        // Object and parse node together identify an entry; its path is not compared.
        for (int j = 0; j < out.GetCount() && !duplicate; ++j)
            duplicate = out.GetObject(j) == all.GetObject(i) && out.GetParseNode(j) == all.GetParseNode(i);
        if (duplicate)
            continue;
        CString relative;
        if (!base.IsEmpty()) {
            relative = path.Mid(base.GetLength());
        } else {
            // A root item has no parent folder: its stored form goes under the target folder.
            CStringArray components;
            SplitPathComponents(path, components, FALSE);
            for (INT_PTR c = 0; c < components.GetSize(); ++c)
                AppendPath(relative, components[c], kTrailingAsIs);
        }
        relative.TrimLeft('\\');
        // Windows allows no colon in a file or folder name, so a drive such as "C:" becomes a
        // folder "C" under the target.
        relative.Remove(':');
        const CString destination = CombinePath(targetFolder, relative, kTrailingAsIs);
        const DWORD now = ::GetTickCount();
        // After the first entry the status lines change at most once in 50 ms, so that redrawing
        // does not slow down a long list. The unsigned subtraction stays right when the tick
        // counter wraps: from 0xFFFFFFF0 to 0x00000030 it gives 0x40, which is 64 ms.
        if (out.GetCount() == 0 || now - m_lastStatusTime >= 50) {
            m_lastStatusTime = now;
            ShowStatusLine("IDS_RESTORE_MESSAGE_GATHERING_FILE_INFORMATION", CString(), 1);
            ShowStatusLine(NULL, CString(), 2);
            ShowStatusLine("IDS_RESTORE_MESSAGE_RESTORING_DST_FILE", destination, 3);
        }
        if (all.IsFolderEntry(i))
            out.AddFolder(destination, all.GetObject(i));
        else
            out.InsertFile(destination, all.GetObject(i), all.GetRecord(i), all.GetParseNode(i));
    }
}

void CRestoreBrowseDialog::SetBusy(BOOL busy)
{
    GetDlgItem(IDC_RESTORE_BROWSE_SAVE_AS)->EnableWindow(!busy);
    GetDlgItem(IDCANCEL)->EnableWindow(!busy);
    CMenu* system = GetSystemMenu(FALSE);
    // Close has to follow the Cancel button, as it is a second way to end the dialog while a
    // request is pending.
    if (system != NULL)
        system->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | (busy ? MF_GRAYED : MF_ENABLED));
    const BOOL status = m_statusDialog != NULL && m_statusDialog->GetSafeHwnd() != NULL;
    if (busy) {
        if (status) {
            // Puts the browser behind the status dialog; the other branch does the reverse. The
            // status dialog is enabled and shown before the browser is disabled, so an enabled
            // window is there to take the foreground.
            SetWindowPos(m_statusDialog, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            m_statusDialog->EnableWindow(TRUE);
            m_statusDialog->ShowWindow(SW_SHOW);
        }
        EnableWindow(FALSE);
        if (status) {
            m_statusDialog->SetForegroundWindow();
            // Paints at once, because StartPartialRestore goes on to gather entries on this thread
            // without handling messages in between.
            m_statusDialog->UpdateWindow();
        }
    } else {
        if (status) {
            m_statusDialog->SetWindowPos(this, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            m_statusDialog->EnableWindow(FALSE);
            m_statusDialog->ShowWindow(SW_HIDE);
        }
        EnableWindow(TRUE);
        SetForegroundWindow();
    }
}

void CRestoreBrowseDialog::StartPartialRestore(const CString& itemPath, const CString& targetFolder)
{
    if (!IsIdle())
        return;
    SetBusy(TRUE);
    CRestoreCopyFileInfoClass* list = new CRestoreCopyFileInfoClass;
    if (GetJobList() != NULL)
        GatherRestoreEntries(*GetJobList(), *list, itemPath, targetFolder);
    ShowRestoreBrowseRestoreFileParamClass* request = new ShowRestoreBrowseRestoreFileParamClass;
    request->m_senderThreadId = ::GetCurrentThreadId();
    request->m_answerWanted = TRUE;
    request->SetRestoreList(list);
    request->m_targetFolder = targetFolder;
    // The request outlives this call: the worker marks it done, OnTimer acknowledges it, and the
    // worker then deletes it.
    m_pending = request;
    if (m_request != NULL && m_request->m_answerWanted) {
        while (!::PostThreadMessage(m_request->m_senderThreadId, WM_STATUS_ANSWER, kStatusRestoreFiles,
                                    reinterpret_cast<LPARAM>(request)))
            ::Sleep(kPollPeriod);
    }
    // A timer instead of a blocking wait keeps this thread handling messages, so the status dialog
    // can repaint and take input during the restore.
    SetTimer(kPollTimer, kPollPeriod, NULL);
}

void CRestoreBrowseDialog::OnTimer(UINT_PTR id)
{
    if (id != kPollTimer) {
        CAutosizingDialog::OnTimer(id);
        return;
    }
    // The timer is stopped first and started again only while the request is unfinished. The
    // message box below runs its own message loop and would otherwise let further ticks enter this
    // handler.
    KillTimer(kPollTimer);
    if (m_pending == NULL)
        return;
    if (!m_pending->m_done) {
        SetTimer(kPollTimer, kPollPeriod, NULL);
        return;
    }
    ShowRestoreBrowseRestoreFileParamClass* finished = m_pending;
    // Comes before the message box so that the browser is enabled and in front when it appears.
    // m_pending is still set meanwhile, so IsIdle stays false.
    SetBusy(FALSE);
    // A refused folder has been reported by the worker; the user may pick another one.
    if (!finished->m_refused)
        MessageBoxByKey("IDS_MESSAGEBOX_PARTIAL_RESTORE_FINISHED", NULL, MB_OK | MB_ICONINFORMATION, 0);
    const BOOL close = finished->m_closeBrowser;
    m_pending = NULL;
    // The worker deletes the request once it is acknowledged: nothing reads it after this.
    finished->m_acknowledged = TRUE;
    if (close)
        EndDialog(IDCANCEL);
}

void CRestoreBrowseDialog::OnSaveAs()
{
    HTREEITEM item = m_tree.GetSelectedItem();
    if (item == NULL || !IsIdle())
        return;
    CString title = LoadMapString("IDS_RESTORE_BROWSE_SELECT_THE_FOLDER");
    ReplacePlaceholder(title, "--FILE NAME--", m_tree.GetItemText(item), FALSE);
    CBrowseForFolderClass picker(this, title, "", 1);
    if (picker.Browse() != 1)
        return;
    StartPartialRestore(m_tree.GetItemPath(item), picker.m_selectedPath.GetString());
}

BOOL CRestoreBrowseDialog::DestroyWindow()
{
    if (m_statusDialog != NULL && m_statusDialog->GetSafeHwnd() != NULL) {
        // The status dialog is enabled and shown before the browser disappears, so the foreground
        // passes to it and not to another application's window.
        SetWindowPos(m_statusDialog, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        m_statusDialog->EnableWindow(TRUE);
        m_statusDialog->ShowWindow(SW_SHOW);
        m_statusDialog->SetForegroundWindow();
    }
    return CAutosizingDialog::DestroyWindow();
}

BOOL CRestoreBrowseDialog::OnEraseBkgnd(CDC* pDC)
{
    CExcludeClipForChildClass clip(this, pDC);
    return CAutosizingDialog::OnEraseBkgnd(pDC);
}
