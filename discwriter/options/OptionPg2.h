// The write page of the options sheet: write speed from what the recorder offers for the
// loaded medium, test write, work folder, USB speed limit and the DVD append options; it
// derives the write mode from the medium and these choices.
#pragma once

#include "OptionPage.h"

const DWORD kSpeedNoTestWrite = 0x10000;
const int kSpeedMaximumValue = 0xFFFF;

class COptionPg2 : public COptionPage
{
public:
    COptionPg2();

    CString m_strSecondFolder;
    int m_nSelectedSpeed;
    int m_nWriteMode;
    int m_nWriteSpeed;
    int m_nRestrictedOverwrite;
    int m_nSessionClose;
    int m_nDiscClose;
    int m_nVerifyMode;
    int m_nDiscHeader;
    int m_nBufferUnderRun;
    int m_nAwsc;
    int m_nDvdrAppendable;
    int m_nDvdrwAppendable;
    int m_nNoUsbLimit;
    CString m_strWorkFolder;
    int m_nRestrictedChoice;
    CString m_strFreeSpace;
    int m_nTestWrite;
    CString m_strRecorder;
    int m_bEnableRestricted;
    int m_bEnableSequential;
    int m_nKeptChoice;

    // Text of one speed entry: DVD values are tenths of the DVD kind's factor, CD values the
    // CD factor times ten.
    static CString FormatSpeed(int nValue, int nDvdKind, BOOL bRewritable);
    // Write speed factor of an entry value, rounded to the nearest whole factor.
    static int SpeedFactor(int nValue);

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    virtual BOOL OnSetActive() override;
    virtual BOOL OnWizardFinish() override;

    afx_msg void OnNoUsbLimit();
    afx_msg void OnBrowse();
    afx_msg void OnChangeWorkFolder();
    afx_msg void OnSelchangeSpeed();
    afx_msg void OnDvdrAppendable();
    afx_msg void OnDvdrwAppendable();
    afx_msg void OnRestrictedChoice();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateUsbLimitBox();
    void UpdateDvdOptions();
    void ApplyRestrictedChoiceRule(BOOL bClicked);
    void UpdateWriteMode();
    void FillSpeedList();
    void SpeedChanged();
    void ApplyTestWriteRule();

    BOOL IsDvd() const;
    int m_nDvdKind;
    BOOL m_bProfileKnown;
    int m_nProfile;
};
