/*
 * Reads the disc in the recorder into a three-level tree of disc, sessions and tracks, and turns
 * the chosen session into the number of its first data track. BuildTree runs once from
 * OnInitDialog and finds both the track to preselect and the default session. From then on the
 * tree, the number field and the check box are kept in step by the notification handlers. OnOK
 * goes by the number field rather than the tree selection, so a handler that changes the selection
 * must also keep that field right.
 */
#include "SessionSelectDlg.h"

#include "OvTools.h"
#include "SessionSelectIds.h"
#include "ToolTexts.h"

namespace
{
// Bit of dwTrackMode that marks a data track; without it the track counts as audio.
const DWORD kControlData = 4;

// Packs both values into one DWORD: kind 2 with number 3 gives 0x00030002. The disc, kind 0 with
// number 0, gives 0, and the expanding and changing handlers recognise it by that value, so no
// other item may pack to 0.
DWORD ItemData(int nKind, int nNumber)
{
    return (DWORD)(nKind & 0xFFFF) | ((DWORD)nNumber << 16);
}
int ItemKind(DWORD dwData)
{
    return (int)(dwData & 0xFFFF);
}
int ItemNumber(DWORD dwData)
{
    return (int)(dwData >> 16);
}
}

BEGIN_MESSAGE_MAP(CSessionSelectDlg, CToolDialog)
    ON_BN_CLICKED(IDC_SESSION_SELECT_LAST, OnSelectLast)
    ON_NOTIFY(TVN_SELCHANGED, IDC_SESSION_SELECT_TREE, OnSelChanged)
    ON_NOTIFY(TVN_ITEMEXPANDING, IDC_SESSION_SELECT_TREE, OnItemExpanding)
    ON_NOTIFY(TVN_SELCHANGING, IDC_SESSION_SELECT_TREE, OnSelChanging)
END_MESSAGE_MAP()

CSessionSelectDlg::CSessionSelectDlg(int nRecorder, CWnd* pParent)
    : CToolDialog(IDD_SESSION_SELECT, pParent), m_nSession(0), m_nResultKind(0), m_nDataTrack(0),
      m_nDefaultSession(0), m_bSelectLast(1), m_nRecorder(nRecorder), m_hPreselected(NULL)
{
}

void CSessionSelectDlg::DoDataExchange(CDataExchange* pDX)
{
    CToolDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SESSION_SELECT_NUMBER, m_strNumber);
    DDX_Check(pDX, IDC_SESSION_SELECT_LAST, m_bSelectLast);
}

// The mode text is left out for a DVD. A data track's size is counted as 2 KB per sector, so 512
// sectors are 1024 KB, shown as 1.00MB on a DVD but as 1024KB on a CD. An audio track's size is a
// playing time at 75 frames a second: 20000 frames are 266 seconds and 50 frames, shown as
// 04:26:50.
CString CSessionSelectDlg::FormatTrack(const _tagCdrTrackInfo& track, BOOL bDvd)
{
    CString strText, strPart;
    strText.Format(_T("Track:%d "), (int)track.dwTrackNumber);
    const int nMode = (int)track.dwDataMode;
    if (!bDvd) {
        if (nMode == -1)
            strText += _T(" Audio       ");
        else if (nMode == 1)
            strText += _T(" CD-ROM Mode1");
        else if (nMode == 2)
            strText += _T(" CD-ROM Mode2");
        else {
            strPart.Format(_T(" Unknown mode [%d]"), nMode);
            strText += strPart;
        }
    }
    const long nKb = (long)track.dwTrackSize * 2;
    if (track.dwTrackMode & kControlData) {
        if (bDvd && nKb >= 1024)
            strPart.Format(_T("%10.02fMB"), nKb / 1024.0);
        else
            strPart.Format(_T("%10ldKB"), nKb);
    } else {
        const DWORD dwFrames = track.dwTrackSize;
        strPart.Format(_T("  %02u:%02u:%02u"), dwFrames / 75 / 60, dwFrames / 75 % 60, dwFrames % 75);
    }
    return strText + strPart;
}

// The kind selects the image pair as well as the item data, so the enum values and the order of
// the images in the bitmap have to change together.
HTREEITEM CSessionSelectDlg::AddItem(LPCTSTR pszText, int nKind, int nNumber, HTREEITEM hParent)
{
    // Images: disc 0/1, session 2/3, data track 4/5, audio track 6/7 (normal / selected).
    HTREEITEM hItem = m_tree.InsertItem(pszText, nKind * 2, nKind * 2 + 1, hParent);
    m_tree.SetItemData(hItem, ItemData(nKind, nNumber));
    return hItem;
}

