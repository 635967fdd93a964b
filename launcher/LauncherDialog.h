// The launcher's main window: a modal dialog without the standard frame that draws a skin.
// At the left one bitmap button per shown item; in the extended view, at the right, a
// description panel with pictures and an animation, joined to the buttons by connector
// lines. Sizes and places come from the skin metrics of the resource library, colours from
// pixels of the skin bitmaps.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include "LaunchItemTableClass.h"
#include "LauncherPaths.h"
#include "SkinButton.h"

class LauncherTextSourceClass;
class ProcessListClass;
class SkinImageElementClass;
class SkinCaptionClass;
class SkinPushButtonElementClass;

// The line from an item button to the description panel: 2 or 4 points.
class ConnectorLineClass
{
public:
    ConnectorLineClass() : m_count(0), m_points(NULL) {}
    virtual ~ConnectorLineClass() { delete[] m_points; }
    ConnectorLineClass(const ConnectorLineClass&) = delete;
    ConnectorLineClass& operator=(const ConnectorLineClass&) = delete;
    void SetPoints(const POINT* points, int count)
    {
        delete[] m_points;
        m_points = new POINT[count];
        for (int n = 0; n < count; ++n)
            m_points[n] = points[n];
        m_count = count;
    }
    int m_count;
    POINT* m_points;
};

// Animation control whose clips come from the resource library.
class CLauncherAnimateCtrl : public CAnimateCtrl
{
public:
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        cs.hInstance = AfxGetResourceHandle();
        return CAnimateCtrl::PreCreateWindow(cs);
    }
};

// Skin metrics read from the resource library (window coordinates).
struct LauncherSkinMetrics
{
    int left, top, bottom, columnHeight, gap, centre;    // L, T, B, H, G, C
    int toggleTop, toggleRight, closeRight, captionGap;  // TY, TR, CR, CG
    int captionKind, captionLeft, captionTop;            // K, CL, CT
    COLORREF captionKey;                                 // KC
    int widthExtended, widthCompact, panelWidth, decoration;   // WE, WC, PW, DP
    int panelRound;                                      // PR
    COLORREF lineTop, lineBottom;                        // LT, LB
    int captionHeight;                                   // CH
};

class CLauncherDialog : public CDialog
{
public:
    // texts: where item definitions and skin metrics are read (the resource library unless
    // a caller gives another source).
    explicit CLauncherDialog(const LauncherTextSourceClass* pTexts = NULL);
    virtual ~CLauncherDialog();

    // Set-up (called from OnInitDialog).
    BOOL InitLayout();
    BOOL SetUpWindow();
    BOOL BuildItemTable();
    BOOL ReadOrderFile();
    void FindSetupProgram();
    BOOL CreateCaption();
    BOOL LayoutItemButtons(BOOL bCentre);
    BOOL CreatePanelElements();
    BOOL ApplyWindowSize(BOOL bShow);
    BOOL ReadSkinColours();
    void CreateAnimation();
    void PlaceWindow(int x, int y);

    // Launching (item commands, process watching).
    int LaunchItem(int item, BOOL bOfferInstall);
    BOOL IsGroupRunning(int group, ProcessListClass* pProcesses);
    BOOL WatchGroup(int group, ProcessListClass* pProcesses);
    BOOL IsItemRunning(int item, ProcessListClass& processes);

    // Views, hover and the minimised window's system menu.
    void ToggleExtendedView();
    void AddItemsToSystemMenu();
    void RemoveItemsFromSystemMenu();

