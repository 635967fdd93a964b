#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include "AutosizingDlgItem.h"
#include "Icon.h"
#include "ToolTipArrayClass.h"

// Base of the programs' dialogs: anchored controls that follow the dialog's size, tooltips split off
// control captions at a line feed, the dialog icon, an optional size grip, a minimum tracking size
// equal to the first shown size, a window position stored in the profile under a key, and layout
// helpers. A derived OnInitDialog calls the base, then InitializeTexts, then InitializeControls.
// User-interface thread only.
class CAutosizingDialog : public CDialog
{
    DECLARE_DYNCREATE(CAutosizingDialog)
public:
    CAutosizingDialog();
    CAutosizingDialog(UINT templateId, CWnd* parent, int iconId, BOOL showSizeGrip, LPCTSTR positionKey);
    virtual ~CAutosizingDialog();

    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL OnInitDialog();
    virtual void InitializeTexts();
    virtual void InitializeControls();

    // Layout helpers; positions are window rectangles in this dialog's client coordinates.
    int GetControlGap(CWnd* left, CWnd* right);
    int GetItemGap(int leftId, int rightId);
    void PlaceControlBeside(CWnd* left, CWnd* right, int mode, int gap);
    void PlaceItemBeside(int leftId, int rightId, int mode, int gap);
    void FitControlToText(CWnd* control, int side, int extra);
    void FitItemToText(int id, int side, int extra);
    void FitItemsToText(CUIntArray& ids, int side, int extra);
    void FitControlsToText(CObArray& controls, int side, int extra);
    void EqualizeItemWidths(CUIntArray& ids, int side);
    void EqualizeControlWidths(CObArray& controls, int side);
    void ArrangeItemsInRow(CUIntArray& ids, int direction, int gap, int marginSpec);
    void ArrangeControlsInRow(CObArray& controls, int direction, int gap, int marginSpec);
    void CollectControlsBeyond(int side, int line, CObArray& out);
    void ShiftControlsBeyond(int delta, int side, int line, BOOL resizeDialog);
    void OffsetControl(CWnd* control, int dx, int dy);

    // Texts: the part before the first bare line feed is the caption, the rest the tooltip.
    static void SplitTextAndToolTip(CString text, CString* visible, CString* toolTip);
    void SetControlTextWithToolTip(CWnd* parent, CWnd* control, CString text);
    void SetItemTextWithToolTip(CWnd* parent, int id, CString text);

    // Window position of the window's top-level ancestor in the profile section "Settings".
    // TRUE when a stored placement was applied.
    static BOOL RestoreWindowPosition(CWnd* window, LPCTSTR key);
    static void SaveWindowPosition(CWnd* window, LPCTSTR key);
    static void ResetWindowPosition(LPCTSTR key);

    int m_iconId;
    CIcon m_icon;
    RECT m_initialWindowRect;
    BOOL m_shownOnce;
    BOOL m_extraWidthSet;
    int m_extraWidth;
    BOOL m_initializing;
    CToolTipCtrl m_toolTip;
    CToolTipArrayClass m_toolTipTexts;
    CAutosizingDlgItem m_autosizeItems;
    BOOL m_showSizeGrip;
    CString m_positionKey;

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void RedrawAll();
    RECT ClientRectOf(CWnd* control);
    void MoveInDialog(CWnd* control, const RECT& rect);
};
