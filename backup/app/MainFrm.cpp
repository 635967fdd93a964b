/*
 * Runs the main window: menu states and prompts, the destination pane of the status bar, and the
 * entry points for work from a second instance or the scheduler. WM_COPYDATA either opens a
 * document at once or stores a mapping name, which makes a scheduled job pending. The one-second
 * timer finds that job, waits until the user's work allows it and then runs it. While a job is
 * pending, the commands here that open a dialog, a document or the help file return without
 * effect. The pane text follows the active view's page and is fitted again on each resize of the
 * visible window.
 */
#include "MainFrm.h"

#include "AppFunctions.h"
#include "BackupInfoClass.h"
#include "BriskOpenDialog.h"
#include "DestinationClass.h"
#include "DriveInfoClass.h"
#include "EditExtensionDialog.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "MarlowenApp.h"
#include "MarlowenDoc.h"
#include "MarlowenView.h"
#include "ScheduleListDialog.h"
#include "ScheduledBackupRun.h"
#include "StringFunctions.h"
#include "UIString.h"
#include "resource.h"

namespace
{
// Longest text a second instance may hand over.
const DWORD kMaximumHandOverBytes = 32768;

// Pane 0 is the message area that takes the spare width, pane 1 shows the destination.
// UpdateStatusText addresses the message area by index 0, so it must stay first.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_DESTINATION};

BOOL ScheduledJobPending()
{
    CMarlowenApp* app = CMarlowenApp::Get();
    return app != NULL && app->m_scheduledJob != 0;
}

// Until the open-backup dialog offers its schedule mode, a schedule's backup set is picked with
// the file dialog of backup set documents.
BOOL ChooseScheduleDocument(CWnd* parent, CString& documentPath)
{
    // For an extension xyz the filter becomes "*.xyz|*.xyz||": the visible label, the pattern and
    // the double bar that ends an MFC filter. The extension itself is passed without a dot.
    CString extension = CMarlowenApp::GetDocumentFileExtension();
    extension.TrimLeft('.');
    CString filter;
    filter.Format("*.%s|*.%s||", (LPCTSTR)extension, (LPCTSTR)extension);
    CFileDialog dialog(TRUE, extension, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, filter,
                       parent);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    documentPath = dialog.GetPathName();
    return TRUE;
}

// Ties a command to the string-map key of its status bar prompt. Commands whose prompt depends on
// the current page are not listed here; GetMessageString chooses their keys itself.
struct PromptEntry
{
    UINT id;
    const char* key;
};
const PromptEntry kPrompts[] = {
    {ID_TOOL_PREFERENCES, "IDS_MENU_STATUSBAR_TOOL_SHOW_PREFERENCE"},
    {ID_TOOL_BACKUP_TAB, "IDS_MENU_STATUSBAR_TOOL_SELECT_BACKUP_TAB"},
    {ID_TOOL_RESTORE_TAB, "IDS_MENU_STATUSBAR_TOOL_SELECT_RESTORE_TAB"},
    {ID_TOOL_ERASE_TAB, "IDS_MENU_STATUSBAR_TOOL_SELECT_ERASE_TAB"},
    {ID_FILE_OPEN_BACKUP_LIST, "IDS_MENU_STATUSBAR_FILE_BRISK_OPEN"},
    {ID_FILE_SAVE_SETTINGS_ONLY, "IDS_MENU_STATUSBAR_FILE_SAVE_ONLY_BACKUP_SETTING"},
    {ID_TOOL_EDIT_EXTENSIONS, "IDS_MENU_STATUSBAR_TOOL_SHOW_EDIT_EXTENSION"},
    {ID_TOOL_SELECT_DRIVE, "IDS_MENU_STATUSBAR_TOOL_SELECT_DRIVE"},
    {ID_HELP_MANUAL, "IDS_MENU_STATUSBAR_HELP_OPEN_MANUAL_PDF"},
    {ID_TOOL_SCHEDULES, "IDS_MENU_STATUSBAR_TOOL_SHOW_SCHEDULE_LIST"},
    {ID_FILE_NEW, "IDS_MENU_STATUSBAR_FILE_NEW"},
    {ID_FILE_OPEN, "IDS_MENU_STATUSBAR_FILE_OPEN"},
    {ID_APP_ABOUT, "IDS_MENU_STATUSBAR_HELP_APP_ABOUT"},
    {ID_APP_EXIT, "IDS_MENU_STATUSBAR_FILE_EXIT"},
    {ID_HELP_FINDER, "IDS_MENU_STATUSBAR_HELP_FINDER"},
};
}

