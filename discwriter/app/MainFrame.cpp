/*
 * Creates the main window, sends its commands, engine messages and timers to their handlers, and
 * shuts it down. The panes and views are made inside the base class's OnCreate, so they exist
 * before the look is built and the start layout is applied. Whether a write is running is kept by
 * the application object; menu updates, closing and recent files ask for it through IsBusy. The
 * update timer works as a chain of single ticks: each one stops the timer, polls the drive and
 * arms it again, and message boxes pause it meanwhile.
 */
#include "MainFrame.h"

#include "resource.h"
#include "LookIds.h"
#include "NewDiscIds.h"
#include "CdrListView.h"
#include "CdrTreeView.h"
#include "DiscMgrBuilder.h"
#include "EngineCallbacks.h"
#include "MainWindowPlacement.h"
#include "OvRecording.h"
#include "OvTools.h"
#include "PlenarApp.h"
#include "PlenarDoc.h"
#include "PlenarInstance.h"
#include "PlenarMessages.h"
#include "RecordThread.h"
#include "ReportDlg.h"
#include "WriteProgressDlg.h"
#include "R4KbtnVw.h"
#include "R4KcntVw.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace
{
const int kFrameWidth = 510;
const int kFrameHeight = 380;
const UINT_PTR kUpdateTimer = 1;
}

