/*
 * Runs the main window's view: ten buttons, the menu texts and three pages for backup, restore and
 * erase. CreateControls builds the controls once, and until it clears m_controlsPending the
 * refresh and switch methods return at once. RefreshForDocument fills texts and pages for the
 * current document, SwitchPage exchanges the visible page, and UpdateCommandButtons derives the
 * button states from the page and its lists. A click on a command button goes to its page as
 * WM_COMMAND, and two page messages make the view refresh its buttons or the status text.
 */
#include "MarlowenView.h"

#include "AppFunctions.h"
#include "AutosizingDialog.h"
#include "BackupInfoClass.h"
#include "BriskOpenDialog.h"
#include "ControlHelpers.h"
#include "DestinationClass.h"
#include "DriveInfoClass.h"
#include "FileSystem.h"
#include "MainFrm.h"
#include "MarlowenApp.h"
#include "MarlowenDoc.h"
#include "PageHost.h"
#include "ScheduledBackupRun.h"
#include "SelectDriveDialog.h"
#include "StringFunctions.h"
#include "TransparentStaticText.h"
#include "UIString.h"
#include "resource.h"

namespace
{
// Ids of the ten buttons, their bitmaps and how many states each has.
struct ButtonSpec
{
    int id;
    int bitmap;
    // With 2 the button uses the bitmap id and the next one, with 4 it uses four ids in a row, so
    // the resource ids must stay consecutive.
    int states;
};
// The order matters: the first three entries are the tabs, and UpdateCommandButtons addresses the
// other seven by position, starting at index 3.
const ButtonSpec kButtons[CMarlowenView::kButtonCount] = {
    {IDC_MAIN_BACKUP_TAB, IDB_MAIN_BACKUP_TAB, 2},   {IDC_MAIN_RESTORE_TAB, IDB_MAIN_RESTORE_TAB, 2},
    {IDC_MAIN_ERASE_TAB, IDB_MAIN_ERASE_TAB, 2},     {IDC_MAIN_NEW_SET, IDB_MAIN_NEW_SET, 4},
    {IDC_MAIN_EDIT_SET, IDB_MAIN_EDIT_SET, 4},       {IDC_MAIN_DELETE_SET, IDB_MAIN_DELETE_SET, 4},
    {IDC_MAIN_DESTINATION, IDB_MAIN_DESTINATION, 4}, {IDC_MAIN_VIEW_LOG, IDB_MAIN_VIEW_LOG, 4},
    {IDC_MAIN_EJECT, IDB_MAIN_EJECT, 4},             {IDC_MAIN_START, IDB_MAIN_START, 4},
};

// The last entry is only a marker window; CreateControls reads the page rectangle from it and then
// destroys it.
const ControlPlacementEntry kPlacement[] = {
    {IDC_MAIN_BACKUP_TAB, 0, 12, 55, 72, 84},    {IDC_MAIN_RESTORE_TAB, 0, 12, 139, 72, 81},
    {IDC_MAIN_ERASE_TAB, 0, 12, 222, 72, 81},    {IDC_MAIN_NEW_SET, 1, 308, 12, 32, 32},
    {IDC_MAIN_EDIT_SET, 1, 271, 12, 32, 32},     {IDC_MAIN_DELETE_SET, 1, 234, 12, 32, 32},
    {IDC_MAIN_DESTINATION, 1, 189, 12, 32, 32},  {IDC_MAIN_VIEW_LOG, 1, 152, 12, 32, 32},
    {IDC_MAIN_EJECT, 1, 115, 12, 32, 32},        {IDC_MAIN_START, 1, 51, 9, 36, 36},
    {IDC_MAIN_PAGE_PLACE, 4, 100, 59, 27, 16},
};

enum { kBackupTabButton = 0, kRestoreTabButton = 1, kEraseTabButton = 2 };

// Only the first refresh in the process switches to the backup page; later ones keep the page that
// is showing.
BOOL g_firstRefreshOfProcess = TRUE;

// The document calls the view through these plain functions. The cast makes them do nothing for a
// view of another class.
void HookUpdateDocumentFromPages(CView* view)
{
    if (CMarlowenView* v = dynamic_cast<CMarlowenView*>(view))
        v->UpdateDocumentFromPages();
}

void HookRefreshForDocument(CView* view)
{
    if (CMarlowenView* v = dynamic_cast<CMarlowenView*>(view))
        v->RefreshForDocument();
}

BOOL HookShowsErasePage(CView* view)
{
    CMarlowenView* v = dynamic_cast<CMarlowenView*>(view);
    return v != NULL && v->GetCurrentPage() == CMarlowenView::kErasePage;
}

// The table is at file scope, so the pointer given to SetViewHooks stays valid as long as the
// program runs.
const CMarlowenDoc::ViewHooks kViewHooks = {HookUpdateDocumentFromPages, HookRefreshForDocument,
                                            HookShowsErasePage};

// The open-backup dialog lists the disc of the selected recorder while the main window shows a set.
int CurrentRecorderOfApp()
{
    CMarlowenApp* app = CMarlowenApp::Get();
    CMainFrame* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    // The result is -1 as soon as the application, its drive information, the main frame or an
    // open backup document is missing.
    if (app == NULL || app->m_pDriveInfo == NULL || frame == NULL ||
        dynamic_cast<CMarlowenDoc*>(frame->GetActiveDocument()) == NULL)
        return -1;
    return app->m_pDriveInfo->m_nDriveNumber;
}

BOOL UsableFile(const CString& path)
{
    BOOL isFolder = FALSE;
    // An empty name, a missing path and a folder all count as no file.
    return !path.IsEmpty() && PathExists(path, &isFolder) && !isFolder;
}

int CountCheckedItems(CListCtrl& list)
{
    int count = 0;
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetCheck(i))
            ++count;
    return count;
}
}

