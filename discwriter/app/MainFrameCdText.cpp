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
// Offsets of title and performer of the two blocks, relative to a CD-TEXT block.
const size_t kFirstTitle = 0;
const size_t kFirstPerformer = OV_CDTEXT_FIELD;
const size_t kSecondTitle = 2 * OV_CDTEXT_FIELD;
const size_t kSecondPerformer = 3 * OV_CDTEXT_FIELD;

BOOL Present(const BYTE* pBlock, size_t nField)
{
    return pBlock[nField] != 0;
}

// Walks the audio elements from the first one along the chain.
template <class Visit> BOOL ForEachAudioHeader(OvDiscLayout hLayout, Visit visit)
{
    const int nFirst = DiscMgrGetNthFirst(hLayout, DMNODE_AUDIO);
    for (int n = nFirst; n != -1; n = DiscMgrGetNthNext(hLayout, DMNODE_AUDIO, n)) {
        OvElement pElement = DiscMgrGetNthElement(hLayout, n);
        BYTE header[OV_TRACK_HEADER_SIZE] = {};
        if (pElement == NULL || !DiscMgrGetElementTrackHdr(pElement, header))
            continue;
        if (!visit(header + OV_TRACK_HEADER_CDTEXT))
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
    BYTE disc[OV_DISC_HEADER_SIZE] = {};
    DiscMgrGetDiscHeader(hLayout, disc);
    const BYTE* pDisc = disc + OV_DISC_HEADER_CDTEXT;
    // Item X is the second (double-byte) block, checked unless control 8 leaves it out; item Y
    // the first, unless control 16 leaves it out.
    const BOOL bCheckX = CdTextGetControl(8) == 0;
    const BOOL bCheckY = CdTextGetControl(16) == 0;
    if (bCheckX && !Present(pDisc, kSecondTitle)) {
        ShowMessage(kCdtxDiscTitleMissing2, MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (bCheckY && !Present(pDisc, kFirstTitle)) {
        ShowMessage(kCdtxDiscTitleMissing1, MB_ICONEXCLAMATION);
        return FALSE;
    }
    BOOL bAllowX = Present(pDisc, kSecondPerformer);
    BOOL bAllowY = Present(pDisc, kFirstPerformer);
    UINT nMessage = 0;
    ForEachAudioHeader(hLayout, [&](const BYTE* pBlock) {
        if (bCheckX) {
            if (!Present(pBlock, kSecondTitle)) {
                nMessage = kCdtxTrackTitleMissing2;
                return FALSE;
            }
            if (!Present(pBlock, kSecondPerformer))
                bAllowX = FALSE;
            else if (!bAllowX) {
                nMessage = kCdtxSecondPerformerMismatch;
                return FALSE;
            }
        }
        if (bCheckY) {
            if (!Present(pBlock, kFirstTitle)) {
                nMessage = kCdtxTrackTitleMissing1;
                return FALSE;
            }
            if (!Present(pBlock, kFirstPerformer))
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
    auto fits = [this](const BYTE* pBlock) {
        for (int i = 0; i < 4; ++i) {
            const char* pszField = (const char*)pBlock + i * OV_CDTEXT_FIELD;
            const size_t nLength = strnlen(pszField, OV_CDTEXT_FIELD);
            const int nFault = nLength >= OV_CDTEXT_FIELD ? OV_CDTEXT_TOO_LONG
                                                          : CdTextCheckText(pszField, (int)nLength, i >= 2);
            if (nFault != 0) {
                CString strText(pszField, (int)std::min<size_t>(nLength, OV_CDTEXT_FIELD - 1));
                ShowMessage(nFault == OV_CDTEXT_TOO_LONG ? kCdtxTooLong : kCdtxBadCharacter, MB_ICONEXCLAMATION,
                            " (" + strText + ")");
                return FALSE;
            }
        }
        return TRUE;
    };
    BYTE disc[OV_DISC_HEADER_SIZE] = {};
    DiscMgrGetDiscHeader(pDoc->GetLayout(), disc);
    return fits(disc + OV_DISC_HEADER_CDTEXT) && ForEachAudioHeader(pDoc->GetLayout(), fits);
}
