// CLauncherDialog: set-up, layout, painting and destruction of the main window.
#include "LauncherDialog.h"

#include <string.h>

#include "LauncherApp.h"
#include "LauncherMessages.h"
#include "LauncherTexts.h"
#include "ProcessListClass.h"
#include "SkinBitmapElements.h"
#include "SkinCaptionClass.h"
#include "resource.h"

namespace
{
// Connectors shorter than this run straight; longer ones bend into a bundle.
const int kStraightConnectorLimit = 25;
// Distance of the bent connectors where they meet the panel.
const int kConnectorBundleStep = 5;
// Places of the second edition's pictures (client coordinates).
const POINT kEditionPicturePlaces[2] = { { 15, 40 }, { 15, 331 } };
}

// Builds the launcher's skinned window, paints it and takes it down again. The constructor reads
// the skin metrics, and OnInitDialog runs InitLayout, whose steps depend on one another: item
// table, caption, buttons, panel, window size, then colours. Metrics are in window coordinates, so
// most places subtract m_frameX and m_frameY to get client coordinates. Buttons and connectors are
// indexed by slot, not by item, and painting reads the places and colours worked out during
// set-up. OnDestroy saves the window state and frees what the steps created, even after a set-up
// that stopped half way.
BEGIN_MESSAGE_MAP(CLauncherDialog, CDialog)
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_CTLCOLOR()
    ON_WM_QUERYDRAGICON()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_NCRBUTTONDOWN()
    ON_WM_NCRBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_WM_ACTIVATE()
    ON_WM_SIZE()
    ON_WM_SYSCOMMAND()
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_VIEW_TOGGLE, OnViewToggle)
    ON_MESSAGE(WM_ITEM_HOVER, OnItemHover)
    ON_MESSAGE(WM_LAUNCH_FINISHED, OnLaunchFinished)
    ON_COMMAND_RANGE(IDC_ITEM_BUTTON_BASE, IDC_ITEM_BUTTON_LAST, OnItemCommand)
END_MESSAGE_MAP()

CLauncherDialog::CLauncherDialog(const LauncherTextSourceClass* pTexts)
    : CDialog(IDD_LAUNCHER_MAIN, NULL),
      m_pTexts(pTexts != NULL ? pTexts : &LauncherTextSourceClass::ResourceLibrary()), m_viewToggle(0, 0),
      m_frameX(::GetSystemMetrics(SM_CXDLGFRAME)), m_frameY(::GetSystemMetrics(SM_CYDLGFRAME)), m_connectorX(0),
      m_windowHeight(0), m_pItemButtons(NULL), m_buttonCount(0), m_backgroundColour(0), m_bExtended(TRUE),
      m_hIcon(NULL), m_selectedSlot(-1), m_connectorNormal(0), m_connectorHighlight(0),
      m_bCaptionGivesColours(TRUE), m_topLineColour(0), m_bottomLineColour(0), m_bSetupRunning(FALSE),
      m_pConnectors(NULL), m_pAnimation(NULL), m_pUpperPicture(NULL), m_pLowerPicture(NULL), m_pDecoration(NULL),
      m_pCaption(NULL), m_pSystemMenuIcon(NULL), m_pMinimizeButton(NULL), m_pCloseButton(NULL),
      m_edition(kEditionNone), m_bLaidOut(FALSE)
{
    m_setupPath[0] = 0;
    m_frameColours[0] = m_frameColours[1] = m_frameColours[2] = m_frameColours[3] = 0;
    m_pEditionPictures[0] = m_pEditionPictures[1] = NULL;
    // Needs m_pTexts, which the initializer list has already set to the caller's source or to the
    // resource library.
    ReadSkinMetrics();
    m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_LAUNCHER));
}

CLauncherDialog::~CLauncherDialog()
{
    // OnDestroy normally has freed everything by now; FreeElements clears its pointers, so a
    // second run finds nothing left to delete.
    FreeElements();
}