// The document template creates the frame through its runtime class, which needs this macro. In
// the map below, the frame is asked before the application when MFC routes a command, so its entry
// for ID_FILE_OPEN_BACKUP_LIST is reached before the one in CMarlowenApp.
IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_GETMINMAXINFO()
    ON_WM_SHOWWINDOW()
    ON_WM_ERASEBKGND()
    ON_UPDATE_COMMAND_UI(ID_FILE_START_JOB, OnUpdateStartJob)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_SETTINGS_ONLY, OnUpdateSaveOnly)
    ON_UPDATE_COMMAND_UI(ID_TOOL_BACKUP_TAB, OnUpdateBackupTab)
    ON_UPDATE_COMMAND_UI(ID_TOOL_ERASE_TAB, OnUpdateEraseTab)
    ON_UPDATE_COMMAND_UI(ID_TOOL_SELECT_DRIVE, OnUpdateSelectDrive)
    ON_UPDATE_COMMAND_UI(ID_TOOL_DESTINATION, OnUpdateDestination)
    ON_COMMAND(ID_HELP, OnIgnoredHelp)
    ON_COMMAND(ID_CONTEXT_HELP, OnIgnoredHelp)
    ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelpFinder)
    ON_COMMAND(ID_TOOL_EDIT_EXTENSIONS, OnEditExtensionList)
    ON_COMMAND(ID_TOOL_SCHEDULES, OnAddEditSchedule)
    ON_COMMAND(ID_FILE_OPEN_BACKUP_LIST, OnOpenFromBackupList)
    ON_WM_DESTROY()
    ON_WM_COPYDATA()
    ON_WM_HELPINFO()
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(ID_TOOL_EDIT_EXTENSIONS, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(ID_TOOL_SCHEDULES, OnUpdateAlwaysEnabled)
    ON_WM_TIMER()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
    : m_splash(NULL), m_enableStartJob(TRUE), m_enableSaveOnly(TRUE), m_enableBackupTab(TRUE),
      m_enableEraseTab(TRUE), m_enableSelectDrive(TRUE), m_enableDestination(TRUE), m_minimumSizeSet(FALSE),
      m_scheduledRunAskDelay(0)
{
    ::SetRectEmpty(&m_minimumRect);
}

CMainFrame::~CMainFrame()
{
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Without FWS_ADDTOTITLE MFC does not rewrite the window title when the document changes. The
    // size is only the one the window is created with.
    cs.style &= ~(LONG)FWS_ADDTOTITLE;
    cs.cx = 640;
    cs.cy = 480;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_statusBar.SetIndicators(kIndicators, (int)(sizeof(kIndicators) / sizeof(kIndicators[0]))))
        return -1;
    // The window can do without its tool tip, so a failure here is not fatal; later uses test the
    // handle first. Setting a maximum width lets a tip show more than one line.
    if (m_toolTip.Create(this, TTS_ALWAYSTIP))
        m_toolTip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 32767);
    // The frame is created during InitInstance, before the message loop runs, so UpdateWindow is
    // needed to paint the splash window at once.
    if (m_splash.Create(IDD_SPLASH_DIALOG, this)) {
        m_splash.ShowWindow(SW_SHOW);
        m_splash.UpdateWindow();
    }
    SetTimer(kTimerId, kTimerPeriod, NULL);
    return 0;
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    // The status bar is registered with the tool tip without subclassing, so the tip learns of
    // mouse movement only through the messages relayed here.
    if (m_toolTip.GetSafeHwnd() != NULL)
        m_toolTip.RelayEvent(pMsg);
    return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CFrameWnd::OnGetMinMaxInfo(info);
    // Until the first OnShowWindow, the system's own minimum applies. After that the extent of
    // m_minimumRect counts, not its position: {100, 50, 740, 530} gives a minimum of 640 by 480.
    // The constructor leaves the rectangle empty.
    if (m_minimumSizeSet) {
        info->ptMinTrackSize.x = m_minimumRect.right - m_minimumRect.left;
        info->ptMinTrackSize.y = m_minimumRect.bottom - m_minimumRect.top;
    }
}