    // State for callers and tests.
    const LaunchItemTableClass& GetItemTable() const { return m_items; }
    const LauncherSkinMetrics& GetMetrics() const { return m_metrics; }
    BOOL IsExtended() const { return m_bExtended; }
    int GetSelectedSlot() const { return m_selectedSlot; }
    int GetWindowHeight() const { return m_windowHeight; }
    int GetConnectorX() const { return m_connectorX; }
    BOOL IsSetupRunning() const { return m_bSetupRunning; }
    const char* GetSetupProgramPath() const { return m_setupPath; }
    CSkinButton* GetItemButton(int slot) { return slot >= 0 && slot < m_buttonCount ? m_pItemButtons[slot] : NULL; }
    const ConnectorLineClass* GetConnector(int slot) const
    { return slot >= 0 && slot < m_buttonCount ? &m_pConnectors[slot] : NULL; }
    SkinCaptionClass* GetCaption() { return m_pCaption; }
    SkinPushButtonElementClass* GetMinimizeButton() { return m_pMinimizeButton; }
    SkinPushButtonElementClass* GetCloseButton() { return m_pCloseButton; }
    SkinPushButtonElementClass* GetSystemMenuIcon() { return m_pSystemMenuIcon; }
    SkinImageElementClass* GetUpperPicture() { return m_pUpperPicture; }
    SkinImageElementClass* GetLowerPicture() { return m_pLowerPicture; }
    CSkinButton& GetViewToggle() { return m_viewToggle; }
    CLauncherAnimateCtrl* GetAnimation() { return m_pAnimation; }
    COLORREF GetBackgroundColour() const { return m_backgroundColour; }
    COLORREF GetConnectorColour(BOOL bHighlight) const { return bHighlight ? m_connectorHighlight : m_connectorNormal; }
    COLORREF GetFrameColour(int n) const { return n >= 1 && n <= 4 ? m_frameColours[n - 1] : (COLORREF)-1; }

    // Paint helpers.
    void DrawFrame();
    void DrawCaptionLines(CDC* pDC);
    void DrawConnectors(CDC* pDC);
    void DrawPanelFrame(CDC* pDC);

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual void OnCancel() override;

    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnClose();
    afx_msg void OnViewToggle();
    afx_msg LRESULT OnItemHover(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLaunchFinished(WPARAM wParam, LPARAM lParam);
    afx_msg void OnItemCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    void ReadSkinMetrics();
    void FreeElements();
    void OnLeftButtonDown(UINT nHitTest, CPoint point);
    void OnRightButtonDown(UINT nHitTest, CPoint point);
    BOOL UsePsapi() const;
    int GetCurrentWidth() const { return m_bExtended ? m_metrics.widthExtended : m_metrics.widthCompact; }
    CRect GetPanelRect() const;

    const LauncherTextSourceClass* m_pTexts;
    CSkinButton m_viewToggle;
    LauncherSkinMetrics m_metrics;
    int m_frameX;          // FX
    int m_frameY;          // FY
    int m_connectorX;
    int m_windowHeight;
    CSkinButton** m_pItemButtons;
    int m_buttonCount;
    CBrush m_backgroundBrush;
    COLORREF m_backgroundColour;
    BOOL m_bExtended;
    LaunchItemTableClass m_items;
    HICON m_hIcon;
    int m_selectedSlot;
    COLORREF m_connectorNormal;
    COLORREF m_connectorHighlight;
    COLORREF m_frameColours[4];
    BOOL m_bCaptionGivesColours;
    COLORREF m_topLineColour;
    COLORREF m_bottomLineColour;
    BOOL m_bSetupRunning;
    char m_setupPath[kLauncherPathSize];
    ConnectorLineClass* m_pConnectors;
    CLauncherAnimateCtrl* m_pAnimation;
    SkinImageElementClass* m_pUpperPicture;
    SkinImageElementClass* m_pLowerPicture;
    SkinImageElementClass* m_pDecoration;
    SkinImageElementClass* m_pEditionPictures[2];
    SkinCaptionClass* m_pCaption;
    SkinPushButtonElementClass* m_pSystemMenuIcon;
    SkinPushButtonElementClass* m_pMinimizeButton;
    SkinPushButtonElementClass* m_pCloseButton;
    int m_edition;
    BOOL m_bLaidOut;
};
