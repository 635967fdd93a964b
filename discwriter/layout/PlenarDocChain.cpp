// Layout document: the engine's element chain (ISO 9660 element, track elements, walking) and
// the track information table and projected disc information computed from it.
#include <afxwin.h>

#include "PlenarDoc.h"

#include "OvCdText.h"
#include "OvRecording.h"

#include "LayoutTexts.h"
#include "OvRecordField.h"

#include <algorithm>

namespace {

// ISO 9660 header offsets the layout sets.
const size_t kIsoHeaderKind = 0;
const size_t kIsoHeaderSectorForm = 2428;
const size_t kIsoHeaderMode = 2432;
const size_t kIsoElementFileSystem = 528;
// Track header offsets.
const size_t kTrackControl = 8;
const size_t kTrackPregap = 24;
const size_t kTrackValue = 28;
// Track-image element record: kind, source folder and name, byte count.
const size_t kImageKind = 0;
const size_t kImageDir = 4;
// Both name fields hold 264 bytes: 4 + 264 = 268 and 268 + 264 = 532. A longer text would run into
// the next field, so PutSourceNames cuts at 263 characters.
const size_t kImageName = 268;
const size_t kImageBytes = 532;

// Folder (with its backslash) and file name of a path into 264-byte fields.
void PutSourceNames(BYTE* pRecord, size_t nDir, size_t nName, LPCSTR pszPath)
{
    // The last backslash parts the path: "C:\Music\a.wav" gives the folder "C:\Music\" (9
    // characters) and the name "a.wav". A path without one leaves the folder empty.
    const char* pSlash = strrchr(pszPath, '\\');
    size_t nFolder = pSlash != NULL ? (size_t)(pSlash - pszPath + 1) : 0;
    // Leaves the last byte of the field for the closing zero. The name is still taken from behind
    // the real backslash, not from the cut.
    if (nFolder > 263)
        nFolder = 263;
    memcpy(pRecord + nDir, pszPath, nFolder);
    pRecord[nDir + nFolder] = 0;
    lstrcpynA((char*)pRecord + nName, pszPath + (pSlash != NULL ? pSlash - pszPath + 1 : 0), 264);
}

// A field of 0xFFFFFFFF becomes -1 here, so that the std::max calls of UpdateTrackInfo can clamp
// it.
int IntOf(DWORD dwValue) { return (int)dwValue; }

} // namespace

int CPlenarDoc::GetFirstNodeIndex(int nType)
{
    // The cursor is cleared before the search, so after a miss GetNextNodeIndex answers -1 instead
    // of going on from an older hit.
    m_pWalkElement = NULL;
    m_nWalkIndex = -1;
    int nIndex = 0;
    // The index counts the chain's nodes of every type, headers included.
    for (OvDmNode* pNode = DiscMgrGetFirstNode(m_hLayout); pNode != NULL; pNode = pNode->pNext, ++nIndex) {
        if (pNode->nType == nType) {
            m_pWalkElement = pNode;
            m_nWalkIndex = nIndex;
            return nIndex;
        }
    }
    return -1;
}

int CPlenarDoc::GetNextNodeIndex(int nType)
{
    // The cursor is a bare pointer into the chain: the node found last must still exist, so nodes
    // must not be deleted during such a walk. When no further node matches, the cursor stays on
    // the last hit and a repeated call gives -1 again.
    if (m_pWalkElement == NULL)
        return -1;
    int nIndex = m_nWalkIndex + 1;
    for (OvDmNode* pNode = m_pWalkElement->pNext; pNode != NULL; pNode = pNode->pNext, ++nIndex) {
        if (pNode->nType == nType) {
            m_pWalkElement = pNode;
            m_nWalkIndex = nIndex;
            return nIndex;
        }
    }
    return -1;
}

int CPlenarDoc::CountTracks() const
{
    // Tracks already on the disc count first, a negative number as none. A disc with 3 tracks and
    // a layout of one ISO element and two audio elements gives 6.
    int nCount = std::max(0, m_pState->GetLastDiscTrack());
    for (OvDmNode* pNode = DiscMgrGetFirstNode(m_hLayout); pNode != NULL; pNode = pNode->pNext) {
        if (pNode->nType == DMNODE_ISO9660 || pNode->nType == DMNODE_AUDIO || pNode->nType == DMNODE_TRACKIMG ||
            pNode->nType == DMNODE_VIDEO)
            ++nCount;
    }
    return nCount;
}

int CPlenarDoc::GetMaxTrackCount() const
{
    return m_pHost->GetMediumMaxTrackNo(m_pState->m_nMediumProfile & 0xFFFF);
}