// Returns -1 before the first item is added, so a refused disc leaves the tree empty. Three disc
// states explain themselves with a message; a missing or virtual recorder and a failed query end
// silently.
int CSessionSelectDlg::BuildTree()
{
    if (m_nRecorder == OV_NO_RECORDER || OveIsVirtualRecorder(m_nRecorder))
        return -1;
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    if (!CdrGetDiscInfo(m_nRecorder, &info))
        return -1;
    switch (info.dwDiscState) {
    case OV_DISC_NONE: ShowMessage(IDS_SESSION_SELECT_NO_DISC, MB_ICONINFORMATION); return -1;
    case OV_DISC_NOT_USABLE: ShowMessage(IDS_SESSION_SELECT_NOT_USABLE, MB_ICONINFORMATION); return -1;
    case OV_DISC_BLANK: ShowMessage(IDS_SESSION_SELECT_BLANK, MB_ICONINFORMATION); return -1;
    default: break;
    }
    // Depends on the numeric order of the disc states: whatever lies above OV_DISC_NOT_WRITABLE is
    // refused without a message.
    if (info.dwDiscState > OV_DISC_NOT_WRITABLE)
        return -1;
    HTREEITEM hDisc = AddItem(LoadToolText(IDS_SESSION_SELECT_DISC), kItemDisc, 0, TVI_ROOT);
    HTREEITEM hSession = NULL;
    int nPreviousSession = -1;
    BOOL bFirstOfSession = FALSE;
    // A first track of 0 skips the loop and leaves the disc item alone. A track that cannot be
    // read ends the loop, but the items added so far stay and the result is still 0.
    for (int nTrack = (int)info.dwFirstTrack; nTrack >= 1 && nTrack <= (int)info.dwLastTrack; ++nTrack) {
        _tagCdrTrackInfo track;
        memset(&track, 0, sizeof(track));
        track.dwTrackNumber = (DWORD)nTrack;
        if (!CdrGetTrackInfo(m_nRecorder, &track))
            break;
        const int nSession = (int)track.dwSessionNumber;
        // Tracks arrive in ascending order, so a session item is opened whenever the session
        // number differs from that of the track before.
        if (nSession != nPreviousSession || hSession == NULL) {
            CString strSession;
            strSession.Format(_T("Session:%d"), nSession);
            hSession = AddItem(strSession, kItemSession, nSession, hDisc);
            m_tree.Expand(hDisc, TVE_EXPAND);
            bFirstOfSession = TRUE;
            nPreviousSession = nSession;
        }
        const BOOL bData = (track.dwTrackMode & kControlData) != 0;
        HTREEITEM hTrack = AddItem(FormatTrack(track, info.bDvd), bData ? kItemDataTrack : kItemAudioTrack, nTrack, hSession);
        // Both values are overwritten at each hit, so the last one on the disc wins. The
        // preselected item must be the first track of its session, while the default session takes
        // a data track at any position.
        if (bData) {
            if (bFirstOfSession)
                m_hPreselected = hTrack;
            m_nDefaultSession = nSession;
        }
        bFirstOfSession = FALSE;
        m_tree.Expand(hSession, TVE_EXPAND);
    }
    if (m_hPreselected != NULL)
        m_tree.SelectItem(m_hPreselected);
    return 0;
}

BOOL CSessionSelectDlg::OnInitDialog()
{
    CToolDialog::OnInitDialog();
    // The tree must be attached before BuildTree, which inserts its items through m_tree.
    m_tree.SubclassDlgItem(IDC_SESSION_SELECT_TREE, this);
    if (m_bmImages.LoadBitmap(IDB_SESSION_TREE_IMAGES) && m_bmMask.LoadBitmap(IDB_SESSION_TREE_MASK) &&
        m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 12, 12)) {
        m_images.Add(&m_bmImages, &m_bmMask);
        m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    }
    m_tree.SetIndent(16);
    // Ending the dialog here makes it return IDCANCEL without being shown.
    if (BuildTree() == -1) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CString strNumber;
    strNumber.Format(_T("%d"), m_nDefaultSession);
    SetDlgItemText(IDC_SESSION_SELECT_NUMBER, strNumber);
    if (m_nDefaultSession != 0)
        CheckDlgButton(IDC_SESSION_SELECT_LAST, BST_CHECKED);
    else
        GetDlgItem(IDOK)->EnableWindow(FALSE);
    // The note below the tree is not used: the dialog gets shorter by its height.
    CWnd* pNote = GetDlgItem(IDC_SESSION_SELECT_NOTE);
    CRect rcNote, rcTree;
    pNote->GetWindowRect(&rcNote);
    m_tree.GetWindowRect(&rcTree);
    pNote->ShowWindow(SW_HIDE);
    // This is the gap between the tree and the note, positive only when the note lies below the
    // tree. With the tree ending at 200 and the note from 210 to 240 it is 10, and the buttons and
    // the lower edge then move up by the note's height, 30.
    const int nShift = rcNote.bottom - rcTree.bottom - (rcNote.bottom - rcNote.top);
    if (nShift > 0) {
        const int ids[] = {IDOK, IDCANCEL};
        for (int nId : ids) {
            CWnd* pButton = GetDlgItem(nId);
            CRect rc;
            pButton->GetWindowRect(&rc);
            // A child window is positioned in its parent's client coordinates, while GetWindowRect
            // gives screen coordinates.
            ScreenToClient(&rc);
            pButton->SetWindowPos(NULL, rc.left, rc.top - (rcNote.bottom - rcNote.top), 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER);
        }
        CRect rcDialog;
        GetWindowRect(&rcDialog);
        SetWindowPos(NULL, 0, 0, rcDialog.Width(), rcDialog.Height() - (rcNote.bottom - rcNote.top),
                     SWP_NOMOVE | SWP_NOZORDER);
    }
    return TRUE;
}

