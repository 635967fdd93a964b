/*
 * Shows one layout entry in a property sheet: a general page for each entry, and further pages
 * chosen by its kind. The pages share the entry pointer given to the sheet and fill their controls
 * when they are first shown. The audio page plays a disc track in the drive and a local PCM file
 * through MCI, while the preview page plays a video in an MCIWnd child. On both, Play starts a
 * timer that moves the slider and sets itself again until the end or a stop. Leaving a page pauses
 * it, and destroying it releases the device or movie window.
 */
#include "FileInfoSt.h"

#include <mmsystem.h>
#include <vfw.h>

#include "ListData.h"
#include "OvTools.h"

namespace
{
// Texts of the resource library.
const UINT kTxtCaption = 164;
const UINT kTxtFolder = 207;
const UINT kTxtLayoutFolder = 208;
const UINT kTxtFile = 209;
const UINT kTxtAudioTrack = 210;
const UINT kTxtTrackImage = 211;
const UINT kTxtMinutes = 212;
const UINT kTxtSeconds = 213;
// The texts behind this one name the channels: 769 for one channel, 770 for any other number.
const UINT kTxtBits = 768;
const UINT kTxtOtherFormat = 771;
const UINT kTxtPictureSize = 4114;
const UINT kTxtFrameRate = 4115;
const UINT kTxtBitRate = 4116;
const UINT kTxtClock = 4117;

// Templates and controls.
const UINT kTemplateGeneral = 132;
const UINT kTemplateAudio = 133;
const UINT kTemplateTrackImage = 278;
const UINT kTemplateVideo = 452;
const UINT kTemplatePreview = 473;
const int kCtlLocation = 1179;
const int kCtlName = 1194;
const int kCtlShortName = 1176;
const int kCtlCreated = 1188;
const int kCtlCreatedLabel = 1250;
const int kCtlType = 1180;
const int kCtlSize = 1181;
const int kCtlModified = 1187;
const int kCtlModifiedLabel = 1189;
const int kCtlAccessed = 1190;
const int kCtlAccessedLabel = 1186;
const int kCtlArchive = 1184;
const int kCtlReadOnly = 1182;
const int kCtlHidden = 1183;
const int kCtlSystem = 1185;
const int kCtlFormat = 1020;
const int kCtlLength = 1197;
const int kCtlSlider = 1368;
const int kCtlPlay = 1021;
const int kCtlStop = 1023;
const int kCtlVideoLength = 1299;
const int kCtlPicture = 1300;
const int kCtlPreviewArea = 1369;
const UINT_PTR kAudioTimer = 7;
const UINT_PTR kVideoTimer = 8;
// 44100 samples of 2 channels with 2 bytes each make 176400 bytes a second.
const double kCdBytesPerSecond = 176400.0;
// Only used to estimate a video's length from its file size: 17,430,000 bytes count as 100 s.
const double kVideoBytesPerSecond = 174300.0;
// A second of 75 sectors at 2352 bytes is again 176400 bytes, so lengths by bytes and by sectors
// agree.
const ULONGLONG kCdSectorBytes = 2352;
const DWORD kSectorsPerSecond = 75;
// Disc addresses count from the lead-in's end.
const DWORD kAddressOffset = 150;
const int kPositionReplySize = 16;
// Compared with byte 1 of the subchannel reply, the audio status, to tell a paused track from one
// that has to be started.
const BYTE kAudioPaused = 0x12;
const int kDiscStatusNotPlayable = 3;
// Play and Stop pictures, 18 pixels wide, light grey transparent: as they are and greyed.
const UINT kBitmapButtons = 477;
const UINT kBitmapButtonsGreyed = 476;
const int kButtonImageWidth = 18;
const COLORREF kButtonMask = RGB(192, 192, 192);

CString LoadText(UINT nId)
{
    // A missing text leaves the string empty.
    CString strText;
    strText.LoadString(nId);
    return strText;
}

// Converts to local time and then to the user's long date and time formats. A time that cannot be
// converted gives an empty text.
CString FileTimeText(const FILETIME& ft)
{
    FILETIME local;
    SYSTEMTIME st;
    if (!::FileTimeToLocalFileTime(&ft, &local) || !::FileTimeToSystemTime(&local, &st))
        return CString();
    char szDate[64] = {0};
    char szTime[64] = {0};
    ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &st, NULL, szDate, sizeof(szDate));
    ::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, NULL, szTime, sizeof(szTime));
    CString strText;
    strText.Format(_T("%s %s"), szDate, szTime);
    return strText;
}

CString PlayingTime(double dSeconds)
{
    return FormatPlayingTime(dSeconds, LoadText(kTxtMinutes), LoadText(kTxtSeconds));
}