void CPlenarDoc::AddIsoElement(LPCSTR pszDataNodeLabel)
{
    CLayoutAppState& app = *m_pState;
    CString strLabel = pszDataNodeLabel;
    // The text between the first '[' and the last ']' is the label: "Data [A[1]]" gives "A[1]".
    // Without such a pair the whole text is used.
    int nOpen = strLabel.Find('[');
    int nClose = strLabel.ReverseFind(']');
    if (nOpen >= 0 && nClose > nOpen)
        strLabel = strLabel.Mid(nOpen + 1, nClose - nOpen - 1);

    OvElement pElement = NULL;
    const BOOL bHasAudio = DiscMgrGetNthFirst(m_hLayout, DMNODE_AUDIO) != -1;
    // In a mixed project the data track comes in front of the audio, so the element is inserted at
    // 0 instead of being appended.
    if (app.GetProjectType() == kProjectMixed && bHasAudio) {
        pElement = DiscMgrInsertElement(m_hLayout, 0, DMNODE_ISO9660);
    } else {
        // The session header has to be in the chain before the element is added, so that the data
        // lands in a session behind the audio.
        if (app.GetProjectType() == kProjectCdExtra && bHasAudio)
            DiscMgrAppendNode(DiscMgrGetLastNode(m_hLayout), DMNODE_SESSIONHDR);
        pElement = DiscMgrAddElement(m_hLayout, DMNODE_ISO9660);
    }
    if (pElement == NULL)
        return;
    BYTE record[OV_ELEMENT_SIZE];
    // The element's record is read, changed in one field and written back, which keeps what the
    // engine put into the rest.
    if (Iso9660GetElement(pElement, record)) {
        PutRecordDword(record, kIsoElementFileSystem, 3);
        Iso9660SetElement(pElement, record);
    }
    BYTE header[OV_ISO_HEADER_SIZE];
    if (!Iso9660GetHeader(pElement, header))
        return;
    PutRecordDword(header, kIsoHeaderKind, 3);
    // Indexed by the file-system type: type 2 gives 4, type 3 gives 2. A type outside 0 to 6 falls
    // back to 1, so a new type needs its own place here and in the range test below.
    static const int kNaming[] = {0, 0, 4, 2, 1, 1, 1};
    int nFs = app.GetFileSystemType();
    PutRecordDword(header, OV_ISO_HEADER_NAMES, nFs >= 0 && nFs <= 6 ? kNaming[nFs] : 1);
    // Only the two plain ISO types set a level; for the others the header keeps the value the
    // engine gave it.
    if (nFs == kFsIsoLevel1 || nFs == kFsIsoLevel2)
        PutRecordDword(header, OV_ISO_HEADER_LEVEL, nFs == kFsIsoLevel1 ? 1 : 2);
    char szLabel[kVolumeLabelSize];
    lstrcpynA(szLabel, strLabel, kVolumeLabelSize);
    // The field is cleared first so that a short label leaves no tail of an earlier text; the copy
    // in szLabel is already cut to kVolumeLabelSize - 1 characters.
    memset(header + OV_ISO_HEADER_LABEL, 0, kVolumeLabelSize - 1);
    LibStrcpy((char*)header + OV_ISO_HEADER_LABEL, szLabel);
    const BOOL bMode2 = app.m_nDataMode2 != 0;
    // Mode and sector form have to change together: 2 goes with 35, 1 with 17.
    PutRecordDword(header, kIsoHeaderMode, bMode2 ? 2 : 1);
    PutRecordDword(header, kIsoHeaderSectorForm, bMode2 ? 35 : 17);
    // The library is told of the mode as well as the header. These calls name no element, so the 0
    // for mode 1 is needed to take back an earlier 1.
    IsoSetExtention(OV_ISO_EXTENSION_MODE2, bMode2 ? 1 : 0);
    IsoSetSpecial(2, bMode2 ? 1 : 0);
    Iso9660SetHeader(pElement, header);
}

int CPlenarDoc::RecreateDataTrack()
{
    // The old element is removed before the new one is added, so the chain does not end up with
    // two data tracks. Its header goes with it and is built anew from the application's settings.
    int nIso = DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660);
    if (nIso != -1)
        DiscMgrDeleteElement(m_hLayout, nIso);
    CTreeData* pData = FindNode(m_nDataNodeId);
    // The data node's name carries the label in brackets, which AddIsoElement takes out; without
    // the node the saved label serves.
    AddIsoElement(pData != NULL ? pData->m_szName : m_pState->m_szVolumeLabel);
    UpdateTrackInfo();
    return 0;
}

int CPlenarDoc::RecreateDataSession()
{
    int nIso = DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660);
    if (nIso != -1) {
        // AddIsoElement appends a session header of its own when a CD-Extra layout has audio. The
        // old one has to go first, or each call would leave one more session behind.
        if (DiscMgrGetNthFirst(m_hLayout, DMNODE_AUDIO) != -1) {
            // Searched from the end, because the data session is the last one. The loop stops
            // right after the deletion, so the deleted node's pPrev is never read.
            for (OvDmNode* pNode = DiscMgrGetLastNode(m_hLayout); pNode != NULL; pNode = pNode->pPrev) {
                if (pNode->nType == DMNODE_SESSIONHDR) {
                    DiscMgrDeleteNode(m_hLayout, pNode);
                    break;
                }
            }
        }
        // The index is asked for again, since a node has just been taken out of the chain.
        DiscMgrDeleteElement(m_hLayout, DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660));
    }
    CTreeData* pData = FindNode(m_nDataNodeId);
    AddIsoElement(pData != NULL ? pData->m_szName : m_pState->m_szVolumeLabel);
    UpdateTrackInfo();
    return 0;
}

