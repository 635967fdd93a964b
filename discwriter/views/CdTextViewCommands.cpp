// The views' CD-TEXT and track property commands: the disc's CD-TEXT on the audio node of the
// tree (32848) and the property dialogs of the selected audio track or track image (32811).
#include <afxwin.h>

#include "CdrListView.h"
#include "CdrTreeView.h"
#include "LayoutViewMessages.h"
#include "TrackPropDialogs.h"

// Finds the first selected audio track or track image, passing over rows of other kinds. The
// command and its enabling both ask here, so they cannot disagree. The loop runs on after a match,
// because a track of the disc in the drive anywhere in the selection makes the answer NULL.
CListData* CCdrListView::TrackForProperties() const
{
    CPlenarDoc* pDoc = GetDocument();
    const CLayoutAppState& app = pDoc->State();
    if (app.m_bBusy || app.m_bRecording || pDoc->GetLayout() == NULL)
        return NULL;
    CListCtrl& list = GetListCtrl();
    CListData* pTrack = NULL;
    for (int nRow = list.GetNextItem(-1, LVNI_SELECTED); nRow >= 0; nRow = list.GetNextItem(nRow, LVNI_SELECTED)) {
        CListData* pEntry = GetRowEntry(nRow);
        if (pEntry == NULL)
            continue;
        // A track of the disc in the drive has no element to edit.
        if (pEntry->m_dwDiscSector != 0 && (pEntry->m_nKind == kEntryAudio || pEntry->m_nKind == kEntryTrackImage))
            return NULL;
        if (pTrack == NULL && (pEntry->m_nKind == kEntryAudio || pEntry->m_nKind == kEntryTrackImage))
            pTrack = pEntry;
    }
    return pTrack;
}

void CCdrListView::OnUpdateTrackProperties(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TrackForProperties() != NULL);
}

void CCdrListView::OnTrackProperties()
{
    CListData* pEntry = TrackForProperties();
    if (pEntry == NULL)
        return;
    CPlenarDoc* pDoc = GetDocument();
    // The row's kind and index are turned into the element's place in the layout; a negative place
    // means there is no element and the command ends.
    const int nIndex = pDoc->GetElementIndex(pEntry->m_nKind, pEntry->m_nIndex);
    OvElement pElement = nIndex >= 0 ? DiscMgrGetNthElement(pDoc->GetLayout(), nIndex) : NULL;
    if (pElement == NULL)
        return;
    // The dialog edits a copy of the track's header; the document takes it back.
    if (pEntry->m_nKind == kEntryAudio) {
        CAudioTrackPropDlg dialog(this);
        if (!pDoc->GetTrackHeader(pElement, dialog.m_header))
            return;
        dialog.m_pState = &pDoc->State();
        dialog.m_pHost = &pDoc->Host();
        if (dialog.DoModal() == IDOK)
            pDoc->ApplyTrackProperties(pElement, dialog.m_header, NULL);
    } else {
        CTrackImagePropDlg dialog(this);
        // A track image needs both copies, the header and the element data, before its dialog can
        // open; if either cannot be read nothing is shown.
        if (!pDoc->GetTrackHeader(pElement, dialog.m_header) || !TrackImgGetElement(pElement, dialog.m_element))
            return;
        dialog.m_pState = &pDoc->State();
        dialog.m_pHost = &pDoc->Host();
        if (dialog.DoModal() == IDOK)
            pDoc->ApplyTrackProperties(pElement, dialog.m_header, dialog.m_element);
    }
}