// MFC asks the active view and its document before this map, so an entry there for the same id
// wins. Several ids, such as ID_FILE_NEW and ID_DISC_COPY, have only an update entry here: it sets
// the item's state, and the command itself is not handled by this map.
BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_INITMENUPOPUP()
    ON_WM_NCPAINT()
    ON_WM_ACTIVATE()
    ON_WM_SYSCOMMAND()
    ON_COMMAND(IDC_CAPTION_CLOSE, OnCaptionClose)
    ON_COMMAND(IDC_CAPTION_MINIMIZE, OnCaptionMinimize)
    ON_COMMAND(IDC_CAPTION_MANUAL, OnCaptionManual)
    ON_COMMAND(ID_HELP_TOPICS, OnHelpTopics)
    ON_COMMAND(ID_LAYOUT_ADD, OnLayoutAdd)
    ON_MESSAGE(WM_PANE_TAB, OnPaneTab)
    ON_COMMAND_RANGE(ID_LAYOUT_TREE_AND_LIST, ID_LAYOUT_COLLAPSED, OnLayoutMode)
    ON_COMMAND(ID_DISC_WRITE, OnWriteCommand)
    ON_COMMAND(ID_DISC_WRITE_PANE, OnWriteCommand)
    ON_UPDATE_COMMAND_UI(ID_DISC_WRITE, OnUpdateWrite)
    ON_COMMAND(ID_INSERT_DATA_FILES, OnInsertDataFiles)
    ON_UPDATE_COMMAND_UI(ID_INSERT_DATA_FILES, OnUpdateInsertDataFiles)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateFileNew)
    ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateFileOpen)
    ON_UPDATE_COMMAND_UI(ID_APP_EXIT, OnUpdateNotBusy)
    ON_COMMAND(ID_DEVICE_LIST, OnDeviceList)
    ON_COMMAND(ID_DISC_INFORMATION, OnDiscInformation)
    ON_COMMAND(ID_DRIVE_CAPABILITIES, OnDriveCapabilities)
    ON_UPDATE_COMMAND_UI(ID_DRIVE_CAPABILITIES, OnUpdateNeedsRecorder)
    ON_COMMAND(ID_SELECT_RECORDER, OnSelectRecorder)
    ON_UPDATE_COMMAND_UI(ID_SELECT_RECORDER, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_LIST, OnUpdateNotBusy)
    ON_COMMAND(ID_DISC_ERASE, OnEraseDisc)
    ON_UPDATE_COMMAND_UI(ID_DISC_COPY, OnUpdateCopyDisc)
    ON_UPDATE_COMMAND_UI(ID_NO_OPERATION, OnUpdateNoOperation)
    ON_UPDATE_COMMAND_UI(ID_DISC_ERASE, OnUpdateEraseDisc)
    ON_COMMAND(ID_VOLUME_INFORMATION, OnVolumeInformation)
    ON_UPDATE_COMMAND_UI(ID_VOLUME_INFORMATION, OnUpdateVolumeInformation)
    ON_UPDATE_COMMAND_UI(ID_OPTIONS_WRITE, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_FILE_SYSTEM_NAMING, OnUpdateFileSystem)
    ON_UPDATE_COMMAND_UI(ID_OPTIONS_GENERAL, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_OPTIONS_TRACKS, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_NEW_DATA_DISC, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_NEW_AUDIO_DISC, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_NEW_VIDEO_CD, OnUpdateNotBusy)
    ON_MESSAGE(WM_ENGINE_REPORT, OnEngineReport)
    ON_MESSAGE(WM_ENGINE_QUERY_SPEED, OnQuerySpeed)
    ON_MESSAGE(WM_ENGINE_QUERY_ERASE, OnQueryErase)
    ON_MESSAGE(WM_ENGINE_QUERY_SUPPORTED_SPEED, OnQuerySupportedSpeed)
    ON_MESSAGE(WM_PROGRESS_OPEN, OnProgressOpen)
    ON_MESSAGE(WM_PROGRESS_CLOSE, OnProgressClose)
    ON_MESSAGE(WM_RECORDING_FINISHED, OnRecordEnd)
    ON_MESSAGE(WM_RECORDING_RESTART, OnRecordingRestart)
    ON_MESSAGE(WM_RESERVED_1049, OnNothing)
    ON_MESSAGE(WM_RESERVED_1076, OnNothing)
    ON_MESSAGE(WM_UPDATE_BATTERY_INFO, OnUpdateBatteryInfoMessage)
    ON_UPDATE_COMMAND_UI(ID_BATTERY_INFO, UpdateBatteryInfo)
    ON_MESSAGE(WM_CALL_ADDON_DATA, OnCallAddOnDataMessage)
    ON_MESSAGE(WM_CALL_ADDON_ISO, OnCallAddOnIsoMessage)
    ON_MESSAGE(WM_CALL_FILE_LOAD, OnCallFileLoadMessage)
    ON_COMMAND(ID_CALL_ADDON_DATA, OnCallAddOnData)
    ON_COMMAND(ID_CALL_FILE_LOAD, OnCallFileLoad)
    ON_COMMAND(ID_MAKE_IMAGE, OnMakeImage)
    ON_UPDATE_COMMAND_UI(ID_MAKE_IMAGE, OnUpdateMakeImage)
    ON_COMMAND(ID_SYSTEM_VERSION, OnSystemVersion)
    ON_COMMAND(ID_INSERT_WAVE_FILES, OnInsertWaveFiles)
    ON_COMMAND(ID_INSERT_TRACK_IMAGE, OnInsertTrackImage)
    ON_COMMAND(ID_INSERT_VIDEO_FILE, OnInsertVideoFile)
    ON_UPDATE_COMMAND_UI(ID_INSERT_WAVE_FILES, OnUpdateInsertWaveFiles)
    ON_UPDATE_COMMAND_UI(ID_INSERT_TRACK_IMAGE, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_INSERT_VIDEO_FILE, OnUpdateNotBusy)
    ON_UPDATE_COMMAND_UI(ID_LAYOUT_NEW_FOLDER, OnUpdateNewFolder)
    ON_UPDATE_COMMAND_UI(ID_LAYOUT_DELETE, OnUpdateDelete)
    ON_UPDATE_COMMAND_UI(ID_LAYOUT_RENAME, OnUpdateRename)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
    : m_pContentPane(NULL), m_pMenuPane(NULL), m_pButtonPane(NULL), m_pFocusOrigin(NULL), m_pTreeView(NULL),
      m_pListView(NULL), m_nLayoutMode(kModeStart),
      m_nStatusTextId(0), m_pProgressDlg(NULL), m_pReportDlg(NULL), m_bEraseResult(FALSE), m_pRecordThread(NULL), m_bVerifyPending(FALSE),
      m_nUpdateTimerSpeed(2), m_bUpdateTimerArmed(FALSE), m_bUpdateTimerPaused(FALSE),
      m_bDiscHeaderSaved(FALSE), m_bMediumSeen(FALSE), m_bMediumPolled(FALSE), m_nTypeBeforeMedium(-1)
{
    m_bPdfViewer = FALSE;
    m_bAddOnRequest = FALSE;
    m_bFileLoadRequest = FALSE;
    memset(&m_writeOptions, 0, sizeof(m_writeOptions));
    memset(m_savedDiscHeader, 0, sizeof(m_savedDiscHeader));
}

