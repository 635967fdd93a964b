/*
 * Turns raw bytes into the figures the file information pages show. An audio entry leads to its
 * track's element, the element to the engine's format record, and WaveFactsFromFormat picks the
 * fields out of that. A video file is scanned from its start for a sequence header. Each reader
 * clears its result before anything can fail, so a caller finds no leftovers after FALSE.
 */
#include "FileInfoFacts.h"

#include <windows.h>

#include "ListData.h"
#include "PlenarDoc.h"

#include <vector>

namespace
{
const DWORD kVideoScanBytes = 256 * 1024;
const int kFormatTagPcm = 1;

DWORD ReadLe32(const BYTE* p)
{
    // Lowest byte first: 44 AC 00 00 gives 0xAC44, which is 44100.
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

WORD ReadLe16(const BYTE* p)
{
    return (WORD)(p[0] | (p[1] << 8));
}

// Reads up to cb bytes at an offset; the count read.
DWORD ReadAt(HANDLE hFile, ULONGLONG nOffset, void* pBuffer, DWORD cb)
{
    LARGE_INTEGER pos;
    pos.QuadPart = (LONGLONG)nOffset;
    DWORD dwRead = 0;
    if (!::SetFilePointerEx(hFile, pos, NULL, FILE_BEGIN) || !::ReadFile(hFile, pBuffer, cb, &dwRead, NULL))
        return 0;
    return dwRead;
}
}

CString FormatPlayingTime(double dSeconds, const CString& strMinutesFormat, const CString& strSecondsFormat)
{
    // Negative lengths count as 0 and fractions are cut: 125.9 s becomes 125, shown as 2 minutes
    // and 5 seconds.
    int nSeconds = dSeconds > 0 ? (int)dSeconds : 0;
    CString strText;
    if (nSeconds >= 60)
        strText.Format(strMinutesFormat, nSeconds / 60, nSeconds % 60);
    else
        strText.Format(strSecondsFormat, nSeconds);
    return strText;
}

int SliderPageSize(int nSeconds)
{
    if (nSeconds < 10)
        return 1;
    if (nSeconds < 60)
        return 5;
    if (nSeconds < 600)
        return 30;
    return 300;
}

BOOL WaveFactsFromFormat(const BYTE* pFormat, CWaveFacts& facts)
{
    memset(&facts, 0, sizeof(facts));
    if (pFormat == NULL || memcmp(pFormat, "AFMT", 4) != 0)
        return FALSE;
    facts.nFormatTag = ReadLe32(pFormat + 4) == 0 ? kFormatTagPcm : 0;
    facts.nSampleRate = (int)ReadLe32(pFormat + 8);
    facts.nBits = ReadLe16(pFormat + 12);
    facts.nChannels = ReadLe16(pFormat + 14);
    facts.dwDataBytes = ReadLe32(pFormat + 16);
    return TRUE;
}

BOOL GetEntryAudioFacts(const CPlenarDoc& doc, const CListData& entry, CWaveFacts& facts)
{
    memset(&facts, 0, sizeof(facts));
    OvElement pElement = entry.m_nKind == kEntryAudio ? doc.FindTrackElement(kEntryAudio, entry.m_nIndex) : NULL;
    BYTE format[OV_AUDIO_FORMAT_SIZE];
    return pElement != NULL && AudioGetElementFormat(pElement, format) && WaveFactsFromFormat(format, facts);
}

BOOL ReadVideoFacts(LPCTSTR pszPath, CVideoFacts& facts)
{
    memset(&facts, 0, sizeof(facts));
    HANDLE hFile = ::CreateFile(pszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    std::vector<BYTE> data(kVideoScanBytes);
    DWORD cb = ReadAt(hFile, 0, data.data(), kVideoScanBytes);
    ::CloseHandle(hFile);
    // Set before the search, so the clock is known even when no sequence header is found and the
    // function returns FALSE.
    if (cb >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0xBA)
        facts.nClockCode = 1;
    // The window of 12 bytes covers the 4-byte start code and the header bytes read behind it, so
    // no read passes the end of the data.
    for (DWORD i = 0; i + 12 <= cb; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1 || data[i + 3] != 0xB3)
            continue;
        const BYTE* p = &data[i + 4];
        // Width and height are 12 bits each, sharing the middle byte: 16 00 F0 gives 0x160 = 352
        // and 0x0F0 = 240.
        facts.nWidth = (p[0] << 4) | (p[1] >> 4);
        facts.nHeight = ((p[1] & 0x0F) << 8) | p[2];
        facts.nRateCode = p[3] & 0x0F;
        // An 18-bit value over three bytes: 02 CE C0 gives 2048 + 824 + 3 = 2875.
        facts.nBitRate = (p[4] << 10) | (p[5] << 2) | (p[6] >> 6);
        return facts.nWidth > 0 && facts.nHeight > 0;
    }
    return FALSE;
}