void UpdateMainFrameStatusText()
{
    // The main window may be missing or have no handle yet during start-up; then there is no
    // status text to update.
    CMainFrame* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (frame != NULL && frame->GetSafeHwnd() != NULL)
        frame->UpdateStatusText();
}

IMPLEMENT_DYNCREATE(CMarlowenView, CFormView)

BEGIN_MESSAGE_MAP(CMarlowenView, CFormView)
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_MAIN_BACKUP_TAB, OnBackupTab)
    ON_COMMAND(ID_TOOL_BACKUP_TAB, OnBackupTab)
    ON_BN_CLICKED(IDC_MAIN_ERASE_TAB, OnEraseTab)
    ON_COMMAND(ID_TOOL_ERASE_TAB, OnEraseTab)
    ON_BN_CLICKED(IDC_MAIN_RESTORE_TAB, OnRestoreTab)
    ON_COMMAND(ID_TOOL_RESTORE_TAB, OnRestoreTab)
    ON_COMMAND(ID_TOOL_SELECT_DRIVE, OnSelectDrive)
    ON_COMMAND(ID_TOOL_DESTINATION, OnDestination)
    ON_BN_CLICKED(IDC_MAIN_DESTINATION, OnDestination)
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_MAIN_NEW_SET, OnNewSet)
    ON_BN_CLICKED(IDC_MAIN_EDIT_SET, OnEditSet)
    ON_BN_CLICKED(IDC_MAIN_DELETE_SET, OnDeleteSet)
    ON_BN_CLICKED(IDC_MAIN_VIEW_LOG, OnViewLog)
    ON_BN_CLICKED(IDC_MAIN_EJECT, OnEject)
    ON_BN_CLICKED(IDC_MAIN_START, OnStartJob)
    ON_COMMAND(ID_FILE_START_JOB, OnStartJob)
    ON_COMMAND(ID_FILE_SAVE_SETTINGS_ONLY, OnSaveOnlyBackupSetting)
    ON_MESSAGE(WM_PAGE_UPDATE_COMMAND_BUTTONS, OnPageUpdateButtons)
    ON_MESSAGE(WM_PAGE_UPDATE_STATUS_TEXT, OnPageUpdateStatus)
END_MESSAGE_MAP()

CMarlowenView::CMarlowenView()
    : CFormView(IDD_MAIN_VIEW), m_controlsPending(TRUE), m_firstUpdate(TRUE), m_frameSized(FALSE),
      m_currentPage(0)
{
    ::SetRectEmpty(&m_pageRect);
    CMarlowenDoc::SetViewHooks(&kViewHooks);
    // The pages get this view as their host before CreateControls makes their windows, so they can
    // already use it while being created.
    m_backupPage.SetPageHost(this);
    m_restorePage.SetPageHost(this);
    m_erasePage.SetPageHost(this);
    CBriskOpenDialog::SetCurrentRecorderSource(CurrentRecorderOfApp);
}

CMarlowenView::~CMarlowenView()
{
}

int CMarlowenView::RunJob(StatusThreadProc procedure, void* parameter)
{
    CMarlowenApp* app = CMarlowenApp::Get();
    // Without an application object no job can run, which callers see as a cancelled job.
    return app != NULL ? app->RunJob(procedure, parameter) : IDCANCEL;
}

BackupJobHost* CMarlowenView::JobHost()
{
    CMarlowenApp* app = CMarlowenApp::Get();
    return app != NULL ? &app->GetBackupJobHost() : NULL;
}