int CPlenarDoc::GetAudioFileSectors(LPCSTR pszPath, int* pSectors)
{
    BYTE record[OV_AUDIO_ELEMENT_SIZE] = {};
    PutSourceNames(record, OV_AUDIO_DIR, OV_AUDIO_NAME, pszPath);
    BYTE analysis[64] = {};
    // The engine fills in the byte count from the file. When it refuses the file, the answer is 0
    // and *pSectors is left alone.
    if (AudioUpdate(m_pState->m_nRecorder, record, analysis) < 0)
        return 0;
    // The sectors the track takes on the disc: a part sector counts whole, and a track shorter
    // than 4 seconds is filled up to 4 seconds of silence.
    const DWORD dwBytes = GetRecordDword(record, OV_AUDIO_BYTES);
    const DWORD kShortestTrack = 300;
    // 1,000,000 bytes are 425 whole sectors and a rest, so 426. 100,000 bytes come to 43 and are
    // raised to 300, which is 4 seconds at 75 sectors a second. An empty track stays at 0.
    DWORD dwSectors = dwBytes / 2352 + (dwBytes % 2352 != 0 ? 1 : 0);
    if (dwSectors != 0 && dwSectors < kShortestTrack)
        dwSectors = kShortestTrack;
    if (pSectors != NULL)
        *pSectors = (int)dwSectors;
    return 1;
}

int CPlenarDoc::CheckCdtFile(LPCSTR pszPath)
{
    BYTE record[OV_AUDIO_ELEMENT_SIZE] = {};
    PutSourceNames(record, OV_AUDIO_DIR, OV_AUDIO_NAME, pszPath);
    BYTE analysis[64] = {};
    // Here just 0 means a match, unlike AudioUpdate, where any result that is not negative is a
    // success. The record is a local one, so the layout is not touched.
    return CdtUpdate(m_pState->m_nRecorder, record, analysis) == 0 ? 1 : 0;
}

int CPlenarDoc::AddAudioElementWithFormat(int nType, int nIndex, LPCSTR pszSourcePath, const CListData* pEntry)
{
    // The image format has no use for audio, hence -1. An entry without a saved format passes
    // NULL, which makes AddTrackElement analyse the file.
    return AddTrackElement(nType, nIndex, pszSourcePath, -1, pEntry->m_bHasAudioFormat ? pEntry->m_audioFormat : NULL);
}