// Several metrics use zero as a choice: centre 0 spreads the buttons over the column, toggleTop 0
// puts the view toggle in the caption row, and decoration 0 means no decoration picture.
// CreateCaption later overwrites captionHeight and, for caption kind 1, both window widths.
void CLauncherDialog::ReadSkinMetrics()
{
    const LauncherTextSourceClass& t = *m_pTexts;
    LauncherSkinMetrics& m = m_metrics;
    m.left = t.GetResourceInt(IDS_SKIN_LEFT, 0);
    m.top = t.GetResourceInt(IDS_SKIN_TOP, 0);
    m.bottom = t.GetResourceInt(IDS_SKIN_BOTTOM, 0);
    m.columnHeight = t.GetResourceInt(IDS_SKIN_COLUMN_HEIGHT, 0);
    m.gap = t.GetResourceInt(IDS_SKIN_BUTTON_GAP, 0);
    m.centre = t.GetResourceInt(IDS_SKIN_CENTRE_COLUMN, 0);
    m.toggleTop = t.GetResourceInt(IDS_SKIN_TOGGLE_TOP, 0);
    m.toggleRight = t.GetResourceInt(IDS_SKIN_TOGGLE_RIGHT, 0);
    m.closeRight = t.GetResourceInt(IDS_SKIN_CLOSE_RIGHT, 0);
    m.captionGap = t.GetResourceInt(IDS_SKIN_CAPTION_GAP, 0);
    m.captionKind = t.GetResourceInt(IDS_SKIN_CAPTION_KIND, 0);
    m.captionLeft = t.GetResourceInt(IDS_SKIN_CAPTION_LEFT, 0);
    m.captionTop = t.GetResourceInt(IDS_SKIN_CAPTION_TOP, 0);
    m.captionKey = (COLORREF)t.GetResourceInt(IDS_SKIN_CAPTION_KEY, 0);
    m.widthExtended = t.GetResourceInt(IDS_SKIN_WIDTH_EXTENDED, 0);
    m.widthCompact = t.GetResourceInt(IDS_SKIN_WIDTH_COMPACT, 0);
    m.panelWidth = t.GetResourceInt(IDS_SKIN_PANEL_WIDTH, 0);
    m.decoration = t.GetResourceInt(IDS_SKIN_DECORATION, 0);
    m.panelRound = t.GetResourceInt(IDS_SKIN_PANEL_ROUND, 0);
    m.lineTop = (COLORREF)t.GetResourceInt(IDS_SKIN_LINE_TOP, 0);
    m.lineBottom = (COLORREF)t.GetResourceInt(IDS_SKIN_LINE_BOTTOM, 0);
    // The system's caption height holds only until CreateCaption puts in the height of the skin's
    // own caption.
    m.captionHeight = ::GetSystemMetrics(SM_CYCAPTION);
}

void CLauncherDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VIEW_TOGGLE, m_viewToggle);
}

BOOL CLauncherDialog::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_viewToggle to its control;
    // ApplyWindowSize needs that window.
    CDialog::OnInitDialog();
    if (InitLayout())
        return TRUE;
    GetLauncherApp()->ShowMessage(IDS_LAUNCHER_BAD_LIBRARY, MB_ICONSTOP);
    // EndDialog is called directly because OnOK and OnCancel are empty here. The window is still
    // destroyed through OnDestroy, which saves no state since m_bLaidOut is FALSE.
    EndDialog(IDCANCEL);
    return FALSE;
}

// Enter and Esc never end the launcher.
void CLauncherDialog::OnOK()
{
}

void CLauncherDialog::OnCancel()
{
}

// Runs the set-up steps in a fixed order and stops at the first that fails. The caption comes
// before the buttons because they use its height and the widths it may change; the buttons come
// before the panel because they set m_windowHeight. A position of -1 stands for no saved place and
// makes PlaceWindow centre the window.
BOOL CLauncherDialog::InitLayout()
{
    int x = -1;
    int y = -1;
    BOOL bExtended = TRUE;
    GetLauncherApp()->LoadWindowState(x, y, bExtended);
    m_edition = GetLauncherApp()->m_edition;
    if (!SetUpWindow() || !CreateCaption() || !LayoutItemButtons(m_metrics.centre != 0) || !CreatePanelElements())
        return FALSE;
    // Set before ApplyWindowSize, which takes the width, the caption form and the toggle picture
    // from the view.
    m_bExtended = bExtended;
    if (!ApplyWindowSize(FALSE) || !ReadSkinColours())
        return FALSE;
    CreateAnimation();
    PlaceWindow(x, y);
    // ApplyWindowSize(FALSE) kept the window hidden, so it first appears at its final size and
    // place.
    ShowWindow(SW_SHOW);
    // From here on OnDestroy may store the position and view.
    m_bLaidOut = TRUE;
    return TRUE;
}