void LoadButtonImages(CImageList& images, CImageList& greyed)
{
    // The handle test makes a second call harmless: a list that exists is kept and not created
    // again.
    if (images.GetSafeHandle() == NULL && images.Create(kBitmapButtons, kButtonImageWidth, 0, kButtonMask))
        images.SetBkColor(::GetSysColor(COLOR_WINDOW));
    if (greyed.GetSafeHandle() == NULL && greyed.Create(kBitmapButtonsGreyed, kButtonImageWidth, 0, kButtonMask))
        greyed.SetBkColor(::GetSysColor(COLOR_WINDOW));
}

// A Play or Stop button: a push button's face with its picture, greyed while disabled.
void DrawPictureButton(LPDRAWITEMSTRUCT pDraw, CImageList& images, CImageList& greyed, int nImage)
{
    // Draws in layers: the button face, the picture in its middle, and the focus frame on top. If
    // the picture list could not be loaded, the bare button remains.
    CRect rect = pDraw->rcItem;
    const BOOL bPushed = (pDraw->itemState & ODS_SELECTED) != 0;
    ::DrawFrameControl(pDraw->hDC, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (bPushed ? DFCS_PUSHED : 0));
    CImageList& list = (pDraw->itemState & ODS_DISABLED) ? greyed : images;
    if (list.GetSafeHandle() != NULL) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(list.GetSafeHandle(), &cx, &cy);
        // Centred, so an 18-pixel picture in a button 40 pixels wide starts 11 pixels in. A pushed
        // button shifts it by one pixel, following the face.
        CPoint place(rect.left + (rect.Width() - cx) / 2, rect.top + (rect.Height() - cy) / 2);
        if (bPushed)
            place.Offset(1, 1);
        list.Draw(CDC::FromHandle(pDraw->hDC), nImage, place, ILD_TRANSPARENT);
    }
    if (pDraw->itemState & ODS_FOCUS) {
        rect.DeflateRect(3, 3);
        ::DrawFocusRect(pDraw->hDC, &rect);
    }
}
}

// General page

CFileInfoPg1::CFileInfoPg1() : CPropertyPage(kTemplateGeneral), m_pEntry(NULL)
{
    // Without this flag the page does not ask for the Help button; the other pages and the sheet
    // do the same.
    m_psp.dwFlags &= ~PSP_HASHELP;
}