void CMainFrame::OnShowWindow(BOOL show, UINT status)
{
    CFrameWnd::OnShowWindow(show, status);
    m_minimumSizeSet = TRUE;
}

// Claims the background as erased without painting it, which avoids flicker. The view and the
// status bar must therefore cover the whole client area.
BOOL CMainFrame::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// The m_enable flags start as TRUE. Code that changes one need not touch the menu, because MFC
// asks these handlers again before it shows a menu.
void CMainFrame::OnUpdateStartJob(CCmdUI* pCmdUI) { pCmdUI->Enable(m_enableStartJob); }
void CMainFrame::OnUpdateSaveOnly(CCmdUI* pCmdUI) { pCmdUI->Enable(m_enableSaveOnly); }
void CMainFrame::OnUpdateBackupTab(CCmdUI* pCmdUI) { pCmdUI->Enable(m_enableBackupTab); }
void CMainFrame::OnUpdateEraseTab(CCmdUI* pCmdUI) { pCmdUI->Enable(m_enableEraseTab); }
void CMainFrame::OnUpdateSelectDrive(CCmdUI* pCmdUI) { pCmdUI->Enable(m_enableSelectDrive); }
void CMainFrame::OnUpdateDestination(CCmdUI* pCmdUI) { pCmdUI->Enable(m_enableDestination); }
// The commands mapped here stay enabled even while a scheduled job is pending; their handlers make
// that check themselves and return.
void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// Taking ID_HELP and ID_CONTEXT_HELP here and doing nothing keeps them from travelling on to the
// application object.
void CMainFrame::OnIgnoredHelp()
{
}

// Finds the prompt in two ways: the destination and start commands get a key according to the
// active page, other commands are looked up in kPrompts. When neither gives a key, for instance
// because there is no view, the framework's resource string is used.
void CMainFrame::GetMessageString(UINT nID, CString& rMessage) const
{
    const char* key = NULL;
    CMarlowenView* view = dynamic_cast<CMarlowenView*>(GetActiveView());
    const int page = view != NULL ? view->GetCurrentPage() : 0;
    if (nID == ID_TOOL_DESTINATION || nID == ID_FILE_START_JOB) {
        const BOOL start = nID == ID_FILE_START_JOB;
        if (page == CMarlowenView::kRestorePage)
            key = start ? "IDS_MENU_STATUSBAR_FILE_START_RESTORE_JOB" : "IDS_MENU_STATUSBAR_TOOL_DESTINATION_RESTORE";
        else if (page == CMarlowenView::kBackupPage)
            key = start ? "IDS_MENU_STATUSBAR_FILE_START_BACKUP_JOB" : "IDS_MENU_STATUSBAR_TOOL_DESTINATION_BACKUP";
        else if (page == CMarlowenView::kErasePage)
            key = start ? "IDS_MENU_STATUSBAR_FILE_START_ERASE_JOB" : "IDS_MENU_STATUSBAR_TOOL_DESTINATION_ERASE";
    } else {
        for (const PromptEntry& entry : kPrompts)
            if (entry.id == nID)
                key = entry.key;
    }
    if (key == NULL) {
        CFrameWnd::GetMessageString(nID, rMessage);
        return;
    }
    CString text = LoadMapString(key);
    // A prompt may carry a tool tip text after a line feed. "Open a set\nOpen" is cut to "Open a
    // set".
    const int lineFeed = text.Find('\n');
    rMessage = lineFeed >= 0 ? text.Left(lineFeed) : text;
}