DriveInfoClass* CMarlowenView::SelectedDrive()
{
    CMarlowenApp* app = CMarlowenApp::Get();
    return app != NULL ? app->m_pDriveInfo : NULL;
}

void CMarlowenView::SetIdle(BOOL idle)
{
    if (CMarlowenApp* app = CMarlowenApp::Get())
        app->m_idle = idle;
}

BOOL CMarlowenView::PreCreateWindow(CREATESTRUCT& cs)
{
    return CScrollView::PreCreateWindow(cs);
}

BOOL CMarlowenView::PreTranslateMessage(MSG* pMsg)
{
    // Mouse messages go straight to the child controls, so the tooltip window learns of them only
    // if they are relayed here before dispatch.
    if (m_toolTip.GetSafeHwnd() != NULL)
        m_toolTip.RelayEvent(pMsg);
    return CFormView::PreTranslateMessage(pMsg);
}

// MoveControlsToParent makes the pages' controls children of this view, so their notifications
// arrive here instead of at the page that handles them. The command is sent on to the first page
// that lists the control id as moved, and the view's own handling follows in either case.
LRESULT CMarlowenView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && !m_controlsPending) {
        const UINT id = LOWORD(wParam);
        CTabBaseDialog* pages[3] = {&m_backupPage, &m_restorePage, &m_erasePage};
        for (CTabBaseDialog* page : pages) {
            if (page->GetSafeHwnd() != NULL && FindInUIntArray(page->m_movedControlIds, id, 0) >= 0) {
                page->SendMessage(WM_COMMAND, wParam, lParam);
                break;
            }
        }
    }
    return CFormView::WindowProc(message, wParam, lParam);
}

void CMarlowenView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // The framework calls OnInitialUpdate again when another document is opened in the same view,
    // so the one-time steps are guarded by flags while the refresh at the end runs each time.
    if (m_firstUpdate) {
        m_firstUpdate = FALSE;
        if (CFrameWnd* frame = GetParentFrame())
            frame->RecalcLayout(TRUE);
        ResizeParentToFit(TRUE);
    }
    if (m_controlsPending)
        CreateControls();
    RefreshForDocument();
}

void CMarlowenView::CreateControls()
{
    // The tooltip window has to exist first, because the button texts and the pages below add
    // their tools to it.
    m_toolTip.Create(this, TTS_ALWAYSTIP);
    // Setting a maximum width lets the tooltips show line breaks; without it the text stays on one
    // line.
    m_toolTip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 32767);

    // The background is made of nine bitmaps whose ids follow each other from IDB_MAIN_BACKGROUND.
    int backgroundIds[9];
    for (int i = 0; i < 9; ++i)
        backgroundIds[i] = IDB_MAIN_BACKGROUND + i;
    m_background.LoadBitmaps(backgroundIds);

    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonSpec& spec = kButtons[i];
        m_buttons[i].SubclassDlgItem(spec.id, this);
        if (spec.states == 2)
            m_buttons[i].LoadBitmaps(spec.bitmap, spec.bitmap + 1, 0, 0, 0);
        else
            m_buttons[i].LoadBitmaps(spec.bitmap, spec.bitmap + 1, 0, spec.bitmap + 2, spec.bitmap + 3);
    }
    SetItemTextWithToolTip(&m_buttons[kBackupTabButton], LoadMapString("IDS_MAIN_BACKUP_BUTTON"));
    SetItemTextWithToolTip(&m_buttons[kRestoreTabButton], LoadMapString("IDS_MAIN_RESTORE_BUTTON"));
    SetItemTextWithToolTip(&m_buttons[kEraseTabButton], LoadMapString("IDS_MAIN_ERASE_BUTTON"));

    PlaceControlsFromTable(this, kPlacement, (int)(sizeof(kPlacement) / sizeof(kPlacement[0])));
    if (CWnd* place = GetDlgItem(IDC_MAIN_PAGE_PLACE)) {
        // The rectangle is read after the placement table has moved the marker and before the
        // marker is destroyed.
        m_pageRect = GetWindowRectIn(place, this);
        place->DestroyWindow();
    }

    m_currentPage = 0;
    CMarlowenDoc* document = dynamic_cast<CMarlowenDoc*>(GetDocument());
    m_backupPage.SetDocument(document);
    m_restorePage.SetDocument(document);
    CTabBaseDialog* pages[3] = {&m_backupPage, &m_restorePage, &m_erasePage};
    const UINT templates[3] = {IDD_MAIN_BACKUP_PAGE, IDD_MAIN_RESTORE_PAGE, IDD_MAIN_ERASE_PAGE};
    // Each page is created hidden and moved to its final rectangle before it enters the layout, so
    // its controls are taken over from the right position.
    for (int i = 0; i < 3; ++i) {
        pages[i]->Create(templates[i], this);
        pages[i]->ShowWindow(SW_HIDE);
        pages[i]->MoveWindow(&m_pageRect, FALSE);
        m_layout.AddItemWindow(this, pages[i], 15);
    }
    for (int i = 0; i < 3; ++i)
        m_layout.AddItemWindow(this, &m_buttons[i], 3);
    for (int i = 3; i < kButtonCount; ++i)
        m_layout.AddItemWindow(this, &m_buttons[i], 9);
    for (CTabBaseDialog* page : pages) {
        page->MoveControlsToParent(m_layout, &m_toolTip);
        page->ResetControlShowStates();
        page->ShowControls(FALSE);
        // The moved controls are now siblings of the page window, so the page goes to the bottom
        // of the stacking order to keep from covering them.
        page->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The pages stay in the layout only until all three have handed over their controls.
    for (CTabBaseDialog* page : pages)
        m_layout.RemoveItemWindow(this, page);

    SetScrollSizes(MM_TEXT, CSize(0, 0));
    // This is cleared last, so that size changes and commands arriving during the set-up don't
    // reach half-built pages.
    m_controlsPending = FALSE;
}