// Fills the page by the entry's origin: a file with a source path, an entry already on the disc (a
// sector but no source path), or one that exists only in the layout. The last two take their name
// from the entry.
BOOL CFileInfoPg1::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_pEntry == NULL)
        return TRUE;
    CListData& e = *m_pEntry;
    BOOL bFromDisc = e.m_dwDiscSector != 0 && e.m_szSourcePath[0] == 0;
    CString strLocation;
    CString strName;
    if (e.m_szSourcePath[0] != 0) {
        CString strSource = e.m_szSourcePath;
        // The location keeps its final backslash: "C:\Data\a.txt" splits into "C:\Data\" and
        // "a.txt". A path without a backslash is shown as a name with an empty location.
        int nSlash = strSource.ReverseFind(_T('\\'));
        strLocation = nSlash >= 0 ? strSource.Left(nSlash + 1) : CString();
        strName = nSlash >= 0 ? strSource.Mid(nSlash + 1) : strSource;
    } else if (bFromDisc) {
        strLocation = e.m_nKind == kEntryAudio ? CString(_T("< Disc >")) : _T("Disc:") + m_strLocation;
        strName = e.m_szName;
        // Written to the entry itself, not to a copy, and before the attributes are read below, so
        // the read-only box is ticked for entries of the disc.
        e.m_findData.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    } else {
        strLocation = m_strLocation;
        strName = e.m_szName;
    }
    SetDlgItemText(kCtlLocation, strLocation);
    SetDlgItemText(kCtlName, strName);
    SetDlgItemText(kCtlShortName, e.m_findData.cAlternateFileName);
    SetDlgItemText(kCtlCreated, FileTimeText(e.m_findData.ftCreationTime));
    DWORD dwAttributes = e.m_findData.dwFileAttributes;
    if (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // A folder without a source path was made in the layout and gets its own type text.
        // Folders show no size and no modified or accessed time.
        SetDlgItemText(kCtlType, LoadText(e.m_szSourcePath[0] == 0 ? kTxtLayoutFolder : kTxtFolder));
        SetDlgItemText(kCtlSize, _T("---"));
        GetDlgItem(kCtlModifiedLabel)->EnableWindow(FALSE);
        GetDlgItem(kCtlAccessedLabel)->EnableWindow(FALSE);
        GetDlgItem(kCtlAccessed)->ShowWindow(SW_HIDE);
        GetDlgItem(kCtlModified)->ShowWindow(SW_HIDE);
    } else {
        // Indexed by the entry's kind, after a range check. A 0 means there is no type text, and
        // the control keeps what the template gives it.
        static const UINT kTypes[] = {0, kTxtFile, kTxtAudioTrack, kTxtTrackImage, 0};
        UINT nType = e.m_nKind >= 0 && e.m_nKind <= kEntryVideo ? kTypes[e.m_nKind] : 0;
        if (nType != 0)
            SetDlgItemText(kCtlType, LoadText(nType));
        char szDigits[32];
        char szSize[48];
        // Converted as a 64-bit number, so sizes above 4 GB keep all their digits.
        _ui64toa(e.GetSize(), szDigits, 10);
        CString strSize = CListData::FormatWithCommas(szDigits, szSize);
        SetDlgItemText(kCtlSize, strSize + _T(" bytes"));
        SetDlgItemText(kCtlModified, FileTimeText(e.m_findData.ftLastWriteTime));
        SetDlgItemText(kCtlAccessed, FileTimeText(e.m_findData.ftLastAccessTime));
    }
    // An audio track read from the disc has no file times, so their labels are greyed and the
    // values hidden.
    if (bFromDisc && e.m_nKind == kEntryAudio) {
        GetDlgItem(kCtlCreatedLabel)->EnableWindow(FALSE);
        GetDlgItem(kCtlModifiedLabel)->EnableWindow(FALSE);
        GetDlgItem(kCtlAccessedLabel)->EnableWindow(FALSE);
        GetDlgItem(kCtlCreated)->ShowWindow(SW_HIDE);
        GetDlgItem(kCtlAccessed)->ShowWindow(SW_HIDE);
        GetDlgItem(kCtlModified)->ShowWindow(SW_HIDE);
    }
    CheckDlgButton(kCtlArchive, (dwAttributes & FILE_ATTRIBUTE_ARCHIVE) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kCtlReadOnly, (dwAttributes & FILE_ATTRIBUTE_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kCtlHidden, (dwAttributes & FILE_ATTRIBUTE_HIDDEN) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kCtlSystem, (dwAttributes & FILE_ATTRIBUTE_SYSTEM) ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

// Audio page

BEGIN_MESSAGE_MAP(CFileInfoPg2, CPropertyPage)
    ON_BN_CLICKED(kCtlPlay, OnPlay)
    ON_BN_CLICKED(kCtlStop, OnStop)
    ON_WM_TIMER()
    ON_WM_HSCROLL()
    ON_WM_DESTROY()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CFileInfoPg2::CFileInfoPg2()
    : CPropertyPage(kTemplateAudio), m_pEntry(NULL), m_dwAudioBytes(0), m_bWave(FALSE), m_wave(), m_bDiscTrack(FALSE),
      m_nRecorder(OV_NO_RECORDER), m_nDiscStatus(0), m_nDeviceId(0), m_bPlaying(FALSE), m_bDragging(FALSE),
      m_bPlayable(FALSE), m_nLength(0), m_nPageSize(1)
{
    // The disc flag, recorder, wave facts and byte count start at neutral values here. They have
    // to be set before the page is first shown, because OnInitDialog decides from them how the
    // track can be played.
    m_psp.dwFlags &= ~PSP_HASHELP;
}

CFileInfoPg2::~CFileInfoPg2()
{
    // Does nothing when OnDestroy has already closed the device, since the device id is then 0.
    CloseDevice();
}

// Shows length and format, then decides whether and how the entry can play. The result is in
// m_bPlayable and, for a local file, in m_nDeviceId; the buttons and the slider follow from these.
BOOL CFileInfoPg2::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_slider.SubclassDlgItem(kCtlSlider, this);
    LoadButtonImages(m_buttonImages, m_greyedButtonImages);
    if (m_pEntry == NULL)
        return TRUE;
    const CWaveFacts& facts = m_wave;
    BOOL bWave = !m_bDiscTrack && m_bWave;
    // The converted size goes first and the entry's own size is the fallback. For example,
    // 35,280,000 bytes / 176400 = 200 s, shown as 3 min 20 s.
    double dBytes = m_dwAudioBytes != 0 ? (double)m_dwAudioBytes : (double)m_pEntry->GetSize();
    double dSeconds = dBytes / kCdBytesPerSecond;
    SetDlgItemText(kCtlLength, PlayingTime(dSeconds));
    CString strFormat;
    if (bWave && facts.nFormatTag == WAVE_FORMAT_PCM) {
        // The rate is split into thousands and a three-digit rest, so 22050 becomes "22.050kHz"
        // and not "22.50kHz".
        strFormat.Format(_T("PCM, %d.%03dkHz, %d%s, %s"), facts.nSampleRate / 1000, facts.nSampleRate % 1000,
                         facts.nBits, (LPCTSTR)LoadText(kTxtBits),
                         (LPCTSTR)LoadText(kTxtBits + (facts.nChannels == 1 ? 1 : 2)));
    } else {
        strFormat = LoadText(kTxtOtherFormat);
    }
    SetDlgItemText(kCtlFormat, strFormat);

    if (m_bDiscTrack) {
        // A track of the disc plays in the drive.
        m_bPlayable = m_nRecorder != OV_NO_RECORDER && CdrPlayAudioCap(m_nRecorder);
    } else if (bWave && facts.nFormatTag == WAVE_FORMAT_PCM) {
        // A local PCM file plays through the system's wave audio device.
        MCI_OPEN_PARMSA open = {};
        // Naming the device type makes MCI use the wave driver whatever the file's extension is.
        // If the open fails, the page still shows its facts but Play stays disabled.
        open.lpstrDeviceType = "waveaudio";
        open.lpstrElementName = m_pEntry->m_szSourcePath;
        if (::mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, (DWORD_PTR)&open) == 0) {
            m_nDeviceId = open.wDeviceID;
            m_bPlayable = TRUE;
        }
    }
    // This status overrules both cases above, so a local file cannot be played then either.
    if (m_nDiscStatus == kDiscStatusNotPlayable)
        m_bPlayable = FALSE;
    // The slider counts whole seconds, so the fraction is dropped. The 200 s of the example give a
    // range of 0 to 200 with pages and ticks of 30.
    m_nLength = (int)dSeconds;
    m_nPageSize = SliderPageSize(m_nLength);
    if (m_bPlayable) {
        if (m_nDeviceId != 0) {
            MCI_SET_PARMS set = {};
            // From here on the device reports and takes milliseconds, which is why OnTimer divides
            // by 1000 and OnHScroll multiplies by it.
            set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
            ::mciSendCommandA(m_nDeviceId, MCI_SET, MCI_SET_TIME_FORMAT, (DWORD_PTR)&set);
        }
        m_slider.SetRange(0, m_nLength, TRUE);
        m_slider.SetLineSize(1);
        m_slider.SetPageSize(m_nPageSize);
        m_slider.SendMessage(TBM_SETTICFREQ, m_nPageSize, 0);
    }
    UpdateButtons();
    return TRUE;
}

