// The options sheet's accepted values reach the engine: its switches, the disc header of the
// layout and the default one, and the default track headers of data, audio and track-image
// tracks, the data track of the layout taking the data defaults too.
#include "PlenarApp.h"

#include "MainFrame.h"
#include "OptionsData.h"
#include "OvLayout.h"
#include "PlenarDoc.h"
#include "OvRecordField.h"

namespace
{
// Byte offsets in a track header. The control field is one byte of flag bits; the others are
// written as DWORDs.
const size_t kTrackControl = 8;
const size_t kTrackSectorKind = 16;
const size_t kTrackPause2 = 24;
const size_t kTrackPause1 = 28;

DWORD Sectors(const CLayoutMsf& msf)
{
    // 75 frames make a second and 4500 a minute, so 0:02:00 gives 150 sectors and 1:00:10 gives
    // 4510.
    return (DWORD)msf.nMinutes * 4500 + (DWORD)msf.nSeconds * 75 + msf.nFrames;
}

void SetBit(BYTE& byte, BYTE bit, int nOn)
{
    // Any nonzero nOn sets the bit; the other bits of the byte stay as they were.
    byte = (BYTE)(nOn ? (byte | bit) : (byte & ~bit));
}

// Data track: copy permission, pause, mode 2 sector kind; ISO header: option, depth, mode.
void ChangeDataTrack(const COptionsData& data, BYTE* pTrack)
{
    SetBit(pTrack[kTrackControl], 2, data.nDataCopyPermit);
    PutRecordDword(pTrack, kTrackPause1, Sectors(data.dataPause));
    // ChangeIsoHeader picks between the same two values by the same option. Both must change
    // together, or the track and its ISO header would disagree.
    PutRecordDword(pTrack, kTrackSectorKind, data.nMode2 ? 35 : 17);
}

void ChangeIsoHeader(const COptionsData& data, BYTE* pIso)
{
    PutRecordDword(pIso, 2412, (DWORD)data.nIsoOption);
    pIso[2408] = (BYTE)data.nMaxDepth;
    PutRecordDword(pIso, 2400, (DWORD)data.nMode2);
    PutRecordDword(pIso, 2432, data.nMode2 ? 2 : 1);
    PutRecordDword(pIso, 2428, data.nMode2 ? 35 : 17);
}

void ChangeDiscHeader(const COptionsData& data, BYTE* pHeader)
{
    // The option counts from 1 and the header from 0: 3 is stored as 2, while 0 and 1 both give 0.
    const DWORD dwFormat = data.nDiscHeader > 0 ? (DWORD)(data.nDiscHeader - 1) : 0;
    // A nonzero write mode forces 1 here and in the field at 8, whatever the two close options
    // say.
    PutRecordDword(pHeader, 0, data.nWriteMode != 0 ? 1 : (DWORD)data.nSessionClose);
    PutRecordDword(pHeader, 4, dwFormat);
    PutRecordDword(pHeader, 8, data.nWriteMode != 0 ? 1 : (DWORD)data.nDiscClose);
}
}

void CPlenarApp::ApplyAcceptedOptions(const COptionsData& data)
{
    m_state.m_nMultiSession1 = data.nSessionClose;
    m_state.m_nMultiSession2 = data.nDiscClose;
    m_state.m_nDiscTypeOption = data.nDiscHeader;
    Iso9660SetonTheFly(data.nOnTheFly);
    // The switch is the inverse of the option: option 0 turns it on, any other value turns it off.
    IsoSetSpecial(4, data.nIsoOption == 0 ? 1 : 0);

    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    CPlenarDoc* pDoc = pFrame != NULL ? pFrame->GetLayoutDocument() : NULL;
    OvDiscLayout hLayout = pDoc != NULL ? pDoc->GetLayout() : NULL;
    BYTE header[OV_DISC_HEADER_SIZE];
    // Each header is read, changed in place and written back, so fields the sheet does not cover
    // keep their values. Without a layout only the defaults are updated.
    if (hLayout != NULL && DiscMgrGetDiscHeader(hLayout, header)) {
        ChangeDiscHeader(data, header);
        DiscMgrSetDiscHeader(hLayout, header);
    }
    if (DiscMgrGetDefaultDiscHdr(header)) {
        ChangeDiscHeader(data, header);
        DiscMgrSetDefaultDiscHdr(header);
    }

    BYTE iso[OV_ISO_HEADER_SIZE];
    BYTE track[OV_TRACK_HEADER_SIZE];
    // Both defaults must be readable before either is changed, which keeps the ISO header and
    // track header in step.
    if (Iso9660GetDefaultHeader(iso) && Iso9660GetDefaultTrackHdr(track)) {
        ChangeIsoHeader(data, iso);
        ChangeDataTrack(data, track);
        Iso9660SetDefaultHeader(iso);
        Iso9660SetDefaultTrackHdr(track);
    }
    IsoSetExtention(2, data.nMode2 ? 1 : 0);
    IsoSetSpecial(2, data.nMode2 ? 1 : 0);
    // Only the first ISO 9660 node takes the new values; -1 means the layout has none.
    int nData = hLayout != NULL ? DiscMgrGetNthFirst(hLayout, DMNODE_ISO9660) : -1;
    OvElement pElement = nData != -1 ? DiscMgrGetNthElement(hLayout, nData) : NULL;
    // A non-null element implies a layout and therefore a document, so pDoc needs no test of its
    // own below.
    if (pElement != NULL && DiscMgrGetElementTrackHdr(pElement, track) && Iso9660GetHeader(pElement, iso)) {
        ChangeDataTrack(data, track);
        DiscMgrSetElementTrackHdr(pElement, track);
        ChangeIsoHeader(data, iso);
        // Written only for the layout's own node; the default header above keeps its value at this
        // offset.
        PutRecordDword(iso, 2424, data.nMode2 ? 2 : 1);
        Iso9660SetHeader(pElement, iso);
        pDoc->UpdateTrackInfo();
        pDoc->UpdateDiscUsage();
    }

    // The track buffer is reused and now holds the audio defaults; if they cannot be read, this
    // step is skipped.
    if (AudioGetDefaultTrackHdr(track)) {
        SetBit(track[kTrackControl], 2, data.nAudioCopyPermit);
        SetBit(track[kTrackControl], 1, data.nPreEmphasis);
        PutRecordDword(track, kTrackPause2, Sectors(data.audioPause2));
        PutRecordDword(track, kTrackPause1, Sectors(data.audioPause1));
        AudioSetDefaultTrackHdr(track);
    }

    BYTE element[OV_TRACKIMG_DEFAULT_SIZE];
    if (TrackImgGetDefaultTrackHdr(track) && TrackImgGetDefaultElement(element)) {
        PutRecordDword(element, 0, (DWORD)data.nImageKind);
        static const BYTE kBits[4] = {8, 4, 2, 1};
        // Flag 0 controls bit 8 and flag 3 controls bit 1. Flags 1, 0, 0, 1 therefore set 8 and 1,
        // clear 4 and 2, and leave the upper four bits alone.
        for (int i = 0; i < 4; ++i)
            SetBit(track[kTrackControl], kBits[i], data.imageFlags[i]);
        PutRecordDword(track, kTrackPause2, Sectors(data.imagePause2));
        PutRecordDword(track, kTrackPause1, Sectors(data.imagePause1));
        TrackImgSetDefaultTrackHdr(track);
        TrackImgSetDefaultElement(element);
    }
}