BOOL CLauncherDialog::SetUpWindow()
{
    // The system menu style has to be present before GetSystemMenu is asked for the menu below.
    ModifyStyle(0, WS_MINIMIZEBOX | WS_SYSMENU);
    const DWORD style = GetStyle();
    // FALSE yields this window's own copy of the menu, so the changes below affect no other
    // window.
    CMenu* pSystemMenu = GetSystemMenu(FALSE);
    if (pSystemMenu != NULL) {
        // Commands the window's style doesn't support are taken out of the menu. DeleteMenu goes
        // by command, so the order of entries doesn't matter.
        if (!(style & WS_MAXIMIZEBOX))
            pSystemMenu->DeleteMenu(SC_MAXIMIZE, MF_BYCOMMAND);
        if (!(style & WS_THICKFRAME))
            pSystemMenu->DeleteMenu(SC_SIZE, MF_BYCOMMAND);
        CString entry;
        // Without a version text neither the entry nor its separator is added.
        if (m_pTexts->GetText(IDS_LAUNCHER_VERSION_MENU, entry)) {
            pSystemMenu->AppendMenu(MF_SEPARATOR);
            pSystemMenu->AppendMenu(MF_STRING, IDM_LAUNCHER_VERSION, entry);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    CString title;
    m_pTexts->GetText(IDS_LAUNCHER_TITLE, title);
    SetWindowText(title);
    if (!BuildItemTable())
        return FALSE;
    // The order file is optional: its result is ignored, and the table keeps the order it was
    // built with if no path can be formed.
    if (m_edition == kEditionFirst)
        ReadOrderFile();
    FindSetupProgram();
    m_bSetupRunning = FALSE;
    return TRUE;
}

BOOL CLauncherDialog::BuildItemTable()
{
    return m_items.Build(*m_pTexts);
}

// Looks for order.txt beside the program by cutting the module's file name off its full path and
// appending the new name.
BOOL CLauncherDialog::ReadOrderFile()
{
    char path[kLauncherPathSize] = { 0 };
    const DWORD length = ::GetModuleFileNameA(AfxGetInstanceHandle(), path, sizeof(path));
    // A length equal to the buffer size means the path was cut short, so it can't be used.
    if (length == 0 || length >= sizeof(path))
        return FALSE;
    char* name = (char*)FindNamePart(path);
    *name = 0;
    // The >= leaves room for the terminating zero that strcat writes.
    if (strlen(path) + strlen("order.txt") >= sizeof(path))
        return FALSE;
    strcat(path, "order.txt");
    return m_items.ReadOrderFile(path);
}

void CLauncherDialog::FindSetupProgram()
{
    m_items.FindSetupProgram(m_setupPath, sizeof(m_setupPath));
}

// Creates the caption and the system menu icon, and replaces the metrics that depend on the
// caption. A captionKind other than 0 or 1 makes the whole set-up fail. The elements get their
// final places later, in ApplyWindowSize.
BOOL CLauncherDialog::CreateCaption()
{
    switch (m_metrics.captionKind) {
    case 0:
        m_pCaption = new SkinBannerCaptionClass(HTCAPTION, this, NULL);
        break;
    case 1:
        m_pCaption = new SkinBitmapCaptionClass(HTCAPTION, this, TRUE, m_metrics.captionKey);
        break;
    default:
        return FALSE;
    }
    m_pCaption->SetClickMessage(kPopupSystemMenuMessage, 0, 0, kLParamScreenPoint);
    // A bitmap caption dictates the window widths. It is measured in both forms, with captionLeft
    // as margin on each side: a compact caption 300 wide with captionLeft 4 gives widthCompact
    // 308. It is left in the extended form until ApplyWindowSize sets the one in use.
    if (m_metrics.captionKind == 1) {
        m_pCaption->SetCompact(TRUE);
        m_metrics.widthCompact = m_pCaption->GetRect().Width() + 2 * m_metrics.captionLeft;
        m_pCaption->SetCompact(FALSE);
        m_metrics.widthExtended = m_pCaption->GetRect().Width() + 2 * m_metrics.captionLeft;
    }
    m_metrics.captionHeight = m_pCaption->GetCaptionHeight();

    m_pSystemMenuIcon = new SkinPushButtonElementClass(HTSYSMENU, this, IDI_LAUNCHER, 0, 0, 0, FALSE, 0);
    m_pSystemMenuIcon->SetClickMessage(kPopupSystemMenuMessage, 0, 0, kLParamScreenPoint);
    return TRUE;
}

// Creates one button and one connector per visible item, both indexed by slot, and derives the
// window height from the button column. The first visible item in table order fixes the pitch,
// offset and height for all. Returns FALSE when a button can't be created; what exists by then is
// left for FreeElements.
BOOL CLauncherDialog::LayoutItemButtons(BOOL bCentre)
{
    const LauncherSkinMetrics& m = m_metrics;
    const int n = m_items.GetVisibleCount();
    m_buttonCount = n;
    m_pItemButtons = new CSkinButton*[n];
    // All button objects exist before any window is created, so FreeElements can walk the full
    // array even if the loop below stops early.
    for (int p = 0; p < n; ++p)
        m_pItemButtons[p] = new CSkinButton();
    m_pConnectors = new ConnectorLineClass[n];

    const int top = m.captionHeight + m.captionTop + m.top;
    int pitch = 0;
    int offset = 0;
    BOOL bFirst = TRUE;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        const int p = m_items.FindSlotOfItem(i);
        // An item without a slot is not shown and gets no button.
        if (p < 0)
            continue;
        const LaunchItemClass& item = m_items.GetItem(i);
        CSkinButton* pButton = m_pItemButtons[p];
        // A window that already exists here means two items claim the same slot.
        if (pButton->GetSafeHwnd() != NULL)
            return FALSE;
        if (!pButton->Create(item.m_displayName, WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 0, 0), this, item.m_commandId))
            return FALSE;
        pButton->LoadStrip(item.m_imageId);
        // The strip holds three pictures of equal width side by side, so one button is a third of
        // it.
        const int bw = pButton->GetStripWidth() / 3;
        const int bh = pButton->GetStripHeight();
        if (bFirst) {
            bFirst = FALSE;
            // Buttons that fill or exceed the column are stacked at their natural pitch, and the
            // window grows with them. With height 40, gap 10 and 4 buttons the stack needs 190, so
            // a columnHeight of 300 goes on to the cases below.
            if (bh * n + m.gap * (n - 1) >= m.columnHeight) {
                pitch = bh + m.gap;
                offset = 0;
            } else if (bCentre) {
                // In the example the pitch is 50 and the offset (300 - 150 - 40) / 2 = 55, which
                // leaves equal space above and below the group.
                pitch = bh + m.gap;
                offset = (m.columnHeight - (n - 1) * pitch - bh) / 2;
            } else {
                // Without centring the buttons spread over the column: (300 - 40) / 3 gives pitch
                // 86, so the last starts at 258 and ends at 298. The division rounds down, so the
                // column can end a few pixels short.
                pitch = (m.columnHeight - bh) / (n - 1);
                offset = 0;
            }
            m_connectorX = m.left + bw;
            // Counts the offset twice, above and below. Centred, the example gives 150 + 110 + 40
            // = 300, the full column height, plus the caption and margins.
            m_windowHeight = (n - 1) * pitch + 2 * offset + m.captionHeight + m.captionTop + m.bottom + m.top + bh;
        }
        pButton->SetWindowPos(NULL, m.left - m_frameX, p * pitch + top + offset - m_frameY, bw, bh,
                              SWP_SHOWWINDOW | SWP_NOOWNERZORDER | SWP_NOZORDER);
        pButton->EnableWindow(TRUE);
        // The button reports hovering to this dialog as WM_ITEM_HOVER, which the message map
        // passes to OnItemHover.
        pButton->SetNotify(WM_ITEM_HOVER, kItemHoverEnter);

        // The free space between the button's right edge, at left + bw, and the panel's left edge,
        // at widthExtended - panelWidth - left.
        const int distance = m.widthExtended - m.panelWidth - 2 * m.left - bw;
        const int x0 = m_connectorX - m_frameX;
        const int y0 = p * pitch + bh / 2 + top + offset - m_frameY;
        if (distance < kStraightConnectorLimit) {
            const POINT points[2] = { { x0, y0 }, { x0 + distance, y0 } };
            m_pConnectors[p].SetPoints(points, 2);
        } else {
            // Halving rounds down and the end point uses half twice, so an odd distance ends one
            // pixel early: 61 gives a bend at 30 and an end at 60.
            const int half = distance / 2;
            // Sets the bent ends 5 pixels apart, grouped around the middle of the button column.
            // With pitch 50, height 40 and 4 buttons the column part is 67 + 20 + 5 * p, that is
            // 87 to 102, while the button middles run from 20 to 170.
            const int yb = (int)((pitch - kConnectorBundleStep) * (n - 1) * 0.5) + bh / 2 + kConnectorBundleStep * p +
                           top + offset - m_frameY;
            const POINT points[4] = { { x0, y0 }, { x0 + half, y0 }, { x0 + half, yb }, { x0 + half + half, yb } };
            m_pConnectors[p].SetPoints(points, 4);
        }
    }
    return TRUE;
}