// Derives all three controls from m_bPlayable and m_bPlaying, so it has to be called after either
// of them changes. Play and Stop are never enabled together.
void CFileInfoPg2::UpdateButtons()
{
    GetDlgItem(kCtlPlay)->EnableWindow(m_bPlayable && !m_bPlaying);
    GetDlgItem(kCtlStop)->EnableWindow(m_bPlayable && m_bPlaying);
    m_slider.EnableWindow(m_bPlayable);
}

void CFileInfoPg2::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Picture 0 of the list is Play, picture 1 is Stop.
    if (nIDCtl == kCtlPlay || nIDCtl == kCtlStop)
        DrawPictureButton(lpDrawItemStruct, m_buttonImages, m_greyedButtonImages, nIDCtl == kCtlPlay ? 0 : 1);
    else
        CPropertyPage::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

DWORD CFileInfoPg2::DiscTrackSectors() const
{
    // The 35,280,000 bytes of the example make 15000 sectors.
    return (DWORD)(m_pEntry->GetSize() / kCdSectorBytes);
}

// Asks the drive for its present position and returns it in seconds from the track's start, or -1
// when the drive does not answer.
int CFileInfoPg2::DiscTrackPosition() const
{
    BYTE reply[kPositionReplySize] = {0};
    if (!CdrReadSUBCHANNEL(m_nRecorder, 1, 1, reply, sizeof(reply), 0))
        return -1;
    // The absolute address stands in bytes 8 to 11, highest byte first.
    const DWORD dwAbsolute = (DWORD)reply[8] << 24 | (DWORD)reply[9] << 16 | (DWORD)reply[10] << 8 | reply[11];
    // Play starts at the track's sector less 150, so the 150 is added back. With a track sector of
    // 10150, play starts at 10000, and a reported address of 10750 gives 750 / 75 = 10 s.
    return (int)((dwAbsolute - m_pEntry->m_dwDiscSector + kAddressOffset) / kSectorsPerSecond);
}

// Moves by starting play at the new place and pausing at once. The drive stays paused there unless
// the page was playing, and OnPlay then finds the pause and goes on from this point.
void CFileInfoPg2::SeekDiscTrack(int nSecond)
{
    CdrStartStopUnit(m_nRecorder, 0, 1);
    // The reverse of DiscTrackPosition: second 10 of a track at sector 10150 gives 750 + 10150 -
    // 150 = 10750.
    CdrPlayAudio(m_nRecorder, (int)(nSecond * kSectorsPerSecond + m_pEntry->m_dwDiscSector - kAddressOffset),
                 (int)DiscTrackSectors());
    CdrPauseResume(m_nRecorder, 0);
    if (m_bPlaying)
        CdrPauseResume(m_nRecorder, 1);
}

