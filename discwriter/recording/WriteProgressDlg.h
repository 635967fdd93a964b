// Modeless dialog showing what the engine does during a write, a disc copy, an image or an
// erase: three text lines, a per-mille bar with the remaining time, an image gauge, a phase
// text and Cancel. The main frame creates it on WM_PROGRESS_OPEN and deletes it on
// WM_PROGRESS_CLOSE; the engine's progress callback feeds it with WM_PROGRESS_SETTEXT to
// WM_PROGRESS_SETPHASE. Cancel only marks; the engine learns of it at its next
// WM_PROGRESS_QUERYCONTINUE. Everything runs on the user-interface thread.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include <memory>

#include "WriteProgressState.h"

// Template and controls of the dialog.
enum {
    IDD_WRITE_PROGRESS = 237,
    IDC_WRITE_PROGRESS_BAR = 1113,
    IDC_WRITE_PROGRESS_LINE1 = 1114,
    IDC_WRITE_PROGRESS_LINE2 = 1115,
    IDC_WRITE_PROGRESS_LINE3 = 1116,
    IDC_WRITE_PROGRESS_TIME = 1117,
    IDC_WRITE_PROGRESS_TIME_LABEL = 1158,
    IDC_WRITE_PROGRESS_GAUGE = 2222,
    IDC_WRITE_PROGRESS_PHASE = 2224,
    IDC_WRITE_PROGRESS_PHASE_ITEM = 2225,
    IDS_WRITE_PROGRESS_CANCEL = 218,
    IDS_WRITE_PROGRESS_PHASE0 = 874,
    IDB_WRITE_PROGRESS_GAUGE = 555
};

class CWriteProgressDlg : public CDialog
{
public:
    enum { IDD = IDD_WRITE_PROGRESS };

    CWriteProgressDlg();
    virtual ~CWriteProgressDlg();

    // Disables the owner's top-level window (the main window for NULL) while the dialog
    // exists; FALSE when the dialog cannot be created, with the owner enabled again.
    BOOL Create(CWnd* pOwner);
    virtual BOOL DestroyWindow() override;

    void SetPosition(int nPerMille);
    void ShowRemainingTime(int nSeconds);
    void ShowBar(BOOL bShow);
    // The Cancel mark after the waiting messages were handled; clears it.
    BOOL QueryContinue();
    // Handles the waiting messages. One of them may end the write and delete this dialog:
    // FALSE then, and the caller must not touch the object any more.
    BOOL PumpMessages();
    const CWriteProgressState& State() const { return m_state; }

    CProgressCtrl m_bar;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override {}
    virtual void OnCancel() override { m_state.MarkCancel(); }

    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetPos(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowGauge(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetGauge(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowTime(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTime(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnableCancel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQueryContinue(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnResetTime(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetCancelText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetPhase(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()

private:
    // Sets the control's text when it differs from the current one.
    void SetTextIfChanged(int nId, LPCTSTR pszText);

    CWnd* m_pOwner;
    BOOL m_bOwnerDisabled;
    BOOL m_bBarShown;
    CWriteProgressState m_state;
    CFont m_timeFont;
    CImageList m_gaugeImages;
    // TRUE while the dialog exists; a running PumpMessages holds it beyond the dialog's end.
    std::shared_ptr<BOOL> m_pAlive;
};