int CPlenarDoc::AddTrackElement(int nType, int nIndex, LPCSTR pszSourcePath, int nImageFormat,
                                const BYTE* pAudioFormat)
{
    (void)nIndex;
    CLayoutAppState& app = *m_pState;
    OvElement pElement = NULL;
    if (nType == DMNODE_AUDIO && app.GetProjectType() == kProjectCdExtra &&
        DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660) != -1) {
        // The audio stays in the first session, in front of the data session.
        OvDmNode* pPlace = NULL;
        int nLast = DiscMgrGetNthFirst(m_hLayout, DMNODE_AUDIO);
        // With no audio yet, the session for it is opened right behind the head of the chain, in
        // front of the data session.
        if (nLast == -1) {
            pPlace = DiscMgrAppendNode(m_hLayout, DMNODE_SESSIONHDR);
        } else {
            // Steps through the audio elements to the last one; the new track goes behind it.
            for (int n = nLast; n != -1; n = DiscMgrGetNthNext(m_hLayout, DMNODE_AUDIO, n))
                nLast = n;
            OvElement pLast = DiscMgrGetNthElement(m_hLayout, nLast);
            // DiscMgrAppendNode wants a chain node, not an element index, so the node is found by
            // the record it carries.
            for (OvDmNode* pNode = DiscMgrGetFirstNode(m_hLayout); pNode != NULL; pNode = pNode->pNext) {
                if (pNode->nType == DMNODE_AUDIO && pNode->pRecord == pLast)
                    pPlace = pNode;
            }
        }
        // The nodes are linked by hand here, so the track header has to be put in first and the
        // audio node behind it.
        OvDmNode* pTrack = pPlace != NULL ? DiscMgrAppendNode(pPlace, DMNODE_TRACKHDR) : NULL;
        OvDmNode* pNode = pTrack != NULL ? DiscMgrAppendNode(pTrack, DMNODE_AUDIO) : NULL;
        pElement = pNode != NULL ? pNode->pRecord : NULL;
    } else {
        pElement = DiscMgrAddElement(m_hLayout, nType);
    }
    if (pElement == NULL)
        return -1;
    int nElementIndex = -1;
    // The new element may stand in the middle of the chain, so its index is found by comparing
    // pointers instead of being taken as the last one.
    for (int n = DiscMgrGetNthFirst(m_hLayout, nType); n != -1; n = DiscMgrGetNthNext(m_hLayout, nType, n)) {
        if (DiscMgrGetNthElement(m_hLayout, n) == pElement)
            nElementIndex = n;
    }

    BYTE header[OV_TRACK_HEADER_SIZE];
    // Fetched before the branches: audio stores its texts in this copy and a track image its
    // control byte, and both write it back whole.
    DiscMgrGetElementTrackHdr(pElement, header);
    if (nType == DMNODE_AUDIO) {
        BYTE record[OV_AUDIO_ELEMENT_SIZE] = {};
        PutSourceNames(record, OV_AUDIO_DIR, OV_AUDIO_NAME, pszSourcePath);
        if (app.m_nCdTextCap == 1) {
            // The title is the file name without extension; a name longer than a CD-TEXT field
            // gives no title rather than a cut one.
            char szTitle[OV_AUDIO_ELEMENT_SIZE];
            lstrcpynA(szTitle, (const char*)record + OV_AUDIO_NAME, sizeof(szTitle));
            CdTextTextStripExt(szTitle);
            if (CdTextCheckText(szTitle, lstrlenA(szTitle), 0) != 0)
                szTitle[0] = 0;
            char szWide[OV_CDTEXT_FIELD] = {};
            // The wide version is made while szTitle is still as checked; CdTextTextConvStr is
            // handed the same buffer afterwards.
            CdTextHan2zen(szTitle, szWide, sizeof(szWide));
            CCdTextBlock texts;
            if (!CdTextTextConvStr(szTitle))
                texts.SetText(CCdTextBlock::kTitle, szTitle);
            texts.SetText(CCdTextBlock::kTitle2, szWide);
            // Title and artist tags of the file take the place of the name.
            BYTE info[4 + OV_CDTEXT_BLOCK];
            // The information starts with a 32-bit number, -1 when the file has no texts, and the
            // text block follows at byte 4. The block replaces both titles set above.
            int32_t nInfo = -1;
            if (AudioGetAdditInfo(record, info) && (memcpy(&nInfo, info, 4), nInfo != -1))
                texts = CCdTextBlock(info + 4);
            texts.StoreInTrackHeader(header);
            DiscMgrSetElementTrackHdr(pElement, header);
        }
        // A copied track keeps the format saved with it; a format the engine refuses leaves
        // the file to be analysed.
        AudioSetElement(pElement, record);
        // The element already holds the file's names at this point. With a refused or missing
        // format the analysis completes the record, which is then set a second time.
        if (pAudioFormat == NULL || !AudioSetElementFormat(pElement, pAudioFormat)) {
            BYTE analysis[64] = {};
            if (AudioUpdate(app.m_nRecorder, record, analysis) < 0)
                return -1;
            AudioSetElement(pElement, record);
        }
    } else if (nType == DMNODE_TRACKIMG) {
        BYTE record[OV_TRACKIMG_ELEMENT_SIZE] = {};
        PutSourceNames(record, kImageDir, kImageName, pszSourcePath);
        BYTE audio[OV_AUDIO_ELEMENT_SIZE] = {};
        PutSourceNames(audio, OV_AUDIO_DIR, OV_AUDIO_NAME, pszSourcePath);
        BYTE analysis[64] = {};
        // The caller's format holds only if the engine does not take the file for audio; a
        // readable audio file becomes kind 1 whatever was passed.
        int nKind = nImageFormat;
        if (AudioUpdate(app.m_nRecorder, audio, analysis) >= 0) {
            nKind = 1;
            memcpy(record + kImageBytes, audio + OV_AUDIO_BYTES, 4);
        } else {
            WIN32_FILE_ATTRIBUTE_DATA data;
            // If the attributes cannot be read, the byte count stays 0 from the cleared record.
            if (GetFileAttributesExA(pszSourcePath, GetFileExInfoStandard, &data))
                PutRecordDword(record, kImageBytes, data.nFileSizeLow);
        }
        PutRecordDword(record, kImageKind, nKind);
        TrackImgSetElement(pElement, record);
        // Bit value 4 of the control byte marks a data track. It is cleared for audio and set for
        // the other kinds, while the remaining bits stay: 5 becomes 1 for audio, 0 becomes 4 for
        // data.
        header[kTrackControl] = nKind == 1 ? (BYTE)(header[kTrackControl] & ~4) : (BYTE)(header[kTrackControl] | 4);
        DiscMgrSetElementTrackHdr(pElement, header);
    } else if (nType == DMNODE_VIDEO) {
        BYTE record[OV_VIDEO_ELEMENT_SIZE] = {};
        PutSourceNames(record, OV_AUDIO_DIR, OV_AUDIO_NAME, pszSourcePath);
        // The names are put at the audio offsets, as the video record is read and filled through
        // the same ones.
        if (VideoUpdateUI(app.m_nRecorder, record, NULL) < 0)
            return -1;
        VideoSetElement(pElement, record);
    }
    return nElementIndex;
}

