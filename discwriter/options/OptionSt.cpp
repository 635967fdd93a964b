/*
 * Puts the option pages into a property sheet and carries the application's values through them.
 * RunOptionsSheet builds the sheet, Attach gives the pages the shared data and the host, Fill
 * copies the values in, and Store copies them out once the sheet is accepted. The data page also
 * writes to the shared data while the sheet is open, which is why RunOptionsSheet saves some
 * fields beforehand and restores them on cancel. Two free functions bound the cache size and map
 * the CD-Text type for the engine.
 */
#include <afxwin.h>
#include <afxdlgs.h>

#include "OptionSt.h"

#include "OptionsIds.h"
#include "OptionsTexts.h"

namespace {

void ToPause(const CLayoutMsf& msf, int& nMin, int& nSec, int& nFrame)
{
    nMin = msf.nMinutes;
    nSec = msf.nSeconds;
    nFrame = msf.nFrames;
}

// The casts keep the low byte only. The pages hold their pause fields to at most 80, 59 and 74,
// which fit.
CLayoutMsf FromPause(int nMin, int nSec, int nFrame)
{
    CLayoutMsf msf;
    msf.nMinutes = (BYTE)nMin;
    msf.nSeconds = (BYTE)nSec;
    msf.nFrames = (BYTE)nFrame;
    return msf;
}

} // namespace

// Leaves 32 MiB of physical memory to the rest of the system: 128 MiB gives 96 MiB before
// rounding. Below 40 MiB the result is a flat 8 MiB, which also keeps the unsigned subtraction
// from wrapping round on small values.
int OptionsCacheMaximum(ULONGLONG nTotalPhysical)
{
    const ULONGLONG nMiB = 1024 * 1024;
    ULONGLONG nMax = nTotalPhysical >= 40 * nMiB ? nTotalPhysical - 32 * nMiB : 8 * nMiB;
    // Rounds down to a whole step. The mask works only while kCacheStep is a power of two, and the
    // test after it restores the 8 MiB floor should rounding go below it.
    nMax &= ~(ULONGLONG)(kCacheStep - 1);
    if (nMax < 8 * nMiB)
        nMax = 8 * nMiB;
    // The slider and the engine take an int.
    if (nMax > 0x7FF80000ULL)
        nMax = 0x7FF80000ULL;
    return (int)nMax;
}

int OptionsEngineCdTextType(int nType, BOOL bJapanese)
{
    // Types 0 and 2 both become 1 for a text that is not Japanese. Other types, and Japanese texts
    // of whatever type, pass through unchanged.
    if (!bJapanese && (nType == 0 || nType == 2))
        return 1;
    return nType;
}

COptionSt::COptionSt(int nStartPage, CWnd* pParentWnd)
    : CPropertySheet(kOtxOptionsCaption, pParentWnd), m_nStartPage(nStartPage)
{
    m_psh.dwFlags &= ~PSH_HASHELP;
    UINT nTitle = kOtxTitleTracks;
    switch (nStartPage) {
    case kOptionWritePage:
        AddPage(&m_page2);
        nTitle = kOtxTitleWrite;
        break;
    case kOptionGeneralPage:
        AddPage(&m_page1);
        nTitle = kOtxTitleGeneral;
        break;
    default:
        AddPage(&m_page3);
        AddPage(&m_page4);
        AddPage(&m_page5);
        break;
    }
    m_strCaption = COptionPage::LoadText(nTitle);
    // A wizard shows its page's title in the caption bar.
    if (nStartPage == kOptionWritePage || nStartPage == kOptionGeneralPage) {
        // A wizard closes with ID_WIZFINISH where the tabbed sheet closes with IDOK, so
        // RunOptionsSheet has to accept both results.
        SetWizardMode();
        GetPage(0)->m_strCaption = m_strCaption;
    }
}

COptionSt::COptionSt(CWnd* pParentWnd)
    : CPropertySheet(kOtxOptionsCaption, pParentWnd), m_nStartPage(kOptionAllPages)
{
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
    AddPage(&m_page4);
    AddPage(&m_page5);
}

// Must run before DoModal, because the pages use both pointers in OnInitDialog without a test. The
// pages keep the pointers, so data and host have to outlive the sheet.
void COptionSt::Attach(COptionsData* pData, COptionsHost* pHost)
{
    COptionPage* pages[] = {&m_page1, &m_page2, &m_page3, &m_page4, &m_page5};
    for (COptionPage* pPage : pages) {
        pPage->m_pData = pData;
        pPage->m_pHost = pHost;
    }
}