// An empty result means that the pane is to vanish. It comes back without a view or document, on a
// page other than restore and backup, and for a scope or destination kind not handled here.
CString CMainFrame::BuildStatusText() const
{
    CMarlowenView* view = dynamic_cast<CMarlowenView*>(GetActiveView());
    if (view == NULL)
        return CString();
    CString text;
    if (view->GetCurrentPage() == CMarlowenView::kRestorePage) {
        const CMainRestorePage& restore = view->m_restorePage;
        if (restore.m_scope == 1) {
            text = LoadMapString("IDS_STATUSBAR_RESTORE_DESTINATION_BROWSE_FILE");
        } else if (restore.m_scope == 0) {
            if (restore.m_destinationFolder.IsEmpty()) {
                text = LoadMapString("IDS_STATUSBAR_RESTORE_DESTINATION_ORIGINAL_PLACE");
            } else {
                text = LoadMapString("IDS_STATUSBAR_RESTORE_DESTINATION_FOLDER");
                ReplacePlaceholder(text, "--FOLDER NAME--", restore.m_destinationFolder, FALSE);
            }
        }
    } else if (view->GetCurrentPage() == CMarlowenView::kBackupPage) {
        CMarlowenDoc* document = dynamic_cast<CMarlowenDoc*>(view->GetDocument());
        if (document == NULL || document->backupInfo == NULL)
            return CString();
        const CDestinationClass& destination = document->backupInfo->destination;
        if (destination.kind == CDestinationClass::kNone) {
            text = LoadMapString("IDS_STATUSBAR_NOT_SELECTED");
        } else if (destination.kind == CDestinationClass::kOpticalDisc) {
            text = LoadMapString("IDS_STATUSBAR_DRIVE_SELECTED");
            CMarlowenApp* app = CMarlowenApp::Get();
            CString name;
            // Each step of this chain may be null. The placeholder is then replaced by an empty
            // name, so the marker itself does not show.
            if (app != NULL && app->m_pDriveInfo != NULL && app->m_pDriveInfo->m_pName != NULL)
                name = app->m_pDriveInfo->m_pName->GetString();
            ReplacePlaceholder(text, "--DRIVE NAME--", name, FALSE);
        } else if (destination.kind == CDestinationClass::kHardDisk) {
            text = LoadMapString("IDS_STATUSBAR_FOLDER_SELECTED");
            ReplacePlaceholder(text, "--FOLDER NAME--", destination.hardDiskPath, FALSE);
        }
    }
    return text;
}

// Sizes the destination pane to its text, gives the full text to the tool tip, and then shortens
// the pane's text if the window is too narrow for it.
void CMainFrame::UpdateStatusText()
{
    if (m_statusBar.GetSafeHwnd() == NULL)
        return;
    const int pane = m_statusBar.CommandToIndex(ID_INDICATOR_DESTINATION);
    if (pane < 0)
        return;
    CString text = BuildStatusText();
    CClientDC dc(&m_statusBar);
    CFont* font = m_statusBar.GetFont();
    // The text must be measured in the status bar's own font, or the pane width would not match
    // what is drawn. The old font goes back into the device context before that is released.
    CFont* oldFont = font != NULL ? dc.SelectObject(font) : NULL;
    const int width = text.IsEmpty() ? 0 : dc.GetTextExtent(text).cx;
    m_statusBar.SetPaneInfo(pane, ID_INDICATOR_DESTINATION, text.IsEmpty() ? SBPS_NOBORDERS : SBPS_NORMAL, width);
    if (m_toolTip.GetSafeHwnd() != NULL) {
        // Removing the tool first keeps repeated calls from registering the status bar twice. The
        // tip is added before the text is cut, so it still shows all of it.
        m_toolTip.DelTool(&m_statusBar);
        if (!text.IsEmpty())
            m_toolTip.AddTool(&m_statusBar, text);
    }

    // When the window is too narrow for the full pane, shorten the text to what it got.
    UINT id = 0, style = 0;
    int messageWidth = 0;
    m_statusBar.GetPaneInfo(0, id, style, messageWidth);
    RECT full, actual;
    // Measures the pane twice: with the message area set to zero width, which gives the pane its
    // full extent, and with the old width back in place, which shows what it gets in practice. The
    // id and style read above are passed back unchanged.
    m_statusBar.SetPaneInfo(0, id, style, 0);
    m_statusBar.GetItemRect(pane, &full);
    m_statusBar.SetPaneInfo(0, id, style, messageWidth);
    m_statusBar.GetItemRect(pane, &actual);
    const int shortfall = (full.right - full.left) - (actual.right - actual.left);
    if (shortfall > 0 && !text.IsEmpty()) {
        const int border = ::GetSystemMetrics(SM_CXBORDER);
        // With a text width of 200, a border of 1 and a shortfall of 50, the text may take 200 - 2
        // - 6 - 50 = 142 pixels.
        TruncateTextToWidth(&dc, text, width - 2 * border - 6 - shortfall);
    }
    if (oldFont != NULL)
        dc.SelectObject(oldFont);
    m_statusBar.SetPaneText(pane, text);
}