// Sessions are the direct children of the single root item. NULL when the tree is empty or no
// session has the number.
HTREEITEM CSessionSelectDlg::FindSession(int nSession)
{
    HTREEITEM hDisc = m_tree.GetRootItem();
    for (HTREEITEM h = hDisc != NULL ? m_tree.GetChildItem(hDisc) : NULL; h != NULL; h = m_tree.GetNextSiblingItem(h)) {
        if (ItemNumber((DWORD)m_tree.GetItemData(h)) == nSession)
            return h;
    }
    return NULL;
}

// Acts only when the box becomes checked; clearing it leaves the number and the selection as they
// are.
void CSessionSelectDlg::OnSelectLast()
{
    if (IsDlgButtonChecked(IDC_SESSION_SELECT_LAST) != BST_CHECKED)
        return;
    CString strNumber;
    strNumber.Format(_T("%d"), m_nDefaultSession);
    SetDlgItemText(IDC_SESSION_SELECT_NUMBER, strNumber);
    if (m_hPreselected != NULL)
        m_tree.SelectItem(m_hPreselected);
}

// A track stands for its parent session. OK is enabled only when the first track of that session
// holds data; for another session the number field keeps its former value.
void CSessionSelectDlg::OnSelChanged(NMHDR* pNotify, LRESULT* pResult)
{
    NMTREEVIEW* pView = reinterpret_cast<NMTREEVIEW*>(pNotify);
    *pResult = 0;
    HTREEITEM hItem = pView->itemNew.hItem;
    if (hItem == NULL)
        return;
    int nKind = ItemKind((DWORD)m_tree.GetItemData(hItem));
    HTREEITEM hSession = nKind == kItemSession ? hItem : nKind == kItemDisc ? NULL : m_tree.GetParentItem(hItem);
    if (hSession == NULL)
        return;
    int nSession = ItemNumber((DWORD)m_tree.GetItemData(hSession));
    HTREEITEM hFirst = m_tree.GetChildItem(hSession);
    BOOL bData = hFirst != NULL && ItemKind((DWORD)m_tree.GetItemData(hFirst)) == kItemDataTrack;
    if (bData) {
        CString strNumber;
        // Pads session 1 to " 1"; _ttoi in OnOK skips the leading space.
        strNumber.Format(_T("%2d"), nSession);
        SetDlgItemText(IDC_SESSION_SELECT_NUMBER, strNumber);
    }
    GetDlgItem(IDOK)->EnableWindow(bData);
    // CheckDlgButton raises no BN_CLICKED, so OnSelectLast does not run and move the selection
    // again.
    CheckDlgButton(IDC_SESSION_SELECT_LAST, nSession == m_nDefaultSession ? BST_CHECKED : BST_UNCHECKED);
}

void CSessionSelectDlg::OnItemExpanding(NMHDR* pNotify, LRESULT* pResult)
{
    NMTREEVIEW* pView = reinterpret_cast<NMTREEVIEW*>(pNotify);
    // The disc stays open.
    *pResult = (m_tree.GetItemData(pView->itemNew.hItem) == 0 && pView->action == TVE_COLLAPSE) ? 1 : 0;
}

// A nonzero result refuses the change, so the disc item, whose data is 0, cannot be selected.
void CSessionSelectDlg::OnSelChanging(NMHDR* pNotify, LRESULT* pResult)
{
    NMTREEVIEW* pView = reinterpret_cast<NMTREEVIEW*>(pNotify);
    *pResult = (pView->itemNew.hItem != NULL && m_tree.GetItemData(pView->itemNew.hItem) == 0) ? 1 : 0;
}

// Clears the results, then takes the first data track of the numbered session, even if audio
// tracks come before it. Without such a track, or with an unknown session number, the message
// appears and the dialog stays open.
void CSessionSelectDlg::OnOK()
{
    CString strNumber;
    GetDlgItemText(IDC_SESSION_SELECT_NUMBER, strNumber);
    const int nSession = _ttoi(strNumber);
    m_nSession = 0;
    m_nResultKind = 0;
    m_nDataTrack = 0;
    HTREEITEM hSession = FindSession(nSession);
    for (HTREEITEM h = hSession != NULL ? m_tree.GetChildItem(hSession) : NULL; h != NULL; h = m_tree.GetNextSiblingItem(h)) {
        DWORD dwData = (DWORD)m_tree.GetItemData(h);
        if (ItemKind(dwData) == kItemDataTrack) {
            m_nSession = nSession;
            m_nResultKind = 2;
            m_nDataTrack = ItemNumber(dwData);
            CToolDialog::OnOK();
            return;
        }
    }
    ShowMessage(IDS_SESSION_SELECT_NO_DATA, MB_ICONINFORMATION);
}