int CPlenarDoc::MoveTrackElement(int nKind, int nFrom, int nTo, int nLast)
{
    int nType = nKind == kEntryAudio ? DMNODE_AUDIO
                                     : (nKind == kEntryTrackImage ? DMNODE_TRACKIMG
                                                                  : (nKind == kEntryVideo ? DMNODE_VIDEO : -1));
    // An unknown kind skips the search and counts from element 0; a known kind without elements
    // gives -1 and ends the move.
    int nFirst = nType < 0 ? 0 : DiscMgrGetNthFirst(m_hLayout, nType);
    if (nFirst < 0)
        return -1;
    // Turns list positions, which include the disc's own tracks, into element indexes. With 2 disc
    // tracks and the first element at 1 the offset is 1, so position 3 is element 2.
    const int nOffset = m_pState->m_nDiscTrackCount - nFirst;
    // A move down goes behind the target and a move up in front of it, because taking the element
    // out shifts those between the two places.
    if (nFrom < nTo) {
        DiscMgrMoveElementAfter(m_hLayout, nFrom - nOffset, nTo - nOffset);
    } else if (nTo == nLast) {
        DiscMgrMoveElementLast(m_hLayout, nFrom - nOffset);
    } else if (nTo - nOffset < 0) {
        // The disc's own tracks stay in front.
        m_pHost->ShowMessage(kTxtMoveBeforeDiscTracks, MB_ICONEXCLAMATION);
        return -1;
    } else {
        DiscMgrMoveElementBefore(m_hLayout, nFrom - nOffset, nTo - nOffset);
    }
    SetModifiedFlag();
    return 0;
}

void CPlenarDoc::UpdateTrackInfo()
{
    CLayoutAppState& app = *m_pState;
    const _tagCdrDiscInfo& disc = app.m_discInfo;
    // Negative numbers from the drive count as none, and the last track is never below the first.
    int nFirst = std::max(0, IntOf(disc.dwFirstTrack));
    int nLast = std::max(nFirst, IntOf(disc.dwLastTrack));
    // t is both the number of tracks so far and the index of the next free record: with 2 tracks
    // on the disc, the layout's first track fills record 2 as track number 3.
    int t = std::max(0, IntOf(disc.dwLastTrack));
    int s = std::max(1, IntOf(disc.reserved56[1]));
    const int nStartTrack = nLast;
    // On a blank or open disc the layout's first session header stands for the session already
    // counted in s. Session header, audio, session header, data on a blank disc therefore gives
    // sessions 1 and 2, not 2 and 3.
    BOOL bSkipSession = disc.dwDiscState == OV_DISC_BLANK || disc.dwDiscState == OV_DISC_OPEN;
    _tagCdrDiscInfo& projected = app.m_projectedDiscInfo;
    // Starts as a copy of the real disc; afterwards just the fields the layout changes are
    // overwritten.
    projected = disc;
    projected.dwFirstTrack = (DWORD)nFirst;
    projected.dwLastTrack = (DWORD)nLast;

    // Writes one record by byte offsets: mode at 4, control at 16, session at 32, track number at
    // 36, pregap at 40, length at 48. The session is captured by reference, so it is the one
    // current at the call. Bytes not named here keep what they held.
    auto fill = [&](int nRecord, int nMode, int nPregap, int nLength, const BYTE* pHeader) {
        // Tracks beyond the table are left out of it while t goes on counting; the count stored at
        // the end is limited to match.
        if (nRecord < 0 || nRecord >= kTrackRecordCount)
            return;
        BYTE* p = reinterpret_cast<BYTE*>(&app.m_trackInfo[nRecord]);
        PutRecordDword(p, 4, nMode);
        p[16] = pHeader != NULL ? pHeader[kTrackControl] : 0;
        PutRecordDword(p, 32, s);
        PutRecordDword(p, 36, nRecord + 1);
        PutRecordDword(p, 40, nPregap);
        PutRecordDword(p, 48, nLength);
        PutRecordDword(p, 52, pHeader != NULL ? GetRecordDword(pHeader, kTrackValue) : 0);
    };

    for (OvDmNode* pNode = DiscMgrGetFirstNode(m_hLayout); pNode != NULL; pNode = pNode->pNext) {
        BYTE header[OV_TRACK_HEADER_SIZE] = {};
        switch (pNode->nType) {
        case DMNODE_SESSIONHDR:
            if (bSkipSession) {
                bSkipSession = FALSE;
            } else {
                ++s;
                PutRecordDword(reinterpret_cast<BYTE*>(&projected), 60, s);
            }
            break;
        case DMNODE_ISO9660:
            DiscMgrGetElementTrackHdr(pNode->pRecord, header);
            // The record is filled before t rises, since fill adds 1 for the track number; the
            // raised t is then the last track.
            fill(t, app.m_nDataMode2 ? 2 : 1, 150, app.m_nDataSectors, header);
            projected.dwLastTrack = (DWORD)(++t);
            break;
        case DMNODE_AUDIO: {
            DiscMgrGetElementTrackHdr(pNode->pRecord, header);
            BYTE record[OV_AUDIO_ELEMENT_SIZE] = {};
            AudioGetElement(pNode->pRecord, record);
            const DWORD dwBytes = GetRecordDword(record, OV_AUDIO_BYTES);
            // Mode -1 stands for audio. Part sectors count whole: 2353 bytes give (2353 + 2351) /
            // 2352 = 2.
            fill(t, -1, (int)GetRecordDword(header, kTrackPregap), (int)((dwBytes + 2351) / 2352), header);
            projected.dwLastTrack = (DWORD)(++t);
            break;
        }
        case DMNODE_TRACKIMG: {
            DiscMgrGetElementTrackHdr(pNode->pRecord, header);
            BYTE record[OV_TRACKIMG_ELEMENT_SIZE] = {};
            TrackImgGetElement(pNode->pRecord, record);
            // Kinds: mode 1, audio, mode 2 sectors whole, mode 2 form 1, mode 2 form 2.
            static const DWORD kBlocks[] = {2048, 2352, 2336, 2048, 2324};
            int nKind = (int)GetRecordDword(record, kImageKind);
            int nMode = nKind == 0 ? 1 : (nKind == 1 ? -1 : 2);
            // The block size follows the kind, and an unknown kind counts with 2048. An image of
            // kind 3 with 5000 bytes takes (5000 + 2047) / 2048 = 3 sectors.
            DWORD dwBlock = nKind >= 0 && nKind < 5 ? kBlocks[nKind] : 2048;
            DWORD dwBytes = GetRecordDword(record, kImageBytes);
            fill(t, nMode, (int)GetRecordDword(header, kTrackPregap), (int)((dwBytes + dwBlock - 1) / dwBlock), header);
            projected.dwLastTrack = (DWORD)(++t);
            break;
        }
        case DMNODE_VIDEO: {
            BYTE record[OV_VIDEO_ELEMENT_SIZE] = {};
            VideoGetElement(pNode->pRecord, record);
            DWORD dwBytes = GetRecordDword(record, OV_AUDIO_BYTES);
            if (VideoGetVCDMode()) {
                // The first video on an empty table also gets a leading track of 300 sectors in
                // record 0. The video itself goes to record 1, so one video makes 2 tracks.
                if (t == 0) {
                    fill(0, 2, 150, 300, NULL);
                    t = 1;
                }
                fill(t, 2, 150, (int)((dwBytes + 2323) / 2324), NULL);
                projected.dwLastTrack = (DWORD)(++t);
            } else {
                // In this mode the videos share one track: each element writes record 0 again with
                // the sectors of the whole image, and t does not move.
                fill(0, 2, 150, app.m_nImageSectors + 300, NULL);
                projected.dwLastTrack = (DWORD)(t + 1);
            }
            break;
        }
        default:
            break;
        }
    }
    // If t did not move, the disc keeps its state; otherwise it is shown as open.
    projected.dwDiscState = t == nStartTrack ? disc.dwDiscState : (DWORD)OV_DISC_OPEN;
    app.m_nTrackInfoCount = std::min(t, kTrackRecordCount);
}