void CMainFrame::OnHelpFinder()
{
    if (ScheduledJobPending())
        return;
    CWinApp* app = AfxGetApp();
    if (app == NULL || app->m_pszHelpFilePath == NULL)
        return;
    // SelectHelpFile stores the words "not found" when there is no help file, so a non-null path
    // proves nothing. The existence test makes help do nothing in that case.
    const CString path = app->m_pszHelpFilePath;
    BOOL isFolder = FALSE;
    if (!path.IsEmpty() && PathExists(path, &isFolder) && !isFolder)
        ::ShellExecuteA(m_hWnd, "open", path, NULL, NULL, SW_SHOWNORMAL);
}

BOOL CMainFrame::OnHelpInfo(HELPINFO* info)
{
    // The base handler may go on to send ID_HELP. OnIgnoredHelp takes that command, so the help
    // file opens only once.
    OnHelpFinder();
    return CFrameWnd::OnHelpInfo(info);
}

void CMainFrame::OnEditExtensionList()
{
    if (ScheduledJobPending())
        return;
    CEditExtensionDialog dialog(NULL);
    dialog.DoModal();
}

void CMainFrame::OnAddEditSchedule()
{
    if (ScheduledJobPending())
        return;
    // The frame is minimised without taking the focus while the schedule list is open, and is
    // restored whichever way the dialog ends. The dialog gets ChooseScheduleDocument as a callback
    // for picking a backup set.
    ShowWindow(SW_SHOWMINNOACTIVE);
    CScheduleListDialog dialog;
    dialog.m_chooseDocument = ChooseScheduleDocument;
    dialog.DoModal();
    ShowWindow(SW_RESTORE);
}

// Open in the backup list (905): an earlier backup set chosen in the open-backup dialog.
void CMainFrame::OnOpenFromBackupList()
{
    if (ScheduledJobPending())
        return;
    CMarlowenApp* app = CMarlowenApp::Get();
    // The user's changes are dealt with before the dialog opens, because a chosen set replaces the
    // current document. Refusing to go on leaves everything as it was.
    if (app != NULL ? !app->SaveModifiedDocuments() : !AfxGetApp()->SaveAllModified())
        return;
    CStringArray openedFiles;
    LoadOpenedFiles(openedFiles);
    CBriskOpenDialog dialog(0, openedFiles, NULL);
    const INT_PTR answer = dialog.DoModal();
    // Entries removed in the dialog leave the stored list even after Cancel, since the dialog may
    // already have deleted their files.
    for (INT_PTR i = 0; i < dialog.m_removedPaths.GetSize(); ++i)
        RemoveOpenedFile(dialog.m_removedPaths[i]);
    if (answer != IDOK || dialog.GetSelectedDocumentPath().IsEmpty())
        return;
    CMarlowenDoc* doc = dynamic_cast<CMarlowenDoc*>(AfxGetApp()->OpenDocumentFile(dialog.GetSelectedDocumentPath()));
    if (doc != NULL && doc->destination != NULL && doc->destination->kind == CDestinationClass::kHardDisk)
        AddOpenedFile(CombinePath(doc->destination->hardDiskPath, GetFileNameFromPath(doc->fileName), kTrailingAsIs));
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerId) {
        CFrameWnd::OnTimer(nIDEvent);
        return;
    }
    // The timer is stopped first because the readiness check can show a question, whose own
    // message loop would deliver more ticks. The branches that return early start it again.
    KillTimer(kTimerId);
    CMarlowenApp* app = CMarlowenApp::Get();
    if (app == NULL || app->m_scheduledJob == 0) {
        // With no job pending the delay is cleared, so the next job may ask the user on its first
        // tick.
        m_scheduledRunAskDelay = 0;
        SetTimer(kTimerId, kTimerPeriod, NULL);
        CFrameWnd::OnTimer(nIDEvent);
        return;
    }
    // A job handed to a running application waits until the user's work is done: no job, no
    // modal window, and no unsaved changes the user wants to keep. The timer stays off while
    // the question is up, so a tick cannot ask twice; a user who keeps the changes is asked
    // again a few minutes later.
    const BOOL mayAsk = m_scheduledRunAskDelay == 0;
    const int readiness = ScheduledBackupRun::CheckReadiness(*this, *app, mayAsk);
    if (readiness != kRunReady) {
        // After a question the delay is 300 and each further waiting tick lowers it by one; at 0
        // the next tick may ask again. With one-second ticks that is about five minutes. Waiting
        // for another reason leaves the count as it is.
        if (readiness == kRunWaitUnsavedChanges)
            m_scheduledRunAskDelay = mayAsk ? kAskAgainTicks : m_scheduledRunAskDelay - 1;
        SetTimer(kTimerId, kTimerPeriod, NULL);
        return;
    }
    m_scheduledRunAskDelay = 0;
    ScheduledBackupRun run(*this, *app);
    run.Run();
}