void CFileInfoPg2::OnPlay()
{
    if (!m_bPlayable)
        return;
    if (m_bDiscTrack) {
        BYTE reply[kPositionReplySize] = {0};
        int nResult = 0;
        // A paused drive is resumed where it stands; in any other state the track is started from
        // its beginning.
        if (CdrReadSUBCHANNEL(m_nRecorder, 1, 1, reply, sizeof(reply), 0) && reply[1] == kAudioPaused)
            nResult = CdrPauseResume(m_nRecorder, 1);
        else
            nResult = CdrPlayAudio(m_nRecorder, (int)(m_pEntry->m_dwDiscSector - kAddressOffset),
                                   (int)DiscTrackSectors());
        // Only 1 counts as success. On any other result the page stays stopped, without a timer.
        if (nResult != 1)
            return;
    } else {
        if (m_nDeviceId == 0)
            return;
        // No start position is given, so the device plays from where it stands: after a pause, a
        // seek or a rewind.
        MCI_PLAY_PARMS play = {};
        play.dwCallback = (DWORD_PTR)m_hWnd;
        if (::mciSendCommandA(m_nDeviceId, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&play) != 0) {
            // A device that refuses to play is given up for good: it is closed, and Play and the
            // slider are disabled.
            CloseDevice();
            m_bPlayable = FALSE;
            UpdateButtons();
            return;
        }
    }
    m_bPlaying = TRUE;
    // The first tick comes quickly so the slider reacts at once; OnTimer then goes on at 500 ms.
    SetTimer(kAudioTimer, 100, NULL);
    UpdateButtons();
    // UpdateButtons has just disabled Play, which may have held the focus, so the keyboard is
    // moved to Stop.
    GetDlgItem(kCtlStop)->SetFocus();
}

// Only pauses, so that the next Play goes on from the same place; StopCompletely is the one that
// rewinds.
void CFileInfoPg2::OnStop()
{
    if (m_bDiscTrack && m_bPlaying)
        CdrPauseResume(m_nRecorder, 0);
    if (m_nDeviceId != 0)
        ::mciSendCommandA(m_nDeviceId, MCI_PAUSE, MCI_WAIT, 0);
    // Read before UpdateButtons disables Stop. The focus goes back to Play only if Stop had it, so
    // leaving the page or clicking elsewhere does not pull it over.
    BOOL bFocusPlay = m_bPlaying && GetFocus() == GetDlgItem(kCtlStop);
    m_bPlaying = FALSE;
    KillTimer(kAudioTimer);
    UpdateButtons();
    if (bFocusPlay && m_bPlayable)
        GetDlgItem(kCtlPlay)->SetFocus();
}

// Ends the playback and returns the slider to 0. It is used when the end is reached, by playing or
// by the slider.
void CFileInfoPg2::StopCompletely()
{
    KillTimer(kAudioTimer);
    m_bPlaying = FALSE;
    if (m_bDiscTrack) {
        CdrStartStopUnit(m_nRecorder, 0, 1);
    } else if (m_nDeviceId != 0) {
        ::mciSendCommandA(m_nDeviceId, MCI_STOP, MCI_WAIT, 0);
        // Play gives no start position, so the file has to be rewound here for the next Play to
        // begin at its start.
        MCI_SEEK_PARMS seek = {};
        ::mciSendCommandA(m_nDeviceId, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT, (DWORD_PTR)&seek);
    }
    m_slider.SetPos(0);
    UpdateButtons();
}

void CFileInfoPg2::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kAudioTimer) {
        CPropertyPage::OnTimer(nIDEvent);
        return;
    }
    // The timer is stopped while the device is asked, so a slow drive cannot pile up ticks. It is
    // set again only if the end has not been reached.
    KillTimer(kAudioTimer);
    // While the user drags the thumb, the playing position must not pull it away.
    if (!m_bDragging) {
        if (m_bDiscTrack) {
            int nSecond = DiscTrackPosition();
            if (nSecond >= 0)
                m_slider.SetPos(nSecond);
        } else if (m_nDeviceId != 0) {
            MCI_STATUS_PARMS status = {};
            status.dwItem = MCI_STATUS_POSITION;
            if (::mciSendCommandA(m_nDeviceId, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, (DWORD_PTR)&status) == 0)
                m_slider.SetPos((int)(status.dwReturn / 1000));
        }
    }
    // The end is judged by the slider, in whole seconds, and works the same way for the drive and
    // the file.
    if (m_slider.GetPos() >= m_nLength) {
        StopCompletely();
        return;
    }
    SetTimer(kAudioTimer, 500, NULL);
}

// A drag is only noted while it lasts, and the seek follows when the thumb is released, which
// spares the drive a seek for each step. The end of the range stops and rewinds instead of
// seeking.
void CFileInfoPg2::OnHScroll(UINT nSBCode, UINT, CScrollBar*)
{
    if (nSBCode == TB_THUMBTRACK) {
        m_bDragging = TRUE;
        return;
    }
    if (nSBCode == TB_BOTTOM || m_slider.GetPos() >= m_nLength) {
        StopCompletely();
    } else if (nSBCode <= TB_ENDTRACK) {
        if (m_bDiscTrack) {
            SeekDiscTrack(m_slider.GetPos());
        } else if (m_nDeviceId != 0) {
            MCI_SEEK_PARMS seek = {};
            seek.dwTo = (DWORD)m_slider.GetPos() * 1000;
            ::mciSendCommandA(m_nDeviceId, MCI_SEEK, MCI_TO | MCI_WAIT, (DWORD_PTR)&seek);
            // The seek ends the running playback, so it is started again from the new position. A
            // paused file just stays there.
            if (m_bPlaying) {
                MCI_PLAY_PARMS play = {};
                play.dwCallback = (DWORD_PTR)m_hWnd;
                ::mciSendCommandA(m_nDeviceId, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&play);
            }
        }
    }
    m_bDragging = FALSE;
}