// The area inside the panel frame, in client coordinates. It stays 2 pixels clear of the frame's
// sides and a further panelRound / 2 clear at top and bottom, away from the rounded corners. With
// widthExtended 600, panelWidth 200, left 10 and m_frameX 3 it runs from x 389 to 585. It needs
// m_windowHeight from LayoutItemButtons.
CRect CLauncherDialog::GetPanelRect() const
{
    const LauncherSkinMetrics& m = m_metrics;
    return CRect(m.widthExtended - m.panelWidth - m.left - m_frameX + 2,
                 m.captionHeight + m.captionTop + m.top + m.panelRound / 2 - m_frameY + 2,
                 m.widthExtended - m.left - m_frameX - 2,
                 m_windowHeight - m.bottom - m.panelRound / 2 - m_frameY - 2);
}

// Creates the pictures and the two caption buttons. The minimise button is required because
// ApplyWindowSize measures the caption row by it; the close button may be missing.
BOOL CLauncherDialog::CreatePanelElements()
{
    const CRect panel = GetPanelRect();
    m_pUpperPicture = new SkinImageElementClass(this, FALSE, 0);
    m_pUpperPicture->ShowImage(IDB_PANEL_UPPER, panel, kAlignCentre, FALSE);
    CRect lowerHalf = panel;
    lowerHalf.top = (panel.top + panel.bottom) / 2;
    m_pLowerPicture = new SkinImageElementClass(this, FALSE, 0);
    m_pLowerPicture->ShowImage(IDB_PANEL_LOWER, lowerHalf, kAlignCentreBottom, FALSE);

    if (m_metrics.decoration != 0) {
        m_pDecoration = new SkinImageElementClass(this, FALSE, 0);
        const int y = m_metrics.captionTop - m_frameY + m_metrics.captionHeight;
        // The rectangle has no extent and only marks the top left corner; the edition pictures are
        // placed the same way.
        m_pDecoration->ShowImage(m_metrics.decoration, CRect(m_frameX, y, m_frameX, y), kAlignLeftTop, FALSE);
    }
    if (m_edition == kEditionSecond) {
        const int ids[2] = { IDB_EDITION_UPPER, IDB_EDITION_LOWER };
        for (int n = 0; n < 2; ++n) {
            m_pEditionPictures[n] = new SkinImageElementClass(this, FALSE, 0);
            const POINT& at = kEditionPicturePlaces[n];
            m_pEditionPictures[n]->ShowImage(ids[n], CRect(at.x, at.y, at.x, at.y), kAlignLeftTop, FALSE);
        }
    }

    m_pMinimizeButton = new SkinPushButtonElementClass(HTMINBUTTON, this, IDB_MINIMIZE_UP, IDB_MINIMIZE_DOWN, 0, 0,
                                                       FALSE, 0);
    if (!m_pMinimizeButton->GetImage().HasImage())
        return FALSE;
    m_pMinimizeButton->SetClickMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0, kLParamFixed);
    m_pCloseButton = new SkinPushButtonElementClass(HTCLOSE, this, IDB_CLOSE_UP, IDB_CLOSE_DOWN, 0, 0, FALSE, 0);
    if (!m_pCloseButton->GetImage().HasImage()) {
        // Without a picture the close button is dropped, and later code checks for NULL.
        delete m_pCloseButton;
        m_pCloseButton = NULL;
    } else {
        m_pCloseButton->SetClickMessage(WM_CLOSE, 0, 0, kLParamFixed);
    }
    return TRUE;
}

