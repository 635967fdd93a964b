// The general page of the options sheet: program options, the work folder and the size of
// the engine's cache.
#pragma once

#include "OptionPage.h"

class COptionPg1 : public COptionPage
{
public:
    COptionPg1();

    int m_nCheckName;
    CString m_strWorkFolder;
    CString m_strSecondFolder;
    int m_nSound;
    int m_nRecordingPanel;
    int m_nDetailOption;
    int m_nUseWizard;
    int m_nCacheSize;
    int m_nCacheMinimum;
    int m_nCacheMaximum;
    int m_nCacheStep;
    int m_nNoUsbLimit;

    // "<MiB>.<tenths>" text of a cache size.
    static CString FormatCacheSize(int nBytes);

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    virtual BOOL OnSetActive() override;

    afx_msg void OnBrowse();
    afx_msg void OnChangeWorkFolder();
    afx_msg void OnDetailOption();
    afx_msg void OnSimpleOption();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnNoUsbLimit();
    DECLARE_MESSAGE_MAP()

private:
    void ShowFreeSpace(int nTextId, const CString& strFolder);
};