// Switching to another page or closing the sheet silences the track. The device stays open, so
// Play works again when the page comes back.
BOOL CFileInfoPg2::OnKillActive()
{
    OnStop();
    if (m_nDeviceId != 0)
        ::mciSendCommandA(m_nDeviceId, MCI_STOP, MCI_WAIT, 0);
    return CPropertyPage::OnKillActive();
}

// Clearing the id makes repeated calls harmless; a failed play, OnDestroy and the destructor all
// come here.
void CFileInfoPg2::CloseDevice()
{
    if (m_nDeviceId == 0)
        return;
    ::mciSendCommandA(m_nDeviceId, MCI_STOP, MCI_WAIT, 0);
    ::mciSendCommandA(m_nDeviceId, MCI_CLOSE, MCI_WAIT, 0);
    m_nDeviceId = 0;
}

void CFileInfoPg2::OnDestroy()
{
    // The timer goes first, so no tick can ask a device that is being closed. The drive is only
    // addressed if the page could have used it.
    KillTimer(kAudioTimer);
    CloseDevice();
    if (m_bDiscTrack && m_bPlayable)
        CdrStartStopUnit(m_nRecorder, 0, 1);
    CPropertyPage::OnDestroy();
}

// Track-image page

CFileInfoPg3::CFileInfoPg3() : CPropertyPage(kTemplateTrackImage), m_pEntry(NULL), m_nForm(0)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

BOOL CFileInfoPg3::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_pEntry == NULL)
        return TRUE;
    int nSectorSize = 0;
    CString strForm;
    // The form decides how many bytes of the image make up one sector. For an unknown form the
    // format stays empty and no length is shown.
    switch (m_nForm) {
    case -1:
        strForm = _T("Audio");
        nSectorSize = 2352;
        break;
    case 1:
        strForm = _T("CD-ROM mode1");
        nSectorSize = 2048;
        break;
    case 2:
        strForm = _T("CD-ROM mode2");
        nSectorSize = 2336;
        break;
    default:
        break;
    }
    SetDlgItemText(kCtlFormat, strForm);
    if (nSectorSize != 0) {
        // A partial sector at the end is not counted. In mode 1, 30,720,000 bytes / 2048 = 15000
        // sectors, shown as minutes, seconds and sectors: 03 : 20 : 00, followed by the 15000.
        int nSectors = (int)((DWORD)(m_pEntry->GetSize() & 0xFFFFFFFF) / (DWORD)nSectorSize);
        CString strLength;
        strLength.Format(_T("%02d : %02d : %02d %6d"), nSectors / 75 / 60, nSectors / 75 % 60, nSectors % 75,
                         nSectors);
        SetDlgItemText(kCtlLength, strLength);
    }
    return TRUE;
}

// Video stream page

CFileInfoPg4::CFileInfoPg4() : CPropertyPage(kTemplateVideo), m_pEntry(NULL)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

BOOL CFileInfoPg4::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_pEntry == NULL)
        return TRUE;
    // An estimate from the file size at a fixed rate, so it needs no readable header.
    SetDlgItemText(kCtlVideoLength, PlayingTime((double)m_pEntry->GetSize() / kVideoBytesPerSecond));
    CVideoFacts facts;
    // The facts are zeroed before reading, so a file that cannot be read shows 0 x 0 and unknown
    // values instead of stopping the page.
    BOOL bFacts = ReadVideoFacts(m_pEntry->m_szSourcePath, facts);
    LPCTSTR pszSystem = _T("-unknown-");
    // Only these two exact picture sizes name a system; any other size, even with a known frame
    // rate, is shown as unknown.
    if (bFacts && facts.nWidth == 352 && facts.nHeight == 240)
        pszSystem = _T("NTSC");
    else if (bFacts && facts.nWidth == 352 && facts.nHeight == 288)
        pszSystem = _T("PAL");
    LPCTSTR pszRate = facts.nRateCode == 1 ? _T("23.976") : facts.nRateCode == 3 ? _T("25.")
                      : facts.nRateCode == 4 ? _T("29.97") : _T("-unknown-");
    CString strLine;
    strLine.Format(_T("%s: %d x %d (%s)"), (LPCTSTR)LoadText(kTxtPictureSize), facts.nWidth, facts.nHeight, pszSystem);
    SetDlgItemText(kCtlPicture, strLine);
    strLine.Format(_T("%s: %sHz"), (LPCTSTR)LoadText(kTxtFrameRate), pszRate);
    // The four lines use consecutive control ids, 1300 to 1303, which the template has to keep in
    // this order.
    SetDlgItemText(kCtlPicture + 1, strLine);
    strLine.Format(_T("%s: %d"), (LPCTSTR)LoadText(kTxtBitRate), facts.nBitRate);
    SetDlgItemText(kCtlPicture + 2, strLine);
    strLine.Format(_T("%s: %s"), (LPCTSTR)LoadText(kTxtClock), facts.nClockCode == 1 ? _T("90kHz") : _T("-unknown-"));
    SetDlgItemText(kCtlPicture + 3, strLine);
    return TRUE;
}