// Fits the window and the caption row to the current view: the width follows m_bExtended, while
// the height is the same in both views. Needs the minimise button from CreatePanelElements.
// Returns FALSE if the window or the toggle couldn't be placed.
BOOL CLauncherDialog::ApplyWindowSize(BOOL bShow)
{
    const LauncherSkinMetrics& m = m_metrics;
    const int width = GetCurrentWidth();
    BOOL bResult = SetWindowPos(NULL, 0, 0, width, m_windowHeight,
                                SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER |
                                    (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));

    int captionTop = m.captionTop - m_frameY;
    int captionHeight = 0;
    if (m_pCaption != NULL) {
        const int x = m.captionLeft - m_frameX;
        const CRect& current = m_pCaption->GetRect();
        // A bitmap caption keeps its own width; the other kind stretches to the same margin at the
        // right as at the left.
        const int right = m.captionKind == 1 ? x + current.Width() : width - m.captionLeft - m_frameX;
        m_pCaption->MoveTo(CRect(x, captionTop, right, captionTop + current.Height()), TRUE);
        m_pCaption->SetCompact(!m_bExtended);
        // Read back after the move and the change of form, so that the icon and buttons are
        // centred on the caption as it now is.
        captionTop = m_pCaption->GetRect().top;
        captionHeight = m_pCaption->GetCaptionHeight();
    }
    const CRect& minimize = m_pMinimizeButton->GetRect();
    const int rowY = captionTop + (captionHeight - minimize.Height()) / 2;
    if (m_pSystemMenuIcon != NULL) {
        const int iconHeight = m_pSystemMenuIcon->GetRect().Height();
        m_pSystemMenuIcon->MoveOrigin(m.captionLeft - m_frameX + 2, captionTop + (captionHeight - iconHeight) / 2,
                                      TRUE);
    }
    const int mw = minimize.Width();
    // The row is laid out from the right, with the minimise button's width used for both buttons.
    // With width 600, mw 16, closeRight 8, captionGap 2 and m_frameX 3, close starts at 573 and
    // minimise at 555, which leaves the gap of 2 between them.
    if (m_pCloseButton != NULL)
        m_pCloseButton->MoveOrigin(width - mw - m.closeRight - m_frameX, rowY, TRUE);
    m_pMinimizeButton->MoveOrigin(width - 2 * mw - m.captionGap - m.closeRight - m_frameX, rowY, TRUE);

    m_viewToggle.LoadStrip(m_bExtended ? IDB_VIEW_LESS : IDB_VIEW_MORE);
    const int tw = m_viewToggle.GetStripWidth() / 3;
    const int th = m_viewToggle.GetStripHeight();
    int tx, ty;
    // A toggleTop of 0 puts the toggle in the caption row, one captionGap to the left of the
    // minimise button; otherwise it has its own place, measured from the right edge.
    if (m.toggleTop != 0) {
        tx = width - tw - m.toggleRight - m_frameX;
        ty = m.toggleTop - m_frameY;
    } else {
        tx = width - 2 * (mw + m.captionGap) - m.closeRight - tw - m_frameX;
        ty = rowY;
    }
    // The call stands before && so that the toggle is placed even if sizing the window failed.
    bResult = m_viewToggle.SetWindowPos(NULL, tx, ty, tw, th, SWP_SHOWWINDOW | SWP_NOZORDER) && bResult;
    m_viewToggle.Invalidate(FALSE);
    return bResult;
}