void CMarlowenView::SetItemTextWithToolTip(CWnd* control, CString text)
{
    if (control == NULL || control->GetSafeHwnd() == NULL)
        return;
    CString visible, toolTip;
    // One text can hold both the caption and the tooltip. An empty part leaves the caption as it
    // is or adds no tooltip.
    CAutosizingDialog::SplitTextAndToolTip(text, &visible, &toolTip);
    if (!visible.IsEmpty())
        control->SetWindowText(visible);
    if (!toolTip.IsEmpty() && m_toolTip.GetSafeHwnd() != NULL)
        m_toolTip.AddTool(control, toolTip);
}

// Runs for each initial update and when the document asks for it through the hook, so each step
// has to bear being repeated.
void CMarlowenView::RefreshForDocument()
{
    if (m_controlsPending)
        return;
    CMarlowenDoc* document = dynamic_cast<CMarlowenDoc*>(GetDocument());
    m_backupPage.SetDocument(document);
    m_restorePage.SetDocument(document);
    CFrameWnd* frame = GetParentFrame();
    CMenu* menu = frame != NULL ? frame->GetMenu() : NULL;
    if (menu != NULL) {
        // The top-level menus have no command ids and are therefore addressed by position, in the
        // order File, Tool, Help.
        SetMenuItemTextByPosition(menu, 0, LoadMapString("IDS_MENU_TITLE_FILE_MENU"));
        SetMenuItemTextByPosition(menu, 1, LoadMapString("IDS_MENU_TITLE_TOOL_MENU"));
        SetMenuItemTextByPosition(menu, 2, LoadMapString("IDS_MENU_TITLE_HELP_MENU"));
        const struct { UINT id; const char* key; } texts[] = {
            {ID_FILE_NEW, "IDS_MENU_TITLE_FILE_NEW"},
            {ID_FILE_OPEN_BACKUP_LIST, "IDS_MENU_TITLE_FILE_BRISK_OPEN"},
            {ID_FILE_OPEN, "IDS_MENU_TITLE_FILE_OPEN"},
            {ID_FILE_SAVE_SETTINGS_ONLY, "IDS_MENU_TITLE_FILE_SAVE_ONLY_BACKUP_SETTING"},
            {ID_APP_EXIT, "IDS_MENU_TITLE_FILE_EXIT"},
            {ID_TOOL_SELECT_DRIVE, "IDS_MENU_TITLE_TOOL_SELECT_DRIVE"},
            {ID_TOOL_BACKUP_TAB, "IDS_MENU_TITLE_TOOL_SELECT_BACKUP_TAB"},
            {ID_TOOL_RESTORE_TAB, "IDS_MENU_TITLE_TOOL_SELECT_RESTORE_TAB"},
            {ID_TOOL_ERASE_TAB, "IDS_MENU_TITLE_TOOL_SELECT_ERASE_TAB"},
            {ID_TOOL_PREFERENCES, "IDS_MENU_TITLE_TOOL_SHOW_PREFERENCE"},
            {ID_TOOL_EDIT_EXTENSIONS, "IDS_MENU_TITLE_TOOL_SHOW_EDIT_EXTENSION"},
            {ID_TOOL_SCHEDULES, "IDS_MENU_TITLE_TOOL_SHOW_SCHEDULE_LIST"},
            {ID_APP_ABOUT, "IDS_MENU_TITLE_HELP_APP_ABOUT"},
        };
        for (const auto& t : texts)
            SetMenuItemTextByCommand(menu, t.id, LoadMapString(t.key));

        CWinApp* app = AfxGetApp();
        // The help and manual entries are kept only when their files exist; otherwise they are
        // deleted from the menu.
        const BOOL hasHelp = app != NULL && app->m_pszHelpFilePath != NULL && UsableFile(app->m_pszHelpFilePath);
        const BOOL hasManual = UsableFile(FindResourceFile(LoadMapString("IDS_FILE_NAME_MANUAL_PDF"), 2));
        if (hasHelp)
            SetMenuItemTextByCommand(menu, ID_HELP_FINDER, LoadMapString("IDS_MENU_TITLE_HELP_FINDER"));
        else
            DeleteMenuItemByCommand(menu, ID_HELP_FINDER);
        if (hasManual)
            SetMenuItemTextByCommand(menu, ID_HELP_MANUAL, LoadMapString("IDS_MENU_TITLE_HELP_OPEN_MANUAL_PDF"));
        else
            DeleteMenuItemByCommand(menu, ID_HELP_MANUAL);
        CMenu* help = menu->GetSubMenu(2);
        UINT type = 0;
        // With both entries gone, a separator would be left at the top of the help menu. The type
        // check matters on later refreshes, when the separator is already deleted and another item
        // is first.
        if (!hasHelp && !hasManual && help != NULL && GetMenuItemTypeByPosition(help, 0, &type) &&
            (type & MFT_SEPARATOR) != 0)
            DeleteMenuItemByPosition(help, 0);
    }

    UpdateMainFrameStatusText();
    m_backupPage.InitializeControls();
    m_restorePage.InitializeControls();
    m_erasePage.InitializeControls();

    // This comes after the pages are initialized, because SwitchPage reads their lists to set the
    // button states.
    if (g_firstRefreshOfProcess) {
        g_firstRefreshOfProcess = FALSE;
        OnBackupTab();
    }
    m_buttons[kBackupTabButton].EnableWindow(TRUE);
    if (CMainFrame* mainFrame = dynamic_cast<CMainFrame*>(frame)) {
        mainFrame->m_enableBackupTab = TRUE;
        mainFrame->m_enableDestination = TRUE;
    }
    if (m_currentPage == kBackupPage && m_backupPage.m_fileSetList.GetSafeHwnd() != NULL) {
        DeselectAllListItems(&m_backupPage.m_fileSetList);
        if (m_backupPage.m_fileSetList.GetItemCount() > 0)
            SelectListItem(&m_backupPage.m_fileSetList, 0);
    }
    // The last backup in the list is selected, and alone: the start and log buttons work only with
    // exactly one selected backup.
    if (m_currentPage == kRestorePage && m_restorePage.m_backupList.GetSafeHwnd() != NULL) {
        DeselectAllListItems(&m_restorePage.m_backupList);
        if (m_restorePage.GetItemCount() > 0)
            SelectListItem(&m_restorePage.m_backupList, m_restorePage.GetItemCount() - 1);
    }

    if (!m_frameSized) {
        m_frameSized = TRUE;
        CMainFrame* mainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        if (mainFrame == NULL)
            mainFrame = dynamic_cast<CMainFrame*>(frame);
        if (mainFrame != NULL) {
            RECT rect;
            mainFrame->GetWindowRect(&rect);
            // Both sides are set together: a frame of 600 by 380 fails the height test and becomes
            // 560 by 400.
            if (rect.right - rect.left < 560 || rect.bottom - rect.top < 400) {
                rect.right = rect.left + 560;
                rect.bottom = rect.top + 400;
                mainFrame->MoveWindow(&rect, TRUE);
            }
            RECT client, viewRect;
            mainFrame->GetClientRect(&client);
            GetWindowRect(&viewRect);
            // The difference is the client area that the view doesn't cover. If the client area is
            // 20 pixels higher than the view, the frame grows by 20; a negative difference changes
            // nothing.
            const int dx = (client.right - client.left) - (viewRect.right - viewRect.left);
            const int dy = (client.bottom - client.top) - (viewRect.bottom - viewRect.top);
            if (dx > 0) {
                rect.right += dx;
                mainFrame->MoveWindow(&rect, TRUE);
            }
            if (dy > 0) {
                rect.bottom += dy;
                mainFrame->MoveWindow(&rect, TRUE);
            }
            // The minimum is recorded before the saved position is restored, so the size the user
            // left doesn't become the smallest one allowed.
            mainFrame->m_minimumRect = rect;
            mainFrame->m_minimumSizeSet = TRUE;
            // The first start opens in the middle of the screen; later ones where the user left it.
            if (!CAutosizingDialog::RestoreWindowPosition(mainFrame, "MainWindow"))
                mainFrame->CenterWindow();
        }
    }
    UpdateCommandButtons();
}

