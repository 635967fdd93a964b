// CD-TEXT in the write flow: the engine's CD-TEXT switch for the write, the completeness check
// of the texts and the check that every text the disc will carry fits its field whole.
#include "MainFrame.h"

#include "OvCdText.h"
#include "OvLayout.h"
#include "PlenarApp.h"
#include "PlenarDoc.h"
#include "TrackPropDialogs.h"

namespace
{
// Walks the audio elements from the first one along the chain.
template <class Visit> BOOL ForEachTrackCdText(OvDiscLayout hLayout, Visit visit)
{
    const int nFirst = DiscMgrGetNthFirst(hLayout, DMNODE_AUDIO);
    for (int n = nFirst; n != -1; n = DiscMgrGetNthNext(hLayout, DMNODE_AUDIO, n)) {
        OvElement pElement = DiscMgrGetNthElement(hLayout, n);
        BYTE header[OV_TRACK_HEADER_SIZE] = {};
        if (pElement == NULL || !DiscMgrGetElementTrackHdr(pElement, header))
            continue;
        if (!visit(CCdTextBlock::FromTrackHeader(header)))
            return FALSE;
    }
    return TRUE;
}
} // namespace

BOOL CMainFrame::PrepareCdTextForWrite(int nWriteMode, BOOL bDvd)
{
    CLayoutAppState& state = App().m_state;
    const int nRecorder = GetRecorder();
    const int nType = state.GetProjectType();
    if (nWriteMode != 0) {
        const int nFlag = nRecorder != OV_NO_RECORDER && CdrGetCdTextCap(nRecorder) == 1 ? state.m_nWriteCdText : 0;
        DiscMgrSetbCdText(nFlag, state.m_nCdTextFlag1, state.m_nCdTextFlag2);
        if (nType != kProjectAudio && nType != kProjectCdExtra)
            DiscMgrSetbCdText(0, state.m_nCdTextFlag1, state.m_nCdTextFlag2);
    } else {
        // Track at once writes no CD-TEXT.
        DiscMgrSetbCdText(0, state.m_nCdTextFlag1, state.m_nCdTextFlag2);
    }
    return CheckCdText(nWriteMode, bDvd) && CheckCdTextFits();
}

BOOL CMainFrame::CheckCdText(int nWriteMode, BOOL bDvd)
{
    CLayoutAppState& state = App().m_state;
    CPlenarDoc* pDoc = GetLayoutDocument();
    const int nType = state.GetProjectType();
    if (pDoc == NULL || pDoc->GetLayout() == NULL || nWriteMode != 1 || bDvd || !DiscMgrGetbCdText() ||
        (nType != kProjectAudio && nType != kProjectCdExtra) || (CdTextGetControl(1) & 0xFFFF) != 0 ||
        state.m_nCdTextFlag1 || state.m_nCdTextFlag2)
        return TRUE;
    OvDiscLayout hLayout = pDoc->GetLayout();
    const CCdTextBlock disc = pDoc->GetDiscCdText();
    // Item X is the second (double-byte) block, checked unless control 8 leaves it out; item Y
    // the first, unless control 16 leaves it out.
    const BOOL bCheckX = CdTextGetControl(8) == 0;
    const BOOL bCheckY = CdTextGetControl(16) == 0;
    if (bCheckX && !disc.HasText(CCdTextBlock::kTitle2)) {
        ShowMessage(kCdtxDiscTitleMissing2, MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (bCheckY && !disc.HasText(CCdTextBlock::kTitle)) {
        ShowMessage(kCdtxDiscTitleMissing1, MB_ICONEXCLAMATION);
        return FALSE;
    }
    BOOL bAllowX = disc.HasText(CCdTextBlock::kPerformer2);
    BOOL bAllowY = disc.HasText(CCdTextBlock::kPerformer);
    UINT nMessage = 0;
    ForEachTrackCdText(hLayout, [&](const CCdTextBlock& track) {
        if (bCheckX) {
            if (!track.HasText(CCdTextBlock::kTitle2)) {
                nMessage = kCdtxTrackTitleMissing2;
                return FALSE;
            }
            if (!track.HasText(CCdTextBlock::kPerformer2))
                bAllowX = FALSE;
            else if (!bAllowX) {
                nMessage = kCdtxSecondPerformerMismatch;
                return FALSE;
            }
        }
        if (bCheckY) {
            if (!track.HasText(CCdTextBlock::kTitle)) {
                nMessage = kCdtxTrackTitleMissing1;
                return FALSE;
            }
            if (!track.HasText(CCdTextBlock::kPerformer))
                bAllowY = FALSE;
            else if (!bAllowY) {
                nMessage = kCdtxFirstPerformerMismatch;
                return FALSE;
            }
        }
        return TRUE;
    });
    if (nMessage != 0) {
        ShowMessage(nMessage, MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

BOOL CMainFrame::CheckCdTextFits()
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc == NULL || pDoc->GetLayout() == NULL || !DiscMgrGetbCdText())
        return TRUE;
    // A text that a project file or an older layout left too long, or with characters a disc
    // cannot carry, is refused by name instead of being cut on the disc.
    auto fits = [this](const CCdTextBlock& texts) {
        for (int i = 0; i < CCdTextBlock::kTextCount; ++i) {
            const CString strField = texts.GetFieldText(i);
            const int nFault = strField.GetLength() >= OV_CDTEXT_FIELD
                                   ? OV_CDTEXT_TOO_LONG
                                   : CdTextCheckText(strField, strField.GetLength(), CCdTextBlock::IsSecondBlock(i));
            if (nFault != 0) {
                const CString strText = texts.GetText(i);
                ShowMessage(nFault == OV_CDTEXT_TOO_LONG ? kCdtxTooLong : kCdtxBadCharacter, MB_ICONEXCLAMATION,
                            " (" + strText + ")");
                return FALSE;
            }
        }
        return TRUE;
    };
    return fits(pDoc->GetDiscCdText()) && ForEachTrackCdText(pDoc->GetLayout(), fits);
}