// Takes the window's colours from fixed pixels of the button strip and the minimise picture. A
// colour of -1 counts as a failed read and makes set-up fail, as does a table with no visible
// item.
BOOL CLauncherDialog::ReadSkinColours()
{
    CSkinButton* pFirst = NULL;
    for (int i = 0; i < m_items.GetCount() && pFirst == NULL; ++i) {
        const int p = m_items.FindSlotOfItem(i);
        if (p >= 0)
            pFirst = m_pItemButtons[p];
    }
    if (pFirst == NULL)
        return FALSE;
    m_backgroundColour = pFirst->GetPixelAt(0, 0);
    if (m_backgroundColour == (COLORREF)-1)
        return FALSE;
    // The old brush must go first, because a CBrush can't take a new GDI object while it holds
    // one.
    m_backgroundBrush.DeleteObject();
    m_backgroundBrush.CreateSolidBrush(m_backgroundColour);
    // Entry 0 keeps the background colour; entries 1 to 3 are replaced from the minimise picture's
    // top corners below.
    for (COLORREF& colour : m_frameColours)
        colour = m_backgroundColour;
    COLORREF last = m_backgroundColour;

    if (m_pMinimizeButton != NULL) {
        SkinBitmapHolderClass& image = m_pMinimizeButton->GetImage();
        const int width = image.GetWidth();
        m_frameColours[1] = image.GetPixel(0, 0);
        m_frameColours[2] = image.GetPixel(width - 1, 0);
        m_frameColours[3] = image.GetPixel(width - 2, 1);
        for (int n = 1; n < 4; ++n) {
            if (m_frameColours[n] == (COLORREF)-1)
                return FALSE;
        }
        last = m_frameColours[3];
    }

    m_topLineColour = m_bottomLineColour = last;
    COLORREF top, bottom;
    // Caption colours win over lineTop and lineBottom. The flag also tells DrawCaptionLines where
    // to start and whether to draw the top line.
    if (m_pCaption != NULL && m_pCaption->GetBorderColours(top, bottom)) {
        m_topLineColour = top;
        m_bottomLineColour = bottom;
    } else {
        m_topLineColour = m_metrics.lineTop;
        m_bottomLineColour = m_metrics.lineBottom;
        m_bCaptionGivesColours = FALSE;
    }

    const int stripWidth = pFirst->GetStripWidth();
    const int middle = pFirst->GetStripHeight() / 2;
    m_connectorNormal = pFirst->GetPixelAt(0, middle);
    // The left edge of the strip's third picture gives the highlight colour. The normal one comes
    // from the first picture at the same height.
    m_connectorHighlight = pFirst->GetPixelAt(2 * (stripWidth / 3), middle);
    return m_connectorNormal != (COLORREF)-1 && m_connectorHighlight != (COLORREF)-1;
}

// Creates the animation control without extent in the panel's upper left corner and hides it at
// once. Failure doesn't stop set-up: the object stays without a window, which is why users of
// m_pAnimation also check its handle.
void CLauncherDialog::CreateAnimation()
{
    const LauncherSkinMetrics& m = m_metrics;
    const int x = m.widthExtended - m.panelWidth - m.left - m_frameX + 2;
    const int y = m.captionHeight + m.panelRound / 2 + m.captionTop + m.top - m_frameY + 2;
    m_pAnimation = new CLauncherAnimateCtrl;
    if (m_pAnimation->Create(WS_CHILD | WS_VISIBLE | ACS_AUTOPLAY, CRect(x, y, x, y), this, IDC_ANIMATION))
        m_pAnimation->ShowWindow(SW_HIDE);
}

// Moves the window to its saved place, or centres it if either coordinate is -1. Only a window
// wholly off the desktop is pulled back: on a desktop 1920 wide, a window 600 wide saved at x 2000
// goes to 1320, while one at 1900 stays with 20 pixels showing.
void CLauncherDialog::PlaceWindow(int x, int y)
{
    if (x == -1 || y == -1) {
        CenterWindow();
        return;
    }
    CRect window;
    GetWindowRect(&window);
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    const int width = window.Width();
    const int height = window.Height();
    if (x + width < desktop.left)
        x = desktop.left;
    else if (x >= desktop.right)
        x = desktop.right - width;
    if (y + height < desktop.top)
        y = desktop.top;
    else if (y >= desktop.bottom)
        y = desktop.bottom - height;
    MoveWindow(x, y, width, height, FALSE);
}