void CMarlowenView::UpdateDocumentFromPages()
{
    // Before CreateControls has run there is no list to read the check marks from.
    if (!m_controlsPending)
        m_backupPage.SaveFileSetChecks();
}

BOOL CMarlowenView::ScheduledJobPending() const
{
    CMarlowenApp* app = CMarlowenApp::Get();
    // While this is true the user can't leave for the other pages, start page commands or choose
    // another drive.
    return app != NULL && app->m_scheduledJob != 0;
}

void CMarlowenView::OnBackupTab()
{
    // Unlike the other two tabs this one isn't blocked by a scheduled job, since the first refresh
    // needs it to reach the backup page.
    SwitchPage(kBackupPage);
}

void CMarlowenView::OnRestoreTab()
{
    if (!ScheduledJobPending())
        SwitchPage(kRestorePage);
}

void CMarlowenView::OnEraseTab()
{
    if (!ScheduledJobPending())
        SwitchPage(kErasePage);
}

void CMarlowenView::SwitchPage(int page)
{
    // Choosing the current page again does nothing, which also spares the menu and buttons a
    // needless update.
    if (m_controlsPending || page == m_currentPage)
        return;
    CTabBaseDialog* pages[3] = {&m_backupPage, &m_restorePage, &m_erasePage};
    // These arrays run parallel to the page array: index i means the same page in all of them.
    const int ids[3] = {kBackupPage, kRestorePage, kErasePage};
    const int tabs[3] = {kBackupTabButton, kRestoreTabButton, kEraseTabButton};
    const UINT menuIds[3] = {ID_TOOL_BACKUP_TAB, ID_TOOL_RESTORE_TAB, ID_TOOL_ERASE_TAB};
    // The other pages are hidden before the new one appears, because their controls share the same
    // area of the view. ShowControls is needed beside ShowWindow, as the moved controls no longer
    // disappear with their page window.
    for (int i = 0; i < 3; ++i)
        if (ids[i] != page) {
            pages[i]->ShowWindow(SW_HIDE);
            pages[i]->ShowControls(FALSE);
        }
    for (int i = 0; i < 3; ++i)
        if (ids[i] == page) {
            pages[i]->ShowWindow(SW_SHOW);
            pages[i]->ShowControls(TRUE);
        }
    for (int i = 0; i < 3; ++i) {
        m_buttons[tabs[i]].m_checked = ids[i] == page;
        m_buttons[tabs[i]].Invalidate(FALSE);
    }

    CFrameWnd* frame = GetParentFrame();
    CMenu* menu = frame != NULL ? frame->GetMenu() : NULL;
    if (menu != NULL) {
        for (int i = 0; i < 3; ++i)
            CheckMenuCommand(menu, menuIds[i], ids[i] == page);
        const char* startKey = page == kBackupPage    ? "IDS_MENU_TITLE_FILE_START_BACKUP_JOB"
                               : page == kRestorePage ? "IDS_MENU_TITLE_FILE_START_RESTORE_JOB"
                                                      : "IDS_MENU_TITLE_FILE_START_ERASE_JOB";
        const char* destinationKey = page == kBackupPage    ? "IDS_MENU_TITLE_TOOL_DESTINATION_BACKUP"
                                     : page == kRestorePage ? "IDS_MENU_TITLE_TOOL_DESTINATION_RESTORE"
                                                            : "IDS_MENU_TITLE_TOOL_DESTINATION_ERASE";
        SetMenuItemTextByCommand(menu, ID_FILE_START_JOB, LoadMapString(startKey));
        SetMenuItemTextByCommand(menu, ID_TOOL_DESTINATION, LoadMapString(destinationKey));
    }
    if (CMainFrame* mainFrame = dynamic_cast<CMainFrame*>(frame)) {
        // Backup can choose a destination at any time, restore only when there are backups to
        // restore, and erase has none.
        mainFrame->m_enableDestination =
            page == kBackupPage || (page == kRestorePage && m_restorePage.GetItemCount() > 0);
        mainFrame->DrawMenuBar();
    }
    // The new page has to be stored before the two updates below, because UpdateCommandButtons
    // reads it.
    m_currentPage = page;
    UpdateMainFrameStatusText();
    UpdateCommandButtons();
    Invalidate(FALSE);
}

