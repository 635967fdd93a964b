#pragma once
#include "AutosizingDialog.h"

// Base of every page shown inside another window (main pages, wizard pages). Enter and Escape never end
// a page; a page can hand all its controls over to its parent, which then shows several pages as one
// dialog and switches them with ShowControls.
class CTabBaseDialog : public CAutosizingDialog
{
    DECLARE_DYNCREATE(CTabBaseDialog)
public:
    CTabBaseDialog();
    CTabBaseDialog(UINT templateId, CWnd* parent);
    virtual ~CTabBaseDialog();

    virtual BOOL PreTranslateMessage(MSG* msg);

    void MoveControlsToParent(CAutosizingDlgItem& parentItems, CToolTipCtrl* parentToolTip);
    void ResetControlShowStates();
    void ShowControls(BOOL show);

    // The clipped background erase shared by pages and other dialogs: visible children are clipped out,
    // transparent texts are not (their drawn focus state is reset). Call BeginClippedErase, let the
    // default processing erase, then EndClippedErase.
    static int BeginClippedErase(CWnd* window, CDC* dc);
    static void EndClippedErase(CDC* dc, int savedState);

    BOOL m_eraseBackground;
    CUIntArray m_movedControlIds;
    CUIntArray m_movedShowCommands;

protected:
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()
};