void CLauncherDialog::OnPaint()
{
    // A minimised window shows just its icon, centred in the client area. Each branch makes its
    // own CPaintDC, so a paint message gets exactly one.
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0);
        const int cxIcon = ::GetSystemMetrics(SM_CXICON);
        const int cyIcon = ::GetSystemMetrics(SM_CYICON);
        CRect client;
        GetClientRect(&client);
        dc.DrawIcon((client.Width() - cxIcon + 1) / 2, (client.Height() - cyIcon + 1) / 2, m_hIcon);
        return;
    }
    CPaintDC dc(this);
    // The decoration is drawn first, so the caption and buttons lie over it where they overlap.
    if (m_pDecoration != NULL)
        m_pDecoration->Draw(&dc);
    DrawCaptionLines(&dc);
    if (m_pCaption != NULL)
        m_pCaption->Draw(&dc);
    if (m_pSystemMenuIcon != NULL)
        m_pSystemMenuIcon->Draw(&dc);
    if (m_pMinimizeButton != NULL)
        m_pMinimizeButton->Draw(&dc);
    if (m_pCloseButton != NULL)
        m_pCloseButton->Draw(&dc);
    for (SkinImageElementClass* pPicture : m_pEditionPictures) {
        if (pPicture != NULL)
            pPicture->Draw(&dc);
    }
    // Panel, connectors and animation belong to the extended view alone.
    if (m_bExtended) {
        if (m_pUpperPicture != NULL)
            m_pUpperPicture->Draw(&dc);
        if (m_pLowerPicture != NULL)
            m_pLowerPicture->Draw(&dc);
        DrawConnectors(&dc);
        DrawPanelFrame(&dc);
        // Plays from the first to the last frame and repeats until stopped. Each repaint in the
        // extended view issues this again.
        if (m_pAnimation != NULL && m_pAnimation->GetSafeHwnd() != NULL)
            m_pAnimation->Play(0, 0xFFFF, (UINT)-1);
    }
}

// Draws the lines around the area below the caption, captionLeft inside the window's edges. They
// come from the window's current size, so they fit both views.
void CLauncherDialog::DrawCaptionLines(CDC* pDC)
{
    const LauncherSkinMetrics& m = m_metrics;
    CRect window;
    GetWindowRect(&window);
    const int wn = window.Width();
    const int hn = window.Height();
    const int captionHeight = m_pCaption != NULL ? m_pCaption->GetCaptionHeight() : m.captionHeight;
    const int yc = m_bCaptionGivesColours ? captionHeight + m.captionTop - m_frameY + 2
                                          : captionHeight + m.captionTop - m_frameY - 1;
    const int left = m.captionLeft - m_frameX;
    const int bottom = hn - m.captionLeft - m_frameY - 1;
    CPen top(PS_SOLID, 1, m_topLineColour);
    CPen low(PS_SOLID, 1, m_bottomLineColour);
    CPen* pOld = pDC->SelectObject(&top);
    pDC->MoveTo(left, bottom);
    pDC->LineTo(left, yc);
    if (m_bCaptionGivesColours)
        pDC->LineTo(wn - m.captionLeft - m_frameX, yc);
    pDC->SelectObject(&low);
    pDC->MoveTo(left + 1, bottom);
    pDC->LineTo(wn - m.captionLeft - m_frameX - 1, bottom);
    pDC->LineTo(wn - m.captionLeft - m_frameX - 1, yc);
    // The pens are local, so the old pen must be back in the DC before they are destroyed.
    pDC->SelectObject(pOld);
}

void CLauncherDialog::DrawConnectors(CDC* pDC)
{
    LOGBRUSH brush = { BS_SOLID, m_connectorNormal, 0 };
    // Flat ends and mitred corners need a geometric pen; a plain CPen of width 2 would round them.
    CPen normal(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER | PS_SOLID, 2, &brush);
    brush.lbColor = m_connectorHighlight;
    CPen highlight(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER | PS_SOLID, 2, &brush);
    CPen* pOld = pDC->SelectObject(&normal);
    for (int p = 0; p < m_buttonCount; ++p) {
        if (p != m_selectedSlot && m_pConnectors[p].m_count > 0)
            pDC->Polyline(m_pConnectors[p].m_points, m_pConnectors[p].m_count);
    }
    // The selected connector is drawn last, so its highlight isn't covered where lines run close
    // together. A slot of -1 means none is selected.
    if (m_selectedSlot >= 0 && m_selectedSlot < m_buttonCount && m_pConnectors[m_selectedSlot].m_count > 0) {
        pDC->SelectObject(&highlight);
        pDC->Polyline(m_pConnectors[m_selectedSlot].m_points, m_pConnectors[m_selectedSlot].m_count);
    }
    pDC->SelectObject(pOld);
}

void CLauncherDialog::DrawPanelFrame(CDC* pDC)
{
    const LauncherSkinMetrics& m = m_metrics;
    CRgn region;
    // The region leaves out its right and bottom edges, hence the + 1. It is the outer edge of the
    // area that GetPanelRect describes.
    region.CreateRoundRectRgn(m.widthExtended - m.panelWidth - m.left - m_frameX,
                              m.captionHeight + m.captionTop + m.top - m_frameY, m.widthExtended - m.left - m_frameX + 1,
                              m_windowHeight - m.bottom - m_frameY + 1, m.panelRound, m.panelRound);
    // The frame changes colour together with the selected connector, so the two read as one shape.
    CBrush brush(m_selectedSlot < 0 ? m_connectorNormal : m_connectorHighlight);
    pDC->FrameRgn(&region, &brush, 2, 2);
}