// Adds the CD-TEXT language choices to a context menu, right below the track properties item. The
// menu stays as it is when the recorder or write mode does not allow CD-TEXT, or when the menu has
// no such item.
void CCdrListView::AddCdTextLanguageItems(CMenu& popup)
{
    CPlenarDoc* pDoc = GetDocument();
    const CLayoutAppState& app = pDoc->State();
    if (app.m_nRecorder == OV_NO_RECORDER || CdrGetCdTextCap(app.m_nRecorder) != 1 ||
        DiscMgrGetbCdTextEditable(app.m_nRecorder, app.m_nWriteMode) != 1)
        return;
    UINT nPosition = 0;
    const UINT nCount = (UINT)popup.GetMenuItemCount();
    while (nPosition < nCount && popup.GetMenuItemID(nPosition) != kCmdTrackProperties)
        ++nPosition;
    if (nPosition >= nCount)
        return;
    // The position is raised before each insertion, which keeps the order: with the properties
    // item at 4, the separator goes to 5, the first language to 6 and the second to 7.
    popup.InsertMenu(++nPosition, MF_BYPOSITION | MF_SEPARATOR);
    popup.InsertMenu(++nPosition, MF_BYPOSITION | MF_STRING, kCmdCdTextFirstLanguage,
                     pDoc->Host().LoadText(kCmdCdTextFirstLanguage));
    if (app.m_bJapaneseCdText)
        popup.InsertMenu(++nPosition, MF_BYPOSITION | MF_STRING, kCmdCdTextSecondLanguage,
                         pDoc->Host().LoadText(kCmdCdTextSecondLanguage));
    popup.CheckMenuRadioItem(kCmdCdTextFirstLanguage, kCmdCdTextSecondLanguage,
                             app.m_bCdTextEnglish ? kCmdCdTextFirstLanguage : kCmdCdTextSecondLanguage, MF_BYCOMMAND);
    // The else keeps at least one language available: control 8 greys the second, and only without
    // it can control 16 grey the first.
    if (CdTextGetControl(8))
        popup.EnableMenuItem(kCmdCdTextSecondLanguage, MF_BYCOMMAND | MF_GRAYED);
    else if (CdTextGetControl(16))
        popup.EnableMenuItem(kCmdCdTextFirstLanguage, MF_BYCOMMAND | MF_GRAYED);
}

void CCdrListView::OnCdTextLanguage(UINT nId)
{
    CPlenarDoc* pDoc = GetDocument();
    CLayoutAppState& app = pDoc->State();
    // The choice is kept twice, in the application state and in the views' shared flag, and both
    // must change together before the texts are shown again.
    app.m_bCdTextEnglish = nId == kCmdCdTextFirstLanguage;
    CLayoutViewShared::s_bCdTextFirstBlock = app.m_bCdTextEnglish;
    // Rows and the audio node show the texts of the chosen block.
    pDoc->TrackTextsChanged();
}

void CCdrTreeView::OnDiscCdText()
{
    CTreeCtrl& tree = GetTreeCtrl();
    // The remembered item is selected once and then forgotten, so that a later command does not
    // jump back to it. This happens even when the checks below refuse the command.
    if (m_hMenuItem != NULL) {
        tree.SelectItem(m_hMenuItem);
        m_hMenuItem = NULL;
    }
    CPlenarDoc* pDoc = GetDocument();
    CLayoutAppState& app = pDoc->State();
    if (pDoc->GetLayout() == NULL || app.m_nRecorder == OV_NO_RECORDER || CdrGetCdTextCap(app.m_nRecorder) != 1 ||
        app.m_nWriteMode == 0)
        return;
    CCdTextDiscDlg dialog(this);
    // The dialog edits a copy of the texts; the document changes only after OK.
    dialog.m_texts = pDoc->GetDiscCdText();
    dialog.m_pState = &app;
    dialog.m_pHost = &pDoc->Host();
    if (dialog.DoModal() != IDOK)
        return;
    pDoc->SetDiscCdText(dialog.m_texts);
    UpdateAudioLabel();
}

namespace {

// Applied twice: to the editor before typing and again to the text that comes back.
const int kDiscCdTextEditLimit = 260;

} // namespace

