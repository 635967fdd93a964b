// The track pages of the options sheet: defaults of data tracks (COptionPg3), audio tracks
// (COptionPg4) and track images (COptionPg5).
#pragma once

#include "OptionPage.h"

// Pause times and control flags shared by the three pages.
class COptionTrackPage : public COptionPage
{
public:
    explicit COptionTrackPage(UINT nIDTemplate) : COptionPage(nIDTemplate) {}

protected:
    // Exchanges a pause time with the framework's range checks (minutes 0-80, seconds 0-59,
    // frames 0-74).
    void ExchangePause(CDataExchange* pDX, int nMinId, int nSecId, int nFrameId, int& nMin, int& nSec, int& nFrame);
    // Hides the second pause time for track-at-once writing.
    void HideSecondPauseForTrackAtOnce();
    // Disables and clears copy permit and pre-emphasis where the recorder lacks them.
    void ApplyCopyPermitAndPreEmphasisCaps(int* pnCopyPermit, int* pnPreEmphasis);
};

class COptionPg3 : public COptionTrackPage
{
public:
    COptionPg3();

    CString m_strDefaultVolumeId;
    int m_nCopyPermit;
    int m_nIsoOption;
    int m_nPauseFrames;
    int m_nPauseMinutes;
    int m_nMaxDepth;
    int m_nPauseSeconds;
    int m_nDataMode;
    int m_nBootable;
    int m_nOnTheFly;

    // The deepest directory level a file-system type allows with its message; 0 for the
    // types without a fixed limit.
    static int MaxDepthOf(int nFileSystemType, UINT* pnMessage);

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    virtual BOOL OnSetActive() override;

    afx_msg void OnChangeDepth();
    afx_msg void OnSelchangeDataMode();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnBootable();
    afx_msg void OnChangeVolumeId();
    DECLARE_MESSAGE_MAP()
};

class COptionPg4 : public COptionTrackPage
{
public:
    COptionPg4();

    int m_nCopyPermit;
    int m_nPause1Frames;
    int m_nPause1Minutes;
    int m_nPause1Seconds;
    int m_nPreEmphasis;
    int m_nPause2Frames;
    int m_nPause2Minutes;
    int m_nPause2Seconds;
    int m_nMp3OnTheFly;
    int m_nCdTextOn;
    int m_nCdTextType;
    CString m_strCdTextFile;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    virtual BOOL OnSetActive() override;
    virtual BOOL OnKillActive() override;

    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnCdTextOn();
    afx_msg void OnChooseCdTextFile();
    afx_msg void OnSelchangeCdTextType();
    afx_msg void OnChangeCdTextFile();
    DECLARE_MESSAGE_MAP()

private:
    BOOL CdTextShown() const;
    void EnableCdTextFile(BOOL bEnable);
};

class COptionPg5 : public COptionTrackPage
{
public:
    COptionPg5();

    int m_nFourChannel;
    int m_nCopyPermit;
    int m_nDataTrack;
    int m_nKind;
    int m_nPreEmphasis;
    int m_nPause1Frames;
    int m_nPause1Minutes;
    int m_nPause1Seconds;
    int m_nPause2Frames;
    int m_nPause2Minutes;
    int m_nPause2Seconds;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;

    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnSelendokKind();
    DECLARE_MESSAGE_MAP()
};
