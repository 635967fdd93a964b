// Disc information: what the current recorder reports about the loaded disc (kind, state,
// rewritability, free space, rewrite speeds, catalog number) and, on request, each track;
// saved as a text report. Each track is read from the engine at most once per dialog.
#pragma once

#include "OvEngine.h"
#include "ToolDialog.h"

class CDiscInfoDlg : public CToolDialog
{
public:
    CDiscInfoDlg(int nRecorder, CWnd* pParent = NULL);

    enum { kTrackCacheSize = 512 };

protected:
    struct TrackEntry {
        BOOL bInfo;
        _tagCdrTrackInfo info;
        BOOL bIsrc;
        BYTE isrc[32];
    };

    virtual BOOL OnInitDialog() override;
    afx_msg void OnShowTrack();
    afx_msg void OnSave();

    void FillDiscFields();
    void FillTrackList();
    // Track information and, for a CD, the ISRC text (empty when there is none); FALSE when the
    // engine has no information for the track.
    BOOL LookupTrack(int nTrack, _tagCdrTrackInfo& info, CString& strIsrc);
    CString ModeText(const _tagCdrTrackInfo& info) const;
    CString ControlText(const _tagCdrTrackInfo& info, int nBit) const;
    int StartAddress(const _tagCdrTrackInfo& info) const;
    CString LengthText(const _tagCdrTrackInfo& info) const;
    CString BuildReport();
    CString BuildTrackSections();
    CString ItemText(int nId) const;

    BOOL IsDvd() const { return Byte(67) != 0; }
    BOOL IsDoubleDensity() const { return Byte(68) != 0; }
    BYTE Byte(int nOffset) const { return reinterpret_cast<const BYTE*>(&m_disc)[nOffset]; }
    int Word(int nOffset) const;

    int m_nRecorder;
    DWORD m_dwReadCaps;
    TrackEntry m_tracks[kTrackCacheSize];
    _tagCdrDiscInfo m_disc;

    DECLARE_MESSAGE_MAP()
};