int CPlenarDoc::UpdateDiscUsage()
{
    // Without a frame there is nothing to show the usage, and 0 tells the caller so.
    if (!m_pHost->HasFrame())
        return 0;
    m_pHost->UpdateDiscUsage(m_pState->m_nLayoutSectors, m_pState->m_nCapacitySectors);
    return 1;
}

CString CPlenarDoc::FormatLayoutDump() const
{
    static const char* const kNames[] = {"DMNODE_DISCHDR", "DMNODE_SESSIONHDR", "DMNODE_TRACKHDR",
                                         "DMNODE_ISO9660HDR", "DMNODE_ISO9660"};
    CString strDump, strLine;
    int i = 0;
    for (OvDmNode* pNode = DiscMgrGetFirstNode(m_hLayout); pNode != NULL; pNode = pNode->pNext, ++i) {
        // The type is the index into kNames, so the table has to keep the order of the node types
        // 0 to 4. Other types are printed by number.
        if (pNode->nType >= 0 && pNode->nType <= 4) {
            strLine.Format("i=%-2d %s\n", i, kNames[pNode->nType]);
        } else if (pNode->nType == DMNODE_AUDIO || pNode->nType == DMNODE_TRACKIMG) {
            // One buffer serves both kinds, so it must be no smaller than a track-image record.
            BYTE record[OV_AUDIO_ELEMENT_SIZE] = {};
            BOOL bAudio = pNode->nType == DMNODE_AUDIO;
            if (bAudio)
                AudioGetElement(pNode->pRecord, record);
            else
                TrackImgGetElement(pNode->pRecord, record);
            const char* pszName = (const char*)record + (bAudio ? OV_AUDIO_NAME : kImageName);
            strLine.Format(bAudio ? "i=%-2d DMNODE_AUDIO <%s>\n" : "i=%-2d DMNODE_TRACKIMG <%s>\n", i, pszName);
        } else {
            strLine.Format("i=%-2d DMNODE_%d\n", i, pNode->nType);
        }
        strDump += strLine;
    }
    return strDump;
}