void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
    // Size messages also arrive while the window is being created, before there is a status bar or
    // a view to describe.
    if (IsWindowVisible())
        UpdateStatusText();
}

// Takes the hand-over sent by HandOverToRunningInstance. Every path returns FALSE, so the sender
// cannot tell success from refusal. The data belongs to the sender and is valid only during this
// call, which is why both branches copy it into a CString.
BOOL CMainFrame::OnCopyData(CWnd* /*pWnd*/, COPYDATASTRUCT* data)
{
    CMarlowenApp* app = CMarlowenApp::Get();
    if (app == NULL || data == NULL || data->lpData == NULL || data->cbData == 0 ||
        data->cbData > kMaximumHandOverBytes)
        return FALSE;
    const char* bytes = static_cast<const char*>(data->lpData);

    if (data->dwData == kCopyDataDocumentPath) {
        // A document is refused while a job is pending, while the application is not idle, and
        // while a modal dialog has disabled the frame, as opening it would change the document
        // underneath.
        if (app->m_scheduledJob != 0 || !app->m_idle || !IsWindowEnabled())
            return FALSE;
        // The path must end within the bytes sent.
        if (memchr(bytes, 0, data->cbData) == NULL)
            return FALSE;
        const CString path(bytes);
        // OpenDocumentFile makes the same test, but its refusal also records a job result and goes
        // on to open an empty path. Stopping here leaves the current document alone.
        const CString root = GetPathRoot(path);
        if (!root.IsEmpty() && ::GetDriveTypeA(root) == DRIVE_CDROM) {
            MessageBoxByKey("IDS_MESSAGEBOX_DOC_DONT_OPEN_DOCUMENT_IN_DISC", NULL, MB_OK, (UINT)-1);
            return FALSE;
        }
        CMarlowenDoc* doc = dynamic_cast<CMarlowenDoc*>(app->OpenDocumentFile(path));
        if (doc != NULL && doc->destination != NULL && doc->destination->kind == 2)
            AddOpenedFile(CombinePath(doc->destination->hardDiskPath, doc->fileName, kTrailingAsIs));
    } else if (data->dwData == kCopyDataMappingName) {
        if (app->m_scheduledJob != 0)
            return FALSE;
        // The name arrives without a terminator, so its length comes from cbData. "Map01" followed
        // by a zero byte and "xy" is read as eight characters and cut to "Map01" below.
        CString name(bytes, (int)data->cbData);
        // A name with an embedded terminator is cut there; an empty one is no job.
        name = CString((LPCTSTR)name);
        // This only stores the name and marks the job as pending. The run itself starts from a
        // later OnTimer, so the sender is not held up by it.
        if (!name.IsEmpty())
            app->AcceptMappingName(name);
    }
    return FALSE;
}

void CMainFrame::OnDestroy()
{
    // Windows expects a window's properties to be removed before it is gone. Without this one, a
    // second instance no longer takes the closing window for a running application.
    KillTimer(kTimerId);
    ::RemovePropA(m_hWnd, kApplicationWindowPropertyName);
    CFrameWnd::OnDestroy();
}
