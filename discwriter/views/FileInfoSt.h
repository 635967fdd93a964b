// File information sheet of a layout entry (the list's command 32816): a general page for
// every entry and, by kind, an audio page with playback, a track-image page, and for video
// tracks a stream page and a preview page.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>
#include <afxcmn.h>

#include "FileInfoFacts.h"

class CListData;

class CFileInfoPg1 : public CPropertyPage
{
public:
    CFileInfoPg1();
    CListData* m_pEntry;
    CString m_strLocation;

protected:
    virtual BOOL OnInitDialog() override;
};

class CFileInfoPg2 : public CPropertyPage
{
public:
    CFileInfoPg2();
    virtual ~CFileInfoPg2();
    CListData* m_pEntry;
    // Audio bytes as the engine's element reports them (0 when none), the format of the engine's
    // element (when m_bWave) and whether the entry is a track of the disc in the drive, which the
    // recorder plays.
    DWORD m_dwAudioBytes;
    BOOL m_bWave;
    CWaveFacts m_wave;
    BOOL m_bDiscTrack;
    int m_nRecorder;
    // The disc status of the application: with 3 nothing plays.
    int m_nDiscStatus;
    BOOL IsPlayable() const { return m_bPlayable; }
    BOOL IsPlaying() const { return m_bPlaying; }
    int GetPageSize() const { return m_nPageSize; }

protected:
    virtual BOOL OnInitDialog() override;
    virtual BOOL OnKillActive() override;
    afx_msg void OnPlay();
    afx_msg void OnStop();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnDestroy();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()
    void StopCompletely();
    void CloseDevice();
    void UpdateButtons();
    // The recorder's play position in seconds from the track's start, -1 when unknown.
    int DiscTrackPosition() const;
    // Plays the disc track from a second on, paused at once unless it is playing.
    void SeekDiscTrack(int nSecond);
    DWORD DiscTrackSectors() const;

    CSliderCtrl m_slider;
    CImageList m_buttonImages;
    CImageList m_greyedButtonImages;
    UINT m_nDeviceId;
    BOOL m_bPlaying;
    BOOL m_bDragging;
    BOOL m_bPlayable;
    int m_nLength;
    int m_nPageSize;
};

class CFileInfoPg3 : public CPropertyPage
{
public:
    CFileInfoPg3();
    CListData* m_pEntry;
    // -1 audio, 1 mode 1, 2 mode 2 (the track-information record's form)
    int m_nForm;

protected:
    virtual BOOL OnInitDialog() override;
};

class CFileInfoPg4 : public CPropertyPage
{
public:
    CFileInfoPg4();
    CListData* m_pEntry;

protected:
    virtual BOOL OnInitDialog() override;
};

class CFileInfoPg5 : public CPropertyPage
{
public:
    CFileInfoPg5();
    CListData* m_pEntry;
    // Whether the system's media window can open the file (the sheet asks before adding the page).
    // Whether the MCI window (made hidden, as a child of the parent) can open the file.
    static BOOL CanPreview(LPCTSTR pszPath, CWnd* pParent);

protected:
    virtual BOOL OnInitDialog() override;
    virtual BOOL OnKillActive() override;
    afx_msg void OnPlay();
    afx_msg void OnStop();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()

    CSliderCtrl m_slider;
    CImageList m_buttonImages;
    CImageList m_greyedButtonImages;
    HWND m_hMovie;
    BOOL m_bPlaying;
    BOOL m_bDragging;
};

class CFileInfoSt : public CPropertySheet
{
public:
    // Builds the pages for the entry; the location text is the entry's place on the disc.
    CFileInfoSt(CListData* pEntry, const CString& strLocation, CWnd* pParent);
    CFileInfoPg1 m_page1;
    CFileInfoPg2 m_page2;
    CFileInfoPg3 m_page3;
    CFileInfoPg4 m_page4;
    CFileInfoPg5 m_page5;
};