CMainFrame::~CMainFrame()
{
    // The frame owns these three objects. Each pointer starts as NULL, and deleting NULL does
    // nothing, so a frame that never wrote a disc needs no test.
    delete m_pRecordThread;
    delete m_pProgressDlg;
    delete m_pReportDlg;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    HINSTANCE hInstance = AfxGetInstanceHandle();
    WNDCLASS wndcls;
    // MFC may call this function more than once while it creates one frame, so the class is
    // registered only when it is not yet known.
    if (!::GetClassInfo(hInstance, kPlenarWindowClass, &wndcls)) {
        memset(&wndcls, 0, sizeof(wndcls));
        wndcls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        // DefWindowProc only fills the field: MFC puts its own window procedure in place while the
        // window is being created.
        wndcls.lpfnWndProc = ::DefWindowProc;
        wndcls.hInstance = hInstance;
        wndcls.hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
        if (wndcls.hIcon == NULL)
            wndcls.hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
        wndcls.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        // Windows expects a system colour used as a class brush to be given as its index plus one.
        wndcls.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wndcls.lpszClassName = kPlenarWindowClass;
        if (!AfxRegisterClass(&wndcls))
            return FALSE;
    }
    // The base class may set a class name and styles of its own, so it runs first and the
    // assignments below have the last word.
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.lpszClass = kPlenarWindowClass;
    cs.cx = kFrameWidth;
    cs.cy = kFrameHeight;
    cs.dwExStyle |= WS_EX_DLGMODALFRAME;
    // The style is assigned, not merged. Without WS_THICKFRAME and WS_MAXIMIZEBOX the user gets no
    // sizing border and no maximize button, so the frame keeps its fixed size.
    cs.style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | FWS_ADDTOTITLE;
    // The corner is worked out from the final size, so cx and cy must be set before this.
    const POINT corner = GetMainWindowStartCorner({cs.cx, cs.cy});
    cs.x = corner.x;
    cs.y = corner.y;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    // This call runs OnCreateClient, so the panes and both views exist when it returns.
    if (CFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    RegisterEngineCallbacks(m_hWnd);
    SetForegroundWindow();
    FindPdfViewer();
    // Returning -1 from WM_CREATE makes Windows destroy the window, so a frame without its look
    // never appears.
    if (!CreateLook())
        return -1;
    CreateStartPicture();
    SetLayoutMode(kModeStart);
    return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext == NULL || !CreatePanes(pContext))
        return FALSE;
    // The frame finds its document through the active view, so one must be set before
    // GetLayoutDocument can return anything.
    SetActiveView(reinterpret_cast<CView*>(m_pTreeView), FALSE);
    CreateInvalidNameWindow(static_cast<CPlenarDoc*>(pContext->m_pCurrentDoc));
    return TRUE;
}

void CMainFrame::SetLayoutMode(int nMode)
{
    // Indexed by layout mode, so it needs one entry per MainFrameMode value in the same order.
    // Mode 2 (list only), for example, shows the same text as mode 1. The range check below keeps
    // other numbers away from the table.
    static const UINT kStatusTexts[] = {IDS_STATUS_START, IDS_STATUS_LAYOUT, IDS_STATUS_LAYOUT, IDS_STATUS_COLLAPSED};
    if (nMode < kModeStart || nMode > kModeCollapsed)
        return;
    m_nLayoutMode = nMode;
    SetStatusTextId(kStatusTexts[nMode]);
    ApplyPaneSizes(nMode);
}

void CMainFrame::SetStatusTextId(UINT nId)
{
    // Stored before the pane is tested, so GetMessageString has the right text even while there is
    // no button pane.
    m_nStatusTextId = nId;
    if (m_pButtonPane == NULL)
        return;
    CString strText;
    strText.LoadString(nId);
    m_pButtonPane->SetStatusText(strText);
}