namespace {

// Bytes per sector of a track form (1 audio, 17 mode 1, 35 mode 2), as the engine reads it.
DWORD FormSize(int nForm)
{
    // If the engine gives no usable size, 2048 is taken, so the sizes computed from this never
    // become zero or negative.
    int nSize = CdrGetFormSize(0, 0, nForm);
    return nSize > 0 ? (DWORD)nSize : 2048;
}

// Track records of the inserted disc: one per track up to its last track number.
int DiscTrackCount(const CLayoutAppState& app)
{
    // Limited to the table's size, as the callers use each number below the count as an index into
    // m_savedTrackInfo.
    return std::min(std::max(0, (int)app.m_discInfo.dwLastTrack), kTrackRecordCount);
}

// Track images made of the disc's tracks: their kinds (mode 1 user data, audio, mode 2 sectors
// whole), and a copy that failed.
const int kImageData = 0;
const int kImageAudio = 1;
const int kImageMode2 = 2;
// Negative, unlike the kinds, so that callers can test the result with < 0.
const int kCopyFailed = -2;
// Raw sectors, and the mode 2 bytes behind the sync and header.
const int kRawSectorBytes = 2352;
const int kDataSectorBytes = 2048;
// 16 + 2336 = 2352: what follows the 16 bytes reaches exactly to the end of the raw sector.
const size_t kMode2Offset = 16;
const size_t kMode2SectorBytes = 2336;

int TrackField(const _tagCdrTrackInfo& record, size_t nOffset)
{
    return (int)GetRecordDword(reinterpret_cast<const BYTE*>(&record), nOffset);
}

} // namespace

int CPlenarDoc::AddDiscAudioTracks()
{
    CLayoutAppState& app = *m_pState;
    CTreeData* pAudio = FindNode(m_nAudioNodeId);
    if (pAudio == NULL)
        return 0;
    // The node is filled anew from the disc, so the old entries and the count go first; a second
    // call would otherwise list the tracks twice.
    DeleteNodeEntries(pAudio);
    app.m_nDiscTrackCount = 0;
    const int nCount = DiscTrackCount(app);
    for (int t = 0; t < nCount; ++t) {
        const _tagCdrTrackInfo& record = app.m_savedTrackInfo[t];
        // Set before the audio test, so a disc with nothing but data tracks counts as having
        // tracks too.
        app.m_bDiscTracksPresent = TRUE;
        if (TrackField(record, 4) != -1)
            continue;
        char szName[32];
        sprintf(szName, "<Track:%02d>", TrackField(record, 36));
        WIN32_FIND_DATAA fd;
        memset(&fd, 0, sizeof(fd));
        fd.dwFileAttributes = FILE_ATTRIBUTE_READONLY;
        lstrcpynA(fd.cFileName, szName, MAX_PATH);
        // Widened before multiplying, since a product above 32 bits would be cut; the two halves
        // then go into the find data. 300 sectors of 2352 bytes give 705,600.
        ULONGLONG nSize = (ULONGLONG)(DWORD)TrackField(record, 48) * FormSize(1);
        fd.nFileSizeHigh = (DWORD)(nSize >> 32);
        fd.nFileSizeLow = (DWORD)nSize;
        // No file stands behind the entry: the track's name serves as the source path, and the
        // track's start address is passed as the disc sector.
        CListData* pEntry = AddEntry(pAudio->m_nId, pAudio->m_nEntryCount, &fd, kEntryAudio, szName,
                                     (DWORD)TrackField(record, 44), NULL);
        if (pEntry == NULL)
            break;
        PutEntryIntoNode(pAudio, pEntry, 0, TRUE);
        ++pAudio->m_nEntryCount;
        m_bAudioAdded = 1;
        SendHint(kHintEntryAdded, pEntry);
        SendHintValue(kHintSelectNode, pAudio->m_nId);
        // Only audio tracks that got an entry are counted. GetTrackTexts and MoveTrackElement
        // subtract this number to get from list positions to elements.
        ++app.m_nDiscTrackCount;
    }
    return 0;
}

int CPlenarDoc::CopyDiscTrack(const _tagCdrTrackInfo& record, CString& strPath)
{
    const int nMode = TrackField(record, 4);
    // Audio goes raw, a first-mode data track as its user data, a second-mode track whole: the
    // 2336 bytes behind each sector's header (sub-header, user data, EDC and parity of either
    // form), which the engine writes back behind headers of the new addresses.
    if (nMode != -1 && nMode != 1 && nMode != 2)
        return kCopyFailed;
    char szTemp[MAX_PATH] = {0};
    if (!GetTempPathA(MAX_PATH, szTemp))
        return kCopyFailed;
    CString strFolder = CString(szTemp) + "~PLENAR";
    // The result is not looked at because the folder may exist already; if it could not be made,
    // CreateFileA fails next.
    CreateDirectoryA(strFolder, NULL);
    strPath.Format("%s\\DiscTrack%02d.%s", (LPCSTR)strFolder, TrackField(record, 36), nMode == -1 ? "bin" : "iso");
    HANDLE hFile = CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return kCopyFailed;
    // Track addresses run 150 ahead of the sector numbers for reading: address 150 is sector 0. An
    // address below 150 turns negative and fails the copy further down.
    const int nFirst = TrackField(record, 44) - 150;
    const int nLength = TrackField(record, 48);
    const int kChunk = 32;
    // A second-mode track is read raw as well and shortened after reading, so the buffer has to
    // hold full raw sectors.
    const int nReadSize = nMode == 1 ? kDataSectorBytes : kRawSectorBytes;
    std::vector<BYTE> buffer((size_t)kChunk * nReadSize);
    int nResult = kCopyFailed;
    if (nFirst >= 0 && nLength > 0)
        nResult = nMode == -1 ? kImageAudio : nMode == 1 ? kImageData : kImageMode2;
    for (int nDone = 0; nResult != kCopyFailed && nDone < nLength; nDone += kChunk) {
        // The last read takes just what is left: 70 sectors go as 32, 32 and 6.
        const int nCount = std::min(kChunk, nLength - nDone);
        if (!CdrRead(m_pState->m_nRecorder, buffer.data(), nFirst + nDone, nCount, 0, nReadSize)) {
            nResult = kCopyFailed;
            break;
        }
        DWORD dwBytes = (DWORD)nCount * nReadSize;
        if (nMode == 2) {
            // Closes the gaps in place: sector 1 moves from 2352 + 16 = 2368 to 2336. Each target
            // lies below its source, so going forward overwrites no sector still to be moved, but
            // source and target overlap, which needs memmove.
            for (int i = 0; i < nCount; ++i)
                memmove(buffer.data() + (size_t)i * kMode2SectorBytes,
                        buffer.data() + (size_t)i * kRawSectorBytes + kMode2Offset, kMode2SectorBytes);
            dwBytes = (DWORD)nCount * kMode2SectorBytes;
        }
        DWORD dwWritten = 0;
        // A short write, as on a full disk, counts as a failure too, and the loop condition then
        // ends the copy.
        if (!WriteFile(hFile, buffer.data(), dwBytes, &dwWritten, NULL) || dwWritten != dwBytes)
            nResult = kCopyFailed;
    }
    // Closed before the deletion, because the file was opened without sharing. A partly written
    // copy is not left behind.
    CloseHandle(hFile);
    if (nResult < 0)
        DeleteFileA(strPath);
    return nResult;
}

