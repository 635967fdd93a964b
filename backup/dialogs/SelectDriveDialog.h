#pragma once
#include <afxwin.h>

#include "AutosizingDialog.h"
#include "WriteSpeedComboBox.h"

class DiscClass;
class DriveClass;
class DriveInfoClass;

// Lets the user choose the recorder for disc backups with its write speed, simulation (test
// write) and buffer-under-run protection (template 150). Works on a copy of the application's
// selected-recorder record; OK writes the choice to the profile ("Settings") and into that
// record. While the user tries recorders each is selected in the engine, and a writable medium
// loaded in it is asked instead of the recorder. User-interface thread only.
class CSelectDriveDialog : public CAutosizingDialog
{
public:
    // 'target' is the application's record: copied now, replaced on OK.
    CSelectDriveDialog(DriveInfoClass& target, CWnd* parent);
    virtual ~CSelectDriveDialog();

    virtual BOOL OnInitDialog();
    virtual void InitializeTexts();
    virtual void InitializeControls();

    DriveInfoClass* m_pSettings;   // the working copy
    int m_nShownIndex;             // drive list index of the recorder asked; -1 none

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    // GetAsyncKeyState of Shift; tests answer without a keyboard.
    virtual BOOL IsShiftDown();

    afx_msg void OnSelchangeDrive();
    afx_msg void OnSelchangeSpeed();
    afx_msg void OnBurfClicked();
    afx_msg void OnTestWriteOff();
    afx_msg void OnTestWriteOn();
    DECLARE_MESSAGE_MAP()

    void ReleaseObject();
    // Selects the recorder at the index (when needed) and makes it the one asked.
    BOOL TakeRecorder(int index);
    void FitSettingsToRecorder(DriveClass* drive);
    void UpdateProtectionAndSpeeds();
    void UpdateTestWriteControls();
    void EnableSettingControls(BOOL enable);
    BOOL LimitsUsbSpeed();

    DriveInfoClass& m_target;
    DriveClass* m_pDrive;          // the recorder shown, selected while asked
    DiscClass* m_pDisc;            // its writable medium, asked instead when set
    CWriteSpeedComboBox m_speedList;
    CButton m_protectionCheck;
    CComboBox m_driveList;
};