// Prepares in-place editing of the disc title or performer, or returns FALSE to refuse it. It
// needs a layout, an idle program, a recorder and write mode that take CD-TEXT, and a blank disc
// that is not a DVD.
BOOL CCdrTreeView::BeginDiscCdTextEdit(HTREEITEM hItem, CEdit* pEdit)
{
    CPlenarDoc* pDoc = GetDocument();
    const CLayoutAppState& app = pDoc->State();
    if (pEdit == NULL || pDoc->GetLayout() == NULL || app.m_discInfo.bDvd || app.m_nRecorder == OV_NO_RECORDER ||
        app.m_nCdTextCap != 1 || DiscMgrGetbCdTextEditable(app.m_nRecorder, app.m_nWriteMode) != 1 ||
        app.GetDiscStatus() != OV_DISC_BLANK || app.m_bBusy || app.m_bRecording)
        return FALSE;
    UpdateAudioLabel();
    const CString strLabel = GetTreeCtrl().GetItemText(hItem);
    // The title when the mouse is left of the "/" that follows it, else the performer.
    BOOL bTitle = TRUE;
    // The label is expected to have one character between title and slash: a title of 5 characters
    // puts the slash at index 6. Without a slash there, the title is edited.
    const int nSlash = m_strDiscTitle.GetLength() + 1;
    if (nSlash < strLabel.GetLength() && strLabel[nSlash] == '/') {
        // The editor gets the whole label for a moment, so that it can measure where the slash
        // stands.
        pEdit->SetWindowText(strLabel);
        const int nSlashX = LOWORD(pEdit->SendMessage(EM_POSFROMCHAR, nSlash, 0));
        CPoint cursor;
        ::GetCursorPos(&cursor);
        pEdit->ScreenToClient(&cursor);
        // The border lies two tree indents right of the slash: with the slash at x 60 and an
        // indent of 19, a cursor below 98 edits the title.
        bTitle = cursor.x < nSlashX + 2 * (int)GetTreeCtrl().GetIndent();
    }
    // EndDiscCdTextEdit relies on these two: the flag chooses the field to store, and the starting
    // text shows whether anything changed.
    m_bEditTitle = bTitle;
    m_strEditText = bTitle ? m_strDiscTitle : m_strDiscPerformer;
    // The tree control fills its editor from the item's text: it shows the text for the edit.
    GetTreeCtrl().SetItemText(hItem, m_strEditText);
    pEdit->SetWindowText(m_strEditText);
    pEdit->SendMessage(EM_LIMITTEXT, kDiscCdTextEditLimit);
    return TRUE;
}

// Stores the edited title or performer. BeginDiscCdTextEdit left only one field in the item's
// text, so the exits that store nothing must put the node's full name back.
void CCdrTreeView::EndDiscCdTextEdit(CTreeData* pNode, CString strText)
{
    CPlenarDoc* pDoc = GetDocument();
    if (strText == m_strEditText || pDoc->GetLayout() == NULL) {
        GetTreeCtrl().SetItemText(pNode->m_hItem, pNode->m_szName);
        return;
    }
    strText = strText.Left(kDiscCdTextEditLimit);
    // Text that needs double-byte characters goes into the second block, made full-width.
    const BOOL bDoubleByte = CdTextTextConvStr(strText) != 0;
    if (bDoubleByte) {
        CString strWide;
        // Leaves room for every byte to become two, plus a terminator: 10 bytes get a buffer of
        // 22.
        const int nSize = strText.GetLength() * 2 + 2;
        const int nLength = CdTextHan2zen(strText, strWide.GetBuffer(nSize), nSize);
        // A negative result becomes 0, since ReleaseBuffer(-1) would look for a terminator
        // instead.
        strWide.ReleaseBuffer(nLength < 0 ? 0 : nLength);
        strText = strWide;
    }
    // A text the disc cannot hold is refused whole, never cut.
    const UINT nMessage = CCdTextFields::CheckText(strText, bDoubleByte, FALSE);
    // The result is 0 for a text that fits, else the id of the message to show.
    if (nMessage != 0) {
        pDoc->Host().ShowMessage(nMessage, MB_ICONEXCLAMATION, " (" + strText + ")");
        GetTreeCtrl().SetItemText(pNode->m_hItem, pNode->m_szName);
        return;
    }
    // One field is changed in a copy of the whole block, so the other texts go back as they were.
    CCdTextBlock texts = pDoc->GetDiscCdText();
    texts.SetText(m_bEditTitle ? CCdTextBlock::Title(bDoubleByte) : CCdTextBlock::Performer(bDoubleByte), strText);
    pDoc->SetDiscCdText(texts);
    UpdateAudioLabel();
}