void CPlenarDoc::OnDiscTracksToImages()
{
    CLayoutAppState& app = *m_pState;
    // Set to 0 while the new layout is made; the count of the inserted disc is put in once the
    // image node is there.
    app.m_nDiscTrackCount = 0;
    app.SetProjectType(kProjectTrackImage);
    OnNewDocument();
    ChangeProjectType(kProjectTrackImage);
    if (m_pHost->HasFrame())
        m_pHost->OnProjectTypeChanged(kProjectTrackImage);
    CTreeData* pImages = FindNode(m_nImageNodeId);
    if (pImages == NULL)
        return;
    const int nCount = DiscTrackCount(app);
    app.m_nDiscTrackCount = nCount;
    int nLeftOut = 0;
    m_pHost->ShowBusy(kTxtBusyInserting);
    for (int t = 0; t < nCount; ++t) {
        const _tagCdrTrackInfo& record = app.m_savedTrackInfo[t];
        app.m_bDiscTracksPresent = TRUE;
        // The track is read into the working folder: the new disc is written from that copy,
        // which takes its room there like any track image.
        CString strCopy;
        const int nFormat = CopyDiscTrack(record, strCopy);
        // An unreadable track is left out and the rest go on; one message after the loop covers
        // all of them.
        if (nFormat < 0) {
            ++nLeftOut;
            continue;
        }
        // Handed to the host right after the copy succeeded, so the file is on its list even if
        // the entry cannot be made.
        m_pHost->AddTempFile(strCopy);
        int nMode = TrackField(record, 4);
        // Sector forms of CdrGetFormSize: audio, first mode, second mode.
        int nForm = nMode == -1 ? 1 : nMode == 1 ? 17 : 35;
        char szName[32];
        sprintf(szName, "<Track:%02d>", TrackField(record, 36));
        m_pHost->SetBusyName(szName);
        WIN32_FIND_DATAA fd;
        memset(&fd, 0, sizeof(fd));
        fd.dwFileAttributes = FILE_ATTRIBUTE_READONLY;
        lstrcpynA(fd.cFileName, szName, MAX_PATH);
        ULONGLONG nSize = (ULONGLONG)(DWORD)TrackField(record, 48) * FormSize(nForm);
        fd.nFileSizeHigh = (DWORD)(nSize >> 32);
        fd.nFileSizeLow = (DWORD)nSize;
        // The copy is both source and local path, while the entry is named after the track, such
        // as "<Track:03>".
        CListData* pEntry = AddEntry(pImages->m_nId, pImages->m_nEntryCount, &fd, kEntryTrackImage, strCopy, 0, strCopy);
        if (pEntry == NULL)
            break;
        // Kept in the entry as well as in the element that AddTrackElement makes below.
        pEntry->m_nImageFormat = nFormat;
        PutEntryIntoNode(pImages, pEntry, 0, TRUE);
        ++pImages->m_nEntryCount;
        m_bImageAdded = 1;
        // Called after the entry is in its node. The kind passed is that of the copy, and
        // AddTrackElement reads the byte count from the finished file.
        AddTrackElement(DMNODE_TRACKIMG, pEntry->m_nIndex, strCopy, nFormat);
        SendHint(kHintEntryAdded, pEntry);
        SendHintValue(kHintSelectNode, m_nAudioNodeId);
    }
    // Reached after a break too, so the busy display is closed even when an entry could not be
    // added.
    m_pHost->CloseBusy();
    DiscMgrSetAppendMode(1);
    UpdateTrackInfo();
    UpdateDiscUsage();
    if (nLeftOut > 0)
        m_pHost->ShowMessage(kTxtDiscTrackUnreadable, MB_ICONEXCLAMATION);
}
