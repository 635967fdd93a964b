#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include "AutosizingDialog.h"
#include "HintListCtrl.h"
#include "ScheduleDocumentChooser.h"
#include "ScheduleHolderClass.h"

// The modal dialog in which the user manages all his schedules: one line per schedule with
// an enable check box, the next 32 runs, and Add, Edit and Delete through the schedule
// wizard. It works on its own copy of the store and writes it back on OK under the store
// lock, after taking over what the daemon recorded meanwhile; then it keeps the daemon in
// step. A failed save is reported and keeps the dialog open. UI thread only.
//
// The backup application opens it from its schedule command:
//     CScheduleListDialog dialog;
//     dialog.m_chooseDocument = <the open-backup dialog in schedule mode>;
//     dialog.DoModal();
class CScheduleListDialog : public CAutosizingDialog
{
public:
    CScheduleListDialog();
    virtual ~CScheduleListDialog();

    // Settings the caller fills before DoModal.
    CString m_keyPath;                       // the store; the user's schedule key by default
    CString m_daemonPath;                    // the daemon beside this program by default
    ScheduleDocumentChooser m_chooseDocument;
    // Runs the daemon steps after a successful save (start, Run value, change notice).
    void (*m_pfnUpdateDaemon)(BOOL anyScheduleEnabled, const CString& daemonPath);

    void UpdateExecuteList();
    void UpdateButtons();

    ScheduleHolderClass m_holder;
    CUIntArray m_enabled;
    CDWordArray m_idsAtOpen;
    BOOL m_changed;

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void InitializeTexts();
    virtual void InitializeControls();

    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnScheduleItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnScheduleDoubleClick(NMHDR* header, LRESULT* result);
    afx_msg void OnExecuteItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

    void CollectNames(CStringArray& names, int except) const;
    void SelectOnly(int line);
    BOOL SaveSchedules(BOOL& anyEnabled);
    void RemoveLine(int line);

    CHintListCtrl m_scheduleList;
    CListCtrl m_executeList;
    BOOL m_fillingList;
};