void CMainFrame::GetMessageString(UINT nID, CString& rMessage) const
{
    // Menu prompts share their numbers with other texts of the library: the pane keeps the
    // status text instead.
    (void)nID;
    rMessage.Empty();
    if (m_nStatusTextId != 0)
        rMessage.LoadString(m_nStatusTextId);
}

void CMainFrame::UpdateDiscUsage(int nLayoutSectors, int nCapacitySectors)
{
    (void)nLayoutSectors;
    if (m_pContentPane == NULL)
        return;
    // With a capacity of 0 the used size is shown as 0 too, without asking the application.
    int nUsed = nCapacitySectors != 0 ? App().GetUsedSectors(FALSE) : 0;
    m_pContentPane->FormatCapacity(nUsed, nCapacitySectors);
}

// Replaces the base class's title: the document's name comes first, then " - " and the program's
// name. Without a document, or when no addition is wanted, the program's name stands alone.
void CMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* pDoc = GetActiveDocument();
    CString strAppTitle = AfxGetAppName();
    if (bAddToTitle && pDoc != NULL)
        SetWindowText(pDoc->GetTitle() + _T(" - ") + strAppTitle);
    else
        SetWindowText(strAppTitle);
}

CPlenarDoc* CMainFrame::GetLayoutDocument()
{
    // NULL when there is no active document, so callers have to test the result.
    return static_cast<CPlenarDoc*>(GetActiveDocument());
}

int CMainFrame::GetRecorder() const
{
    return App().m_state.m_nRecorder;
}

BOOL CMainFrame::IsBusy() const
{
    // Either state alone makes the program busy. The close lock, which IsPassRunning reads, is not
    // looked at here.
    return IsWriteActive() || App().IsRecording();
}

BOOL CMainFrame::IsWriteActive() const
{
    return App().IsWriteBusy();
}

BOOL CMainFrame::IsPassRunning() const
{
    return App().IsCloseLocked();
}

void CMainFrame::SetWriteActive(BOOL bActive)
{
    App().SetWriteBusy(bActive, this);
}

void CMainFrame::SetPassRunning(BOOL bRunning)
{
    App().SetCloseLock(bRunning, this);
}

int CMainFrame::ShowMessage(UINT nId, UINT nType, LPCTSTR pszExtra)
{
    CString strText;
    strText.LoadString(nId);
    if (pszExtra != NULL)
        strText += pszExtra;
    // A message box runs its own message loop, in which timer ticks would still arrive and poll
    // the drive behind the open box.
    ResumeUpdateTimer(FALSE);
    int nResult = AfxMessageBox(strText, nType, nId);
    ResumeUpdateTimer(TRUE);
    return nResult;
}

// Speeds 0, 1 and 2 give a tick every 2000, 1000 and 500 ms. Any other speed sets no timer, yet it
// is remembered and the timer counts as armed.
int CMainFrame::StartUpdateTimer(int nSpeed)
{
    static const UINT kPeriods[] = {2000, 1000, 500};
    KillTimer(kUpdateTimer);
    if (nSpeed >= 0 && nSpeed <= 2)
        SetTimer(kUpdateTimer, kPeriods[nSpeed], NULL);
    m_bUpdateTimerArmed = TRUE;
    m_nUpdateTimerSpeed = nSpeed;
    return nSpeed;
}

void CMainFrame::StopUpdateTimer()
{
    KillTimer(kUpdateTimer);
    // Clearing this flag is what sets a stop apart from a pause: ResumeUpdateTimer does nothing on
    // a timer that is not armed.
    m_bUpdateTimerArmed = FALSE;
}