void COptionSt::Fill(const COptionsData& data)
{
    m_page1.m_nCheckName = data.nCheckName;
    m_page1.m_nSound = data.nAlarm;
    m_page1.m_nRecordingPanel = data.nRecordingPanel;
    m_page1.m_nDetailOption = data.nDetailOption;
    m_page1.m_nNoUsbLimit = data.nNoUsbLimit;
    m_page1.m_strWorkFolder = data.strHighSpeedRoot;
    m_page1.m_strSecondFolder = data.strWorkRoot;
    m_page1.m_nUseWizard = data.nUseWizard;
    m_page1.m_nCacheSize = data.nCacheSize;
    MEMORYSTATUS status = {};
    status.dwLength = sizeof(status);
    GlobalMemoryStatus(&status);
    m_page1.m_nCacheMaximum = OptionsCacheMaximum(status.dwTotalPhys);
    m_page1.m_nCacheMinimum = kCacheMinimum;
    m_page1.m_nCacheStep = kCacheStep;

    m_page2.m_nTestWrite = data.nTestWrite;
    m_page2.m_nDvdrAppendable = data.nDvdrAppendable;
    m_page2.m_nDvdrwAppendable = data.nDvdrwAppendable;
    m_page2.m_nRestrictedOverwrite = data.nRestrictedOverwrite;
    m_page2.m_nWriteSpeed = data.nWriteSpeed;
    m_page2.m_nNoUsbLimit = data.nNoUsbLimit;
    m_page2.m_strWorkFolder = data.strHighSpeedRoot;
    m_page2.m_strSecondFolder = data.strWorkRoot;
    m_page2.m_nDiscClose = data.nDiscClose;
    m_page2.m_nSessionClose = data.nSessionClose;
    m_page2.m_nVerifyMode = data.nVerifyMode;
    m_page2.m_nDiscHeader = data.nDiscHeader;
    m_page2.m_nBufferUnderRun = data.nBufferUnderRun;
    m_page2.m_nAwsc = data.nAwsc;
    // This is a starting value for the write page: once shown, it works the mode out again from
    // the medium and the append options. If the page is not shown, the value goes back through
    // Store unchanged.
    m_page2.m_nWriteMode = data.nWriteMode;

    m_page3.m_nCopyPermit = data.nDataCopyPermit;
    m_page3.m_nIsoOption = data.nIsoOption;
    m_page3.m_nMaxDepth = data.nMaxDepth;
    ToPause(data.dataPause, m_page3.m_nPauseMinutes, m_page3.m_nPauseSeconds, m_page3.m_nPauseFrames);
    m_page3.m_nBootable = data.nBootable;
    m_page3.m_strDefaultVolumeId = data.strDefaultVolumeId;
    m_page3.m_nOnTheFly = data.nOnTheFly;

    m_page4.m_nCopyPermit = data.nAudioCopyPermit;
    m_page4.m_nPreEmphasis = data.nPreEmphasis;
    ToPause(data.audioPause2, m_page4.m_nPause2Minutes, m_page4.m_nPause2Seconds, m_page4.m_nPause2Frames);
    ToPause(data.audioPause1, m_page4.m_nPause1Minutes, m_page4.m_nPause1Seconds, m_page4.m_nPause1Frames);
    m_page4.m_nCdTextOn = data.nCdTextOn;
    m_page4.m_nCdTextType = data.nCdTextType;
    m_page4.m_strCdTextFile = data.strCdTextFile.Left(kMaxOptionPath);
    m_page4.m_nMp3OnTheFly = data.nMp3OnTheFly;

    m_page5.m_nKind = data.nImageKind;
    // The position in imageFlags carries the meaning: 0 four channel, 1 data track, 2 copy permit,
    // 3 pre-emphasis. Store has to use the same order.
    m_page5.m_nFourChannel = data.imageFlags[0];
    m_page5.m_nDataTrack = data.imageFlags[1];
    m_page5.m_nCopyPermit = data.imageFlags[2];
    m_page5.m_nPreEmphasis = data.imageFlags[3];
    ToPause(data.imagePause2, m_page5.m_nPause2Minutes, m_page5.m_nPause2Seconds, m_page5.m_nPause2Frames);
    ToPause(data.imagePause1, m_page5.m_nPause1Minutes, m_page5.m_nPause1Seconds, m_page5.m_nPause1Frames);
}