// Video preview page

BEGIN_MESSAGE_MAP(CFileInfoPg5, CPropertyPage)
    ON_BN_CLICKED(kCtlPlay, OnPlay)
    ON_BN_CLICKED(kCtlStop, OnStop)
    ON_WM_TIMER()
    ON_WM_HSCROLL()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CFileInfoPg5::CFileInfoPg5()
    : CPropertyPage(kTemplatePreview), m_pEntry(NULL), m_hMovie(NULL), m_bPlaying(FALSE), m_bDragging(FALSE)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

// Opens the file in a hidden MCIWnd that is thrown away afterwards, to learn whether a driver can
// play it. The sheet asks this before adding the preview page, so an unplayable file gets no empty
// page.
BOOL CFileInfoPg5::CanPreview(LPCTSTR pszPath, CWnd* pParent)
{
    // The high word holds the version, and 0x010A stands for 1.10.
    if (HIWORD(::VideoForWindowsVersion()) < 0x010A)
        return FALSE;
    // A child window needs its parent: without one it is never made.
    HWND hParent = pParent != NULL ? pParent->GetSafeHwnd() : NULL;
    if (hParent == NULL)
        hParent = ::GetDesktopWindow();
    // Created without a file and without error dialogs, so a file that does not open shows only in
    // the result of MCIWndOpen, which is 0 for success.
    HWND hMovie = ::MCIWndCreateA(hParent, AfxGetInstanceHandle(), WS_CHILD | MCIWNDF_NOOPEN | MCIWNDF_NOERRORDLG,
                                  NULL);
    if (hMovie == NULL)
        return FALSE;
    BOOL bOpened = MCIWndOpen(hMovie, pszPath, 0) == 0;
    MCIWndDestroy(hMovie);
    return bOpened;
}

BOOL CFileInfoPg5::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_slider.SubclassDlgItem(kCtlSlider, this);
    LoadButtonImages(m_buttonImages, m_greyedButtonImages);
    CWnd* pArea = GetDlgItem(kCtlPreviewArea);
    // Here and when the movie window cannot be made, m_hMovie stays NULL. The handlers test for
    // that before they use the movie.
    if (m_pEntry == NULL || pArea == NULL)
        return TRUE;
    // Keeps the area from painting over the movie window inside it.
    pArea->ModifyStyle(0, WS_CLIPCHILDREN);
    m_hMovie = ::MCIWndCreateA(pArea->m_hWnd, AfxGetInstanceHandle(),
                               WS_CHILD | WS_VISIBLE | MCIWNDF_NOOPEN | MCIWNDF_NOERRORDLG | MCIWNDF_NOTIFYSIZE |
                                   MCIWNDF_NOMENU | MCIWNDF_NOPLAYBAR | MCIWNDF_NOAUTOSIZEWINDOW,
                               m_pEntry->m_szSourcePath);
    if (m_hMovie == NULL)
        return TRUE;
    // Smaller than the area: its own size, centred; else scaled down by the larger ratio.
    CRect rcArea;
    pArea->GetClientRect(&rcArea);
    RECT rcSource = {0, 0, 0, 0};
    MCIWndGetSource(m_hMovie, &rcSource);
    int cx = rcSource.right - rcSource.left;
    int cy = rcSource.bottom - rcSource.top;
    // Both sides are divided by the larger ratio, which keeps the proportions and makes both fit.
    // A 640 x 480 picture in an area of 320 x 160 has ratios 2 and 3, becomes 213 x 160, and
    // starts 53 pixels from the left.
    if (cx > 0 && cy > 0 && (cx > rcArea.Width() || cy > rcArea.Height())) {
        double dRatioX = (double)cx / rcArea.Width();
        double dRatioY = (double)cy / rcArea.Height();
        double dRatio = dRatioX > dRatioY ? dRatioX : dRatioY;
        cx = (int)(cx / dRatio);
        cy = (int)(cy / dRatio);
    }
    ::MoveWindow(m_hMovie, (rcArea.Width() - cx) / 2, (rcArea.Height() - cy) / 2, cx, cy, TRUE);
    // Has to come before the length is read: this length, the position in OnTimer and the seek in
    // OnHScroll all count on milliseconds.
    MCIWndSetTimeFormat(m_hMovie, "ms");
    int nLength = (int)(MCIWndGetLength(m_hMovie) / 1000);
    m_slider.SetRange(0, nLength, TRUE);
    m_slider.SetPageSize(SliderPageSize(nLength));
    // The preview starts by itself, which also sets the two buttons to their playing state.
    OnPlay();
    return TRUE;
}

