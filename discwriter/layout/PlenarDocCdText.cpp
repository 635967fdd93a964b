// The document's CD-TEXT: the texts of the disc and of its audio tracks live in the engine's
// disc and track headers; the views and dialogs read and change them here.
#include <afxwin.h>

#include "PlenarDoc.h"

#include "OvCdText.h"

// The texts are decoded from a copy of the engine's header; without a layout the block is built
// from the zeroed buffer. The setters in this code work the other way: they fetch the current
// header, store the texts in it and write the whole header back, and the entries then take their
// display names from it through GetTrackTexts.
CCdTextBlock CPlenarDoc::GetDiscCdText() const
{
    BYTE header[OV_DISC_HEADER_SIZE] = {};
    if (m_hLayout != NULL)
        DiscMgrGetDiscHeader(m_hLayout, header);
    return CCdTextBlock::FromDiscHeader(header);
}

void CPlenarDoc::SetDiscCdText(const CCdTextBlock& texts)
{
    BYTE header[OV_DISC_HEADER_SIZE] = {};
    if (m_hLayout == NULL)
        return;
    // The whole header is written back below, so the current one has to be the base; starting from
    // the zeroed buffer would wipe its other fields.
    DiscMgrGetDiscHeader(m_hLayout, header);
    texts.StoreInDiscHeader(header);
    DiscMgrSetDiscHeader(m_hLayout, header);
}

BOOL CPlenarDoc::GetTrackHeader(OvElement pElement, BYTE* pHeader) const
{
    // Cleared before the null test, so the caller's OV_TRACK_HEADER_SIZE bytes are defined even
    // when the answer is FALSE.
    memset(pHeader, 0, OV_TRACK_HEADER_SIZE);
    return pElement != NULL && DiscMgrGetElementTrackHdr(pElement, pHeader);
}

void CPlenarDoc::ApplyTrackProperties(OvElement pElement, const BYTE* pHeader, const BYTE* pImageRecord)
{
    if (pElement == NULL)
        return;
    if (pImageRecord != NULL)
        TrackImgSetElement(pElement, pImageRecord);
    // The header must be in the engine before UpdateTrackInfo, which reads the control byte and
    // the pregap back from it.
    DiscMgrSetElementTrackHdr(pElement, pHeader);
    UpdateTrackInfo();
    UpdateDiscUsage();
    SetModifiedFlag();
    TrackTextsChanged();
}

int CPlenarDoc::GetTrackTexts(const CListData* pEntry, CString* pTitle, CString* pPerformer) const
{
    const CLayoutAppState& app = *m_pState;
    const int nFirst = m_hLayout != NULL ? DiscMgrGetNthFirst(m_hLayout, DMNODE_AUDIO) : -1;
    if (pEntry->m_nKind != kEntryAudio || nFirst < 0)
        return kTrackTextsNone;
    // The entry's index counts the disc's own tracks, the chain does not. With 3 disc tracks and
    // the first audio element at 1, entry index 4 gives element 4 + 1 - 3 = 2.
    OvElement pElement = DiscMgrGetNthElement(m_hLayout, pEntry->m_nIndex + nFirst - app.m_nDiscTrackCount);
    if (pElement == NULL)
        return kTrackTextsNone;
    if (DiscMgrGetElementType(pElement) != DMNODE_AUDIO)
        return kTrackTextsNoTrack;
    if (app.m_nCdTextCap == 1) {
        // The texts of the block the list shows.
        BYTE header[OV_TRACK_HEADER_SIZE] = {};
        DiscMgrGetElementTrackHdr(pElement, header);
        const CCdTextBlock texts = CCdTextBlock::FromTrackHeader(header);
        const BOOL bSecondBlock = app.m_bCdTextEnglish == 0;
        *pTitle = texts.GetText(CCdTextBlock::Title(bSecondBlock)).Left(kEntryNameSize - 1);
        *pPerformer = texts.GetText(CCdTextBlock::Performer(bSecondBlock)).Left(kEntryNameSize - 1);
    } else {
        // Without CD-TEXT: the source's name without its extension.
        BYTE record[OV_AUDIO_ELEMENT_SIZE] = {};
        AudioGetElement(pElement, record);
        char szTitle[kEntryNameSize];
        lstrcpynA(szTitle, (const char*)record + OV_AUDIO_NAME, sizeof(szTitle));
        CdTextTextStripExt(szTitle);
        *pTitle = szTitle;
        pPerformer->Empty();
    }
    return kTrackTextsShown;
}

int CPlenarDoc::RefreshTrackTexts(CListData* pEntry)
{
    CString strTitle, strPerformer;
    const int nResult = GetTrackTexts(pEntry, &strTitle, &strPerformer);
    // With either other answer the strings were never filled, so the entry keeps its name and
    // performer.
    if (nResult == kTrackTextsShown) {
        // A track without a title keeps its name: an entry without one makes the project
        // file unreadable.
        if (!strTitle.IsEmpty())
            lstrcpynA(pEntry->m_szName, strTitle, sizeof(pEntry->m_szName));
        lstrcpynA(pEntry->m_szPerformer, strPerformer, sizeof(pEntry->m_szPerformer));
        pEntry->SetConverted(TRUE);
    }
    return nResult;
}

void CPlenarDoc::TrackTextsChanged()
{
    // The entries take their texts before any view shows them, whichever node is shown.
    if (CTreeData* pAudio = FindNode(m_nAudioNodeId)) {
        for (POSITION pos = pAudio->m_entries.GetHeadPosition(); pos != NULL;)
            RefreshTrackTexts(pAudio->m_entries.GetNext(pos));
    }
    SendHint(kHintTrackData);
}

// The result is 1 on every path, so a stored title shows just in *pbChanged. It is not written
// otherwise; the caller has to preset it.
int CPlenarDoc::SetTrackTitleFromName(int nType, int nIndex, LPCSTR pszNewName, BOOL* pbChanged, CString* pName)
{
    CLayoutAppState& app = *m_pState;
    if (nType != DMNODE_AUDIO || app.m_nCdTextCap != 1)
        return 1;
    // The data track's element stands in front of the audio here, so audio index 0 is element 1.
    if (app.GetProjectType() == kProjectMixed && DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660) != -1)
        ++nIndex;
    OvElement pElement = DiscMgrGetNthElement(m_hLayout, nIndex);
    if (pElement == NULL)
        return 1;
    CString strTitle = pszNewName;
    int nSlash = strTitle.ReverseFind('\\');
    if (nSlash >= 0)
        strTitle = strTitle.Mid(nSlash + 1);
    char szTitle[OV_CDTEXT_FIELD];
    lstrcpynA(szTitle, strTitle, sizeof(szTitle));
    CdTextTextStripExt(szTitle);
    BYTE header[OV_TRACK_HEADER_SIZE];
    DiscMgrGetElementTrackHdr(pElement, header);
    CCdTextBlock texts = CCdTextBlock::FromTrackHeader(header);
    // The same choice of block as in GetTrackTexts, so the new title is the one the list shows.
    texts.SetText(CCdTextBlock::Title(!app.m_bCdTextEnglish), szTitle);
    texts.StoreInTrackHeader(header);
    DiscMgrSetElementTrackHdr(pElement, header);
    if (pbChanged != NULL)
        *pbChanged = TRUE;
    if (pName != NULL)
        *pName = szTitle;
    return 1;
}
