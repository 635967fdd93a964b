/*
 * Exchanges default track and volume records with the engine and runs the start-up help.
 * ApplyEngineDefaults fetches each record into a local byte buffer, copies some fields to m_state,
 * overwrites others with fixed values or values from m_state, and hands the buffer back. Times are
 * sector counts in the records but minutes, seconds and frames in the state, so two helpers
 * convert between them. RunStartupHelp waits for the help viewer to close and then clears the
 * setting that asked for it.
 */
#include "PlenarApp.h"

#include "OvEngine.h"
#include "OvLayout.h"
#include "OvRecordField.h"

namespace
{
const int kSectorsPerMinute = 4500;
const int kSectorsPerSecond = 75;
const char kShortNameMagic = '~';

CLayoutMsf SectorsToMsf(DWORD dwSectors)
{
    // With 75 sectors to a second, 4660 sectors become 1 minute, 2 seconds (62 % 60) and 10
    // frames. Minutes are kept in a byte, so the input has to stay below 1,152,000 sectors.
    CLayoutMsf msf;
    msf.nMinutes = (BYTE)(dwSectors / kSectorsPerMinute);
    msf.nSeconds = (BYTE)(dwSectors / kSectorsPerSecond % 60);
    msf.nFrames = (BYTE)(dwSectors % kSectorsPerSecond);
    return msf;
}

DWORD MsfToSectors(const CLayoutMsf& msf)
{
    return (DWORD)msf.nMinutes * kSectorsPerMinute + (DWORD)msf.nSeconds * kSectorsPerSecond + msf.nFrames;
}
}

void CPlenarApp::ApplyEngineDefaults()
{
    // ISO 9660 volume and track defaults.
    BYTE iso[OV_ISO_HEADER_SIZE];
    BYTE isoTrack[OV_TRACK_HEADER_SIZE];
    memset(iso, 0, sizeof(iso));
    memset(isoTrack, 0, sizeof(isoTrack));
    Iso9660GetDefaultHeader(iso);
    Iso9660GetDefaultTrackHdr(isoTrack);
    m_state.m_nDataCopyPermitted = (isoTrack[8] >> 1) & 1;
    m_state.m_dataTime = SectorsToMsf(GetRecordDword(isoTrack, 28));
    // Set before the lines below, which pass it on to the volume header and to two further engine
    // settings.
    m_state.m_nDataMode2 = 0;
    PutRecordDword(iso, 2432, 1);
    PutRecordDword(iso, 2428, 17);
    PutRecordDword(iso, 2400, (DWORD)m_state.m_nDataMode2);
    PutRecordDword(iso, 2344, 4);
    iso[2408] = (BYTE)m_state.m_nMaxFolderDepth;
    PutRecordDword(isoTrack, 16, 17);
    // Until this call the changes exist only in the local buffers; fields not patched above go
    // back as the engine gave them.
    Iso9660SetDefaultHeader(iso);
    Iso9660SetDefaultTrackHdr(isoTrack);
    IsoSetExtention(2, m_state.m_nDataMode2);
    IsoSetSpecial(2, m_state.m_nDataMode2);
    IsoSetSpecial(4, m_bIsoOption ? 0 : 1);

    // Audio track defaults take the application's pause times.
    BYTE audio[OV_TRACK_HEADER_SIZE];
    memset(audio, 0, sizeof(audio));
    AudioGetDefaultTrackHdr(audio);
    m_state.m_nAudioCopyPermitted = (audio[8] >> 1) & 1;
    m_state.m_nAudioPreEmphasis = audio[8] & 1;
    PutRecordDword(audio, 24, MsfToSectors(m_state.m_audioTime1));
    PutRecordDword(audio, 28, MsfToSectors(m_state.m_audioTime2));
    AudioSetDefaultTrackHdr(audio);

    // Track images: the application takes the engine's defaults.
    BYTE imageTrack[OV_TRACK_HEADER_SIZE];
    BYTE imageElement[OV_TRACKIMG_DEFAULT_SIZE];
    memset(imageTrack, 0, sizeof(imageTrack));
    memset(imageElement, 0, sizeof(imageElement));
    TrackImgGetDefaultTrackHdr(imageTrack);
    TrackImgGetDefaultElement(imageElement);
    DWORD dwKind = GetRecordDword(imageElement, 0);
    // A kind above 4 is ignored, and the application keeps the image mode it had.
    if (dwKind <= 4)
        m_state.m_nImageMode = (int)dwKind;
    // The low four bits are taken from the highest down: entry 0 is bit 3 and entry 3 is bit 0. A
    // value of 10 gives 1, 0, 1, 0.
    for (int i = 0; i < 4; ++i)
        m_state.m_imageControl[i] = (imageTrack[8] >> (3 - i)) & 1;
    m_state.m_imageTime1 = SectorsToMsf(GetRecordDword(imageTrack, 24));
    m_state.m_imageTime2 = SectorsToMsf(GetRecordDword(imageTrack, 28));
    TrackImgSetDefaultTrackHdr(imageTrack);
    TrackImgSetDefaultElement(imageElement);

    // Short names.
    CvtShortSetLen(m_state.m_bWindowsNaming31 ? 31 : 200, 0, 0);
    SetCvtShortMagic(kShortNameMagic);
    CvtShortSetCharMode(0);
}

void CPlenarApp::RunStartupHelp()
{
    if (!m_settings.m_bUseStartCdrHelp)
        return;
    CString strFolder = GetProgramFolder();
    char szProgram[MAX_PATH] = {0};
    HINSTANCE hResult = ::FindExecutable(_T("startcdr.chm"), strFolder, szProgram);
    // FindExecutable reports success with a value above 32. On failure the setting stays on, so a
    // later call tries again.
    if ((INT_PTR)hResult <= 32)
        return;
    ::SetCurrentDirectory(strFolder);
    // The program path is passed separately, so the leading blank stands for an empty program name
    // and startcdr.chm is read as the first argument. The bare file name is enough because the
    // current directory has just been set to the program folder.
    CString strLine = _T(" startcdr.chm");
    STARTUPINFO si;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi;
    if (!::CreateProcess(szProgram, strLine.GetBuffer(strLine.GetLength() + 1), NULL, NULL, FALSE,
                         CREATE_DEFAULT_ERROR_MODE, NULL, NULL, &si, &pi))
        return;
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    m_settings.m_bUseStartCdrHelp = FALSE;
}