void CMarlowenView::UpdateCommandButtons()
{
    if (m_controlsPending)
        return;
    const BOOL backup = m_currentPage == kBackupPage;
    const BOOL restore = m_currentPage == kRestorePage;
    CListCtrl& sets = m_backupPage.m_fileSetList;
    // Selections on a page that isn't showing count as zero, so they can't enable a button.
    const int selectedSets = backup && sets.GetSafeHwnd() != NULL ? (int)sets.GetSelectedCount() : 0;
    const int restoreItems = m_restorePage.GetItemCount();
    const int selectedBackups = restore ? m_restorePage.GetSelectedCount() : 0;
    CMarlowenDoc* document = dynamic_cast<CMarlowenDoc*>(GetDocument());
    const int destinationKind =
        document != NULL && document->backupInfo != NULL ? document->backupInfo->destination.kind : 0;
    CMarlowenApp* app = CMarlowenApp::Get();
    const BOOL recorder = app != NULL && app->m_pDriveInfo != NULL && app->m_pDriveInfo->m_nDriveNumber >= 0;

    // A backup needs at least one checked set and a destination kind other than 0, and a restore
    // exactly one selected backup; erasing has no condition here. Two checked sets with kind 0
    // therefore leave the start button disabled.
    const BOOL start = backup    ? sets.GetSafeHwnd() != NULL && CountCheckedItems(sets) > 0 && destinationKind != 0
                       : restore ? selectedBackups == 1
                                 : TRUE;
    // The states and the tips below follow the order of kButtons from its fourth entry: new, edit,
    // delete, destination, log, eject, start.
    const BOOL enables[7] = {backup, backup && selectedSets == 1, backup && selectedSets >= 1,
                             backup || (restore && restoreItems > 0) || m_currentPage == 0, restore && selectedBackups == 1,
                             recorder, start};
    const char* tips[7] = {"IDS_BACKUP_NEW_BUTTON", "IDS_BACKUP_EDIT_BUTTON", "IDS_BACKUP_DELETE_BUTTON",
                           backup ? "IDS_BACKUP_DESTINATION_BUTTON" : restore ? "IDS_RESTORE_DESTINATION_BUTTON" : NULL,
                           "IDS_RESTORE_OPEN_LOG_FILE_BUTTON", "IDS_ERASE_EJECT_BUTTON",
                           backup ? "IDS_BACKUP_BURN_BUTTON" : restore ? "IDS_RESTORE_RESTORE_BUTTON"
                                                                      : "IDS_ERASE_ERASE_BUTTON"};
    for (int i = 0; i < 7; ++i) {
        CExtMultiBitmapButton& button = m_buttons[3 + i];
        button.EnableWindow(enables[i]);
        if (m_toolTip.GetSafeHwnd() != NULL) {
            // The old tool is removed first, because the text changes with the page and the same
            // button would otherwise be registered again. A NULL tip leaves the button without
            // one.
            m_toolTip.DelTool(&button);
            if (tips[i] != NULL) {
                CString visible, toolTip;
                CAutosizingDialog::SplitTextAndToolTip(LoadMapString(tips[i]), &visible, &toolTip);
                if (toolTip.IsEmpty())
                    toolTip = visible;
                if (!toolTip.IsEmpty())
                    m_toolTip.AddTool(&button, toolTip);
            }
        }
    }
    // The frame keeps its own flags for the matching menu commands, so they are set from the same
    // conditions as the buttons.
    if (CMainFrame* mainFrame = dynamic_cast<CMainFrame*>(GetParentFrame())) {
        mainFrame->m_enableStartJob = start;
        mainFrame->m_enableSaveOnly = backup && start;
        if (restore)
            mainFrame->m_enableDestination = restoreItems > 0;
    }
}