// Reads all five pages, whichever were shown. A page that was never opened still holds what Fill
// gave it, so its values come back as they were, and a field added to Fill needs its counterpart
// here.
void COptionSt::Store(COptionsData& data) const
{
    data.nCheckName = m_page1.m_nCheckName;
    data.nAlarm = m_page1.m_nSound;
    data.nRecordingPanel = m_page1.m_nRecordingPanel;
    data.nDetailOption = m_page1.m_nDetailOption;
    data.nUseWizard = m_page1.m_nUseWizard;
    data.nCacheSize = m_page1.m_nCacheSize;
    // The general and write pages both hold the work folder and the USB limit. The write page's
    // copy counts if the sheet was opened for that page, the general page's copy otherwise; taking
    // the wrong one would undo the user's change.
    if (m_nStartPage != kOptionWritePage) {
        data.nNoUsbLimit = m_page1.m_nNoUsbLimit;
        data.strHighSpeedRoot = m_page1.m_strWorkFolder.Left(kMaxOptionPath);
        data.strWorkRoot = data.strHighSpeedRoot;
    }

    data.nTestWrite = m_page2.m_nTestWrite;
    data.nDvdrAppendable = m_page2.m_nDvdrAppendable;
    data.nDvdrwAppendable = m_page2.m_nDvdrwAppendable;
    data.nRestrictedOverwrite = m_page2.m_nRestrictedOverwrite;
    data.nWriteSpeed = m_page2.m_nWriteSpeed;
    if (m_nStartPage == kOptionWritePage) {
        data.nNoUsbLimit = m_page2.m_nNoUsbLimit;
        data.strHighSpeedRoot = m_page2.m_strWorkFolder.Left(kMaxOptionPath);
        data.strWorkRoot = data.strHighSpeedRoot;
    }
    data.nDiscClose = m_page2.m_nDiscClose;
    data.nSessionClose = m_page2.m_nSessionClose;
    data.nVerifyMode = m_page2.m_nVerifyMode;
    data.nDiscHeader = m_page2.m_nDiscHeader;
    data.nBufferUnderRun = m_page2.m_nBufferUnderRun;
    data.nAwsc = m_page2.m_nAwsc;
    data.nWriteMode = m_page2.m_nWriteMode;

    data.nDataCopyPermit = m_page3.m_nCopyPermit;
    data.nIsoOption = m_page3.m_nIsoOption;
    data.nMaxDepth = m_page3.m_nMaxDepth;
    data.dataPause = FromPause(m_page3.m_nPauseMinutes, m_page3.m_nPauseSeconds, m_page3.m_nPauseFrames);
    data.nBootable = m_page3.m_nBootable;
    data.nOnTheFly = m_page3.m_nOnTheFly;
    data.strDefaultVolumeId = m_page3.m_strDefaultVolumeId;

    data.nAudioCopyPermit = m_page4.m_nCopyPermit;
    data.nPreEmphasis = m_page4.m_nPreEmphasis;
    data.audioPause2 = FromPause(m_page4.m_nPause2Minutes, m_page4.m_nPause2Seconds, m_page4.m_nPause2Frames);
    data.audioPause1 = FromPause(m_page4.m_nPause1Minutes, m_page4.m_nPause1Seconds, m_page4.m_nPause1Frames);
    // Uses the detail option stored a few lines above, so that assignment has to stay ahead of
    // this one. With detail options off the flag is saved as 0, whatever the audio page holds.
    data.nMp3OnTheFly = data.nDetailOption ? m_page4.m_nMp3OnTheFly : 0;
    data.nCdTextOn = m_page4.m_nCdTextOn;
    data.nCdTextType = m_page4.m_nCdTextType;
    data.strCdTextFile = m_page4.m_strCdTextFile.Left(kMaxOptionPath);

    data.nImageKind = m_page5.m_nKind;
    data.imageFlags[0] = m_page5.m_nFourChannel;
    data.imageFlags[1] = m_page5.m_nDataTrack;
    data.imageFlags[2] = m_page5.m_nCopyPermit;
    data.imageFlags[3] = m_page5.m_nPreEmphasis;
    data.imagePause2 = FromPause(m_page5.m_nPause2Minutes, m_page5.m_nPause2Seconds, m_page5.m_nPause2Frames);
    data.imagePause1 = FromPause(m_page5.m_nPause1Minutes, m_page5.m_nPause1Seconds, m_page5.m_nPause1Frames);
}

int RunOptionsSheet(CWnd* pParent, int nStartPage, COptionsData& data, COptionsHost& host)
{
    // The sheet opens with mode 1; a cancelled sheet gives the flag back as it was.
    const int nKeptMode2 = data.nMode2;
    data.nMode2 = 0;
    const int nKeptUseWizard = data.nUseWizard;
    const int nKeptVerifyMode = data.nVerifyMode;

    COptionSt sheet(nStartPage, pParent);
    // Attach and Fill come before DoModal, as the pages read both the pointers and the filled
    // members while they are being created.
    sheet.Attach(&data, &host);
    sheet.Fill(data);
    int nResult = (int)sheet.DoModal();
    if (nResult == IDOK || nResult == ID_WIZFINISH) {
        sheet.Store(data);
    } else {
        data.nMode2 = nKeptMode2;
        data.nUseWizard = nKeptUseWizard;
        // The data page switches verification off with mode 2; a cancelled sheet changes nothing.
        data.nVerifyMode = nKeptVerifyMode;
    }
    return nResult;
}
