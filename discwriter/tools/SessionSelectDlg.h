// Session and track tree: the disc in the drive with its sessions and tracks; the user picks
// the session whose files the layout imports. The last session that starts with a data track
// is preselected.
#pragma once

#include <afxcmn.h>

#include "OvEngine.h"
#include "ToolDialog.h"

class CSessionSelectDlg : public CToolDialog
{
public:
    explicit CSessionSelectDlg(int nRecorder, CWnd* pParent = NULL);

    // Item data of the tree: kind in the low word, session or track number in the high word.
    enum { kItemDisc = 0, kItemSession = 1, kItemDataTrack = 2, kItemAudioTrack = 3 };
    // The text of a track: number, mode on a CD, size of a data track or length of an audio track.
    static CString FormatTrack(const _tagCdrTrackInfo& track, BOOL bDvd);

    // Results after IDOK.
    int m_nSession;
    int m_nResultKind;
    int m_nDataTrack;
    // The session of the last data track on the disc, 0 when there is none.
    int m_nDefaultSession;
    // Whether the last data session is chosen at the start (set by the caller).
    int m_bSelectLast;

protected:
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSelectLast();
    afx_msg void OnSelChanged(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnItemExpanding(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnSelChanging(NMHDR* pNotify, LRESULT* pResult);
    // -1 when the disc cannot be shown.
    int BuildTree();
    HTREEITEM FindSession(int nSession);
    HTREEITEM AddItem(LPCTSTR pszText, int nKind, int nNumber, HTREEITEM hParent);
    DECLARE_MESSAGE_MAP()

    int m_nRecorder;
    CTreeCtrl m_tree;
    CBitmap m_bmImages;
    CBitmap m_bmMask;
    CImageList m_images;
    HTREEITEM m_hPreselected;
    CString m_strNumber;
};