void CFileInfoPg5::OnPlay()
{
    if (m_hMovie == NULL)
        return;
    m_bPlaying = TRUE;
    // As on the audio page, one quick tick first and then one each 500 ms from OnTimer.
    SetTimer(kVideoTimer, 100, NULL);
    MCIWndPlay(m_hMovie);
    GetDlgItem(kCtlPlay)->EnableWindow(FALSE);
    GetDlgItem(kCtlStop)->EnableWindow(TRUE);
}

void CFileInfoPg5::OnStop()
{
    // Pauses without rewinding, so Play goes on from the picture shown.
    if (m_hMovie != NULL)
        MCIWndPause(m_hMovie);
    m_bPlaying = FALSE;
    KillTimer(kVideoTimer);
    GetDlgItem(kCtlPlay)->EnableWindow(m_hMovie != NULL);
    GetDlgItem(kCtlStop)->EnableWindow(FALSE);
}

void CFileInfoPg5::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kVideoTimer) {
        CPropertyPage::OnTimer(nIDEvent);
        return;
    }
    // Stopped during the work and set again at the end, so ticks do not overlap. At the end of the
    // range OnStop is called instead and the timer stays off.
    KillTimer(kVideoTimer);
    if (!m_bDragging && m_hMovie != NULL)
        m_slider.SetPos((int)(MCIWndGetPosition(m_hMovie) / 1000));
    if (m_slider.GetPos() >= m_slider.GetRangeMax()) {
        OnStop();
        return;
    }
    SetTimer(kVideoTimer, 500, NULL);
}

// Unlike the audio page, this one seeks while the thumb is still moving, so the picture follows
// it. Playing is taken up again with the first message that is not a thumb move, if the page was
// playing.
void CFileInfoPg5::OnHScroll(UINT nSBCode, UINT, CScrollBar*)
{
    if (m_hMovie == NULL)
        return;
    if (nSBCode == TB_BOTTOM) {
        OnStop();
        return;
    }
    // Set during the drag so that OnTimer leaves the thumb alone, and cleared by any other scroll
    // code.
    m_bDragging = nSBCode == TB_THUMBTRACK;
    MCIWndSeek(m_hMovie, (LONG)m_slider.GetPos() * 1000);
    if (!m_bDragging && m_bPlaying)
        MCIWndPlay(m_hMovie);
}

BOOL CFileInfoPg5::OnKillActive()
{
    // Pauses the movie and its timer when the page is left; the movie window itself lives until
    // OnDestroy.
    OnStop();
    return CPropertyPage::OnKillActive();
}

void CFileInfoPg5::OnPaint()
{
    // Needed even though nothing is drawn with it: it marks the window as painted, otherwise
    // Windows would keep sending the message.
    CPaintDC dc(this);
    // A stopped picture is drawn again by seeking to where it stands.
    if (!m_bPlaying && m_hMovie != NULL)
        MCIWndSeek(m_hMovie, MCIWndGetPosition(m_hMovie));
}

void CFileInfoPg5::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl == kCtlPlay || nIDCtl == kCtlStop)
        DrawPictureButton(lpDrawItemStruct, m_buttonImages, m_greyedButtonImages, nIDCtl == kCtlPlay ? 0 : 1);
    else
        CPropertyPage::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CFileInfoPg5::OnDestroy()
{
    // The timer and the movie go before the page's window does. The cleared handle makes a late
    // call to a handler do nothing.
    KillTimer(kVideoTimer);
    if (m_hMovie != NULL) {
        MCIWndStop(m_hMovie);
        MCIWndDestroy(m_hMovie);
        m_hMovie = NULL;
    }
    CPropertyPage::OnDestroy();
}

// The sheet

CFileInfoSt::CFileInfoSt(CListData* pEntry, const CString& strLocation, CWnd* pParent)
    : CPropertySheet(kTxtCaption, pParent)
{
    m_psh.dwFlags &= ~PSH_HASHELP;
    // The pages only display, so the sheet has no Apply button.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The pages keep the pointer and not a copy, so the entry has to live at least as long as the
    // sheet is in use.
    m_page1.m_pEntry = m_page2.m_pEntry = m_page3.m_pEntry = m_page4.m_pEntry = m_page5.m_pEntry = pEntry;
    m_page1.m_strLocation = strLocation;
    AddPage(&m_page1);
    // The kind chooses the extra pages; an entry of any other kind, such as a plain file, shows
    // the general page alone.
    switch (pEntry->m_nKind) {
    case kEntryAudio:
        AddPage(&m_page2);
        break;
    case kEntryTrackImage:
        AddPage(&m_page3);
        break;
    case kEntryVideo:
        AddPage(&m_page4);
        // The file is opened for the test here, while the sheet is being built, because pages are
        // added before it is shown.
        if (CFileInfoPg5::CanPreview(pEntry->m_szSourcePath, pParent))
            AddPage(&m_page5);
        break;
    default:
        break;
    }
}