// Pauses or restarts the timer at its last speed. The pause is a flag, not a count, so the first
// resume ends it however many pauses came before.
void CMainFrame::ResumeUpdateTimer(BOOL bResume)
{
    if (!m_bUpdateTimerArmed)
        return;
    if (bResume) {
        StartUpdateTimer(m_nUpdateTimerSpeed);
        m_bUpdateTimerPaused = FALSE;
    } else {
        KillTimer(kUpdateTimer);
        m_bUpdateTimerPaused = TRUE;
    }
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    // Windows timers repeat until killed. Stopping this one first keeps it from firing again while
    // its handler is still at work, and it means that timers 2 and 3 also tick once unless they
    // are set again.
    KillTimer(nIDEvent);
    if (nIDEvent == kUpdateTimer) {
        // Each tick looks at the drive and sets the timer again.
        PollMedium();
        // Tested after the poll, because a stop or pause made during the poll must hold.
        if (m_bUpdateTimerArmed && !m_bUpdateTimerPaused)
            StartUpdateTimer(m_nUpdateTimerSpeed);
    }
    if (nIDEvent == kFrameRecorderTimer || nIDEvent == kFrameStartTimer)
        OnStartTimer(nIDEvent);
    CFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::OnClose()
{
    // A close request during a write is dropped without a message.
    if (IsBusy())
        return;
    CPlenarApp& app = App();
    // A layout over an imported session of a disc in use, or of a backup, is not saved.
    CPlenarDoc* pDoc = GetLayoutDocument();
    const int nStatus = app.m_state.GetDiscStatus();
    // The base class asks about saving only when the document is modified, so clearing the flag
    // leaves the question out. An imported session on a blank disc, for example, keeps its flag
    // and the user is asked; in backup mode the disc's status does not matter.
    if (pDoc != NULL && ((app.m_state.m_bImportedSession && nStatus != OV_DISC_BLANK && nStatus != 1) || app.m_bBackupMode))
        pDoc->SetModifiedFlag(FALSE);
    int nRecorder = GetRecorder();
    if (nRecorder != OV_NO_RECORDER && CdrIsMount(nRecorder))
        CdrPreventAllow(nRecorder, 0, 0);
    if (nRecorder != OV_NO_RECORDER)
        GasUnBlockORVENCDDall(nRecorder, 0);
    CFrameWnd::OnClose();
}

void CMainFrame::OnDestroy()
{
    // The parent gets WM_DESTROY before its child windows are destroyed, so the window handle and
    // the panes can still be used here.
    if (CPlenarDoc* pDoc = GetLayoutDocument())
        pDoc->ClearItemClipboard(m_hWnd);
    // Only the window goes here; the destructor deletes the object.
    if (m_pReportDlg != NULL && ::IsWindow(m_pReportDlg->m_hWnd))
        m_pReportDlg->DestroyWindow();
    // The window and the first pane as they were, for the settings saved at the exit.
    CPlenarApp& app = App();
    GetWindowRect(&app.m_rcMainWindow);
    CWnd* pFirstPane = m_wndMiddleSplit.GetPane(0, 0);
    if (pFirstPane != NULL) {
        CRect rcPane;
        pFirstPane->GetWindowRect(&rcPane);
        app.m_nFirstPaneWidth = rcPane.Width();
        app.m_nFirstPaneHeight = rcPane.Height();
    }
    DiscMgrRmIsoImg();
    DiscMgrRmCdTextImg();
    Udf102RemoveUdfImage();
    CFrameWnd::OnDestroy();
}

void CMainFrame::OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu)
{
    // The program's menus hang in the system menu: their popups are the program's own, only
    // the system menu itself is not (whatever the flag says for a menu opened from the caption).
    CMenu* pWindowMenu = GetSystemMenu(FALSE);
    bSysMenu = pWindowMenu != NULL && pMenu->m_hMenu == pWindowMenu->m_hMenu;
    // MFC skips the update handlers for a popup flagged as the system menu, so the corrected flag
    // is what gets the program's own menus their item states.
    CFrameWnd::OnInitMenuPopup(pMenu, nIndex, bSysMenu);
    if (bSysMenu || !IsBusy())
        return;
    // Must follow the base call, whose update pass sets item states and could enable these items
    // again.
    EnableRecentFileItems(pMenu, FALSE);
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The edit commands belong to the views; the one without the focus takes those the
    // active one does not know (a new folder from the list, properties from the tree).
    if (CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CView* pActive = GetActiveView();
    // When neither of the two views is active, the tree view is the one asked.
    CView* pOther = pActive == m_pTreeView ? static_cast<CView*>(m_pListView) : static_cast<CView*>(m_pTreeView);
    // Update requests take this same path, so an item gets its state from the view that would also
    // carry out its command.
    return pOther != NULL && pOther->m_hWnd != NULL && pOther->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Handles or refuses some commands before the normal routing. Returning TRUE ends the command
// here; a break lets it go on to the recent-file test and then to the base class.
BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nId = LOWORD(wParam);
    CPlenarApp& app = App();
    switch (nId) {
    case ID_FRAME_NOTHING:
        return TRUE;
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
        // Saving is refused for an imported session unless the disc's status is 1 or blank;
        // without an import it goes on as usual.
        if (app.m_state.m_bImportedSession && app.m_state.GetDiscStatus() != 1 &&
            app.m_state.GetDiscStatus() != OV_DISC_BLANK) {
            ShowMessage(IDS_SAVE_AFTER_IMPORT, MB_ICONEXCLAMATION);
            return TRUE;
        }
        break;
    case ID_LAYOUT_START:
        OnStartView();
        return TRUE;
    case ID_SET_FILE_SYSTEM:
        // lParam is the new file-system type; a control's notice with this id carries its window.
        if (lParam >= kFsIsoLevel1 && lParam <= kFsUdf) {
            app.SetFileSystemType((int)lParam);
            if (CPlenarDoc* pDoc = GetLayoutDocument()) {
                pDoc->ConvertShortNames();
                pDoc->NormalizeVolumeLabel();
                pDoc->ValidateVolumeLabel();
            }
            return TRUE;
        }
        break;
    default:
        break;
    }
    if (nId >= ID_FILE_MRU_FILE1 && nId <= ID_FILE_MRU_FILE16) {
        if (IsBusy()) {
            LibBeep();
            return TRUE;
        }
        // A loaded disc has to be blank or have status 1 before a recent file may be opened; with
        // no medium loaded the file opens without this test.
        if (app.IsMediumLoaded() && app.m_state.GetDiscStatus() != 1 && app.m_state.GetDiscStatus() != OV_DISC_BLANK) {
            ShowMessage(IDS_MEDIUM_NOT_BLANK_FOR_FILE, MB_ICONEXCLAMATION);
            return TRUE;
        }
        // The newest file starts from an empty layout.
        CPlenarDoc* pDoc = GetLayoutDocument();
        if (nId == ID_FILE_MRU_FILE1 && pDoc != NULL) {
            // FALSE means the user cancelled or the save failed, so the file is not opened and the
            // present layout stays.
            if (!pDoc->SaveModified())
                return TRUE;
            // Answering No to the save question leaves the document marked as modified, so the
            // mark is taken off before the layout is emptied.
            pDoc->SetModifiedFlag(FALSE);
            pDoc->OnNewDocument();
        }
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void CMainFrame::OnStartView()
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc == NULL)
        return;
    // Only -2 keeps the present layout; every other result goes on to the reset.
    if (pDoc->ConfirmDiscardLayout(TRUE, FALSE) == -2)
        return;
    int nRecorder = GetRecorder();
    if (nRecorder != OV_NO_RECORDER)
        CdrPreventAllow(nRecorder, 0, 0);
    pDoc->ResetToNew();
    SetLayoutMode(kModeStart);
}

void CMainFrame::OnLayoutMode(UINT nId)
{
    // The message map sends every id from ID_LAYOUT_TREE_AND_LIST to ID_LAYOUT_COLLAPSED here, so
    // one without a case of its own is ignored.
    switch (nId) {
    case ID_LAYOUT_TREE_AND_LIST:
        SetLayoutMode(kModeTreeAndList);
        break;
    case ID_LAYOUT_LIST_ONLY:
        SetLayoutMode(kModeListOnly);
        break;
    case ID_LAYOUT_COLLAPSED:
        SetLayoutMode(kModeCollapsed);
        break;
    default:
        break;
    }
}

void CMainFrame::OnUpdateNotBusy(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!IsBusy());
}

void CMainFrame::OnUpdateFileNew(CCmdUI* pCmdUI)
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    // While idle, New is on when there is no document; otherwise the document decides whether a
    // layout can be started.
    pCmdUI->Enable(!IsBusy() && (pDoc == NULL || pDoc->CanStartLayout()));
}

void CMainFrame::OnUpdateFileOpen(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!IsBusy());
}

// Answers the two reserved messages with 0, so they end here and do not reach the default window
// procedure.
LRESULT CMainFrame::OnNothing(WPARAM, LPARAM)
{
    return 0;
}