void CLauncherDialog::OnNcPaint()
{
    // The base handler isn't called, so the standard frame is never drawn over the skin's.
    DrawFrame();
}

void CLauncherDialog::DrawFrame()
{
    if (IsIconic())
        return;
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    const int wn = window.Width();
    const int hn = window.Height();
    struct Line { int colour; POINT points[3]; };
    // Two nested bevels: colours 0 and 1 form the outer and inner lines at left and top, 2 and 3
    // those at right and bottom. The later pairs overwrite the corners they share.
    const Line lines[4] = {
        { 0, { { 0, hn - 1 }, { 0, 0 }, { wn, 0 } } },
        { 1, { { 1, hn - 1 }, { 1, 1 }, { wn - 1, 1 } } },
        { 2, { { 0, hn - 1 }, { wn - 1, hn - 1 }, { wn - 1, 0 } } },
        { 3, { { 2, hn - 2 }, { wn - 2, hn - 2 }, { wn - 2, 1 } } },
    };
    for (const Line& line : lines) {
        CPen pen(PS_SOLID, 1, m_frameColours[line.colour]);
        CPen* pOld = dc.SelectObject(&pen);
        dc.Polyline(line.points, 3);
        dc.SelectObject(pOld);
    }
    // Fills the rest of the border, inside the two bevel lines, with rings one pixel wide. The
    // thicker side sets the number of rings and the thinner is held at its last pixel: with
    // m_frameX 3 and m_frameY 5, dx stays 2 while dy goes 2, 3, 4.
    const int thickness = m_frameX > m_frameY ? m_frameX : m_frameY;
    for (int d = 2; d < thickness; ++d) {
        const int dx = d < m_frameX - 1 ? d : m_frameX - 1;
        const int dy = d < m_frameY - 1 ? d : m_frameY - 1;
        CRect ring(dx, dy, wn - dx, hn - dy);
        dc.FrameRect(&ring, &m_backgroundBrush);
    }
}

// The base call still sets up the DC, but its brush is replaced by the skin's. The brush stays
// owned by the dialog and is NULL until ReadSkinColours has made it.
HBRUSH CLauncherDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    return (HBRUSH)m_backgroundBrush.GetSafeHandle();
}

HCURSOR CLauncherDialog::OnQueryDragIcon()
{
    return (HCURSOR)m_hIcon;
}

void CLauncherDialog::OnDestroy()
{
    CDialog::OnDestroy();
    // A window that never finished its set-up has no place or view worth keeping.
    WINDOWPLACEMENT placement;
    // rcNormalPosition is the restored place, so closing a minimised window still saves a usable
    // position.
    if (m_bLaidOut && GetWindowPlacement(&placement))
        GetLauncherApp()->SaveWindowState(placement.rcNormalPosition.left, placement.rcNormalPosition.top,
                                          m_bExtended);
    // The clip is closed and the control's window destroyed before FreeElements deletes the
    // object.
    if (m_pAnimation != NULL && m_pAnimation->GetSafeHwnd() != NULL) {
        m_pAnimation->Close();
        m_pAnimation->DestroyWindow();
    }
    FreeElements();
}

// Deletes everything the set-up steps created and resets the pointers and the count, so it can
// follow a partial set-up and can run twice. Button windows are destroyed before their objects,
// and m_buttonCount is cleared only after the loop that needs it.
void CLauncherDialog::FreeElements()
{
    delete m_pAnimation;
    m_pAnimation = NULL;
    delete m_pUpperPicture;
    delete m_pLowerPicture;
    delete m_pDecoration;
    delete m_pEditionPictures[0];
    delete m_pEditionPictures[1];
    delete m_pCaption;
    delete m_pSystemMenuIcon;
    delete m_pMinimizeButton;
    delete m_pCloseButton;
    m_pUpperPicture = m_pLowerPicture = m_pDecoration = NULL;
    m_pEditionPictures[0] = m_pEditionPictures[1] = NULL;
    m_pCaption = NULL;
    m_pSystemMenuIcon = m_pMinimizeButton = m_pCloseButton = NULL;
    if (m_pItemButtons != NULL) {
        for (int p = 0; p < m_buttonCount; ++p) {
            if (m_pItemButtons[p]->GetSafeHwnd() != NULL)
                m_pItemButtons[p]->DestroyWindow();
            delete m_pItemButtons[p];
        }
        delete[] m_pItemButtons;
    }
    m_pItemButtons = NULL;
    delete[] m_pConnectors;
    m_pConnectors = NULL;
    m_buttonCount = 0;
    m_items.Free();
}

// Passes the m_osVersion held by the application object to ProcessListClass, which makes the
// choice.
BOOL CLauncherDialog::UsePsapi() const
{
    return ProcessListClass::ChoosePsapi(GetLauncherApp()->m_osVersion);
}