void CMarlowenView::SendToPage(CWnd* page, UINT command)
{
    // The check for a scheduled job sits here, so it covers the command buttons and the menu
    // commands that share their handlers. The page has finished handling the command when
    // SendMessage returns.
    if (!ScheduledJobPending() && page != NULL && page->GetSafeHwnd() != NULL)
        page->SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

void CMarlowenView::OnNewSet()
{
    if (m_currentPage == kBackupPage)
        SendToPage(&m_backupPage, ID_BACKUP_PAGE_NEW_SET);
}

void CMarlowenView::OnEditSet()
{
    if (m_currentPage == kBackupPage)
        SendToPage(&m_backupPage, ID_BACKUP_PAGE_EDIT_SET);
}

void CMarlowenView::OnDeleteSet()
{
    if (m_currentPage == kBackupPage)
        SendToPage(&m_backupPage, ID_BACKUP_PAGE_DELETE_SETS);
}

void CMarlowenView::OnDestination()
{
    if (m_currentPage == kBackupPage)
        SendToPage(&m_backupPage, ID_BACKUP_PAGE_DESTINATION);
    else if (m_currentPage == kRestorePage)
        SendToPage(&m_restorePage, ID_RESTORE_PAGE_DESTINATION);
}

void CMarlowenView::OnViewLog()
{
    if (m_currentPage == kRestorePage)
        SendToPage(&m_restorePage, ID_RESTORE_PAGE_VIEW_LOG);
}

void CMarlowenView::OnEject()
{
    // Ejecting works from any page, since the erase page's window exists even while it is hidden.
    SendToPage(&m_erasePage, ID_ERASE_PAGE_EJECT);
}

void CMarlowenView::OnStartJob()
{
    if (m_currentPage == kBackupPage)
        SendToPage(&m_backupPage, ID_BACKUP_PAGE_START);
    else if (m_currentPage == kRestorePage)
        SendToPage(&m_restorePage, ID_RESTORE_PAGE_START);
    else if (m_currentPage == kErasePage)
        SendToPage(&m_erasePage, ID_ERASE_PAGE_START);
}

void CMarlowenView::OnSaveOnlyBackupSetting()
{
    if (m_currentPage != kBackupPage || ScheduledJobPending())
        return;
    if (MessageBoxByKey("IDS_MESSAGEBOX_ND_DIALOG_SAVE_ONLY_BACKUP_SETTING", NULL, MB_YESNO, (UINT)-1) != IDYES)
        return;
    // The flag is set only after the checks and the question above. SendToPage would drop the
    // start command during a scheduled job, and the flag would then remain set without a run.
    m_backupPage.m_job.settingsOnly = TRUE;
    OnStartJob();
}

void CMarlowenView::OnSelectDrive()
{
    CMarlowenApp* app = CMarlowenApp::Get();
    if (ScheduledJobPending() || app == NULL || app->m_pDriveInfo == NULL)
        return;
    CSelectDriveDialog dialog(*app->m_pDriveInfo, NULL);
    if (dialog.DoModal() != IDOK)
        return;
    // The dialog works on the application's own drive object, so after OK the status text, the
    // erase page and the eject button are brought into line with it.
    UpdateMainFrameStatusText();
    m_erasePage.UpdateDriveName();
    UpdateCommandButtons();
}

void CMarlowenView::OnSize(UINT nType, int cx, int cy)
{
    CFormView::OnSize(nType, cx, cy);
    // Size messages also arrive while the window is being created, before the layout has anything
    // to arrange.
    if (!m_controlsPending) {
        m_layout.ArrangeItems();
        Invalidate(FALSE);
    }
}

BOOL CMarlowenView::OnEraseBkgnd(CDC*)
{
    // Reporting the background as erased stops Windows from filling it first, which would flicker;
    // OnDraw paints it instead.
    return TRUE;
}

// Paints the background together with the transparent texts and leaves out the area of the other
// visible controls. Hidden controls are not left out, so the background shows where they are.
void CMarlowenView::OnDraw(CDC* pDC)
{
    CUIntArray textIds;
    const int saved = pDC->SaveDC();
    for (CWnd* child = GetWindow(GW_CHILD); child != NULL; child = child->GetWindow(GW_HWNDNEXT)) {
        // FromHandlePermanent finds only windows that already have a lasting object and creates no
        // temporary one; for the others the cast gives NULL.
        CTransparentStaticText* text = dynamic_cast<CTransparentStaticText*>(CWnd::FromHandlePermanent(child->m_hWnd));
        if (text != NULL) {
            text->m_focusDrawn = FALSE;
            if (text->IsWindowVisible()) {
                // The ids collected here are passed to the background's Draw, and the flag marks
                // the text as not painting itself.
                text->m_paintsItself = FALSE;
                textIds.Add(text->GetDlgCtrlID());
            }
        } else if (child->IsWindowVisible()) {
            RECT rect = GetWindowRectIn(child, this);
            pDC->ExcludeClipRect(&rect);
        }
    }
    m_background.Draw(pDC, this, this, &textIds);
    // This takes back the excluded rectangles, so the caller gets the device context with its
    // former clipping.
    pDC->RestoreDC(saved);
}

void CMarlowenView::OnDestroy()
{
    CAutosizingDialog::SaveWindowPosition(this, "MainWindow");
    CFormView::OnDestroy();
}

LRESULT CMarlowenView::OnPageUpdateButtons(WPARAM, LPARAM)
{
    // The states are worked out anew from the lists, so the message needs no parameters.
    UpdateCommandButtons();
    return 0;
}

LRESULT CMarlowenView::OnPageUpdateStatus(WPARAM, LPARAM)
{
    UpdateMainFrameStatusText();
    return 0;
}
