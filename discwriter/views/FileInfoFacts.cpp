#include "FileInfoFacts.h"

#include <windows.h>

#include <vector>

namespace
{
const DWORD kVideoScanBytes = 256 * 1024;

DWORD ReadLe32(const BYTE* p)
{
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

BOOL ReadWaveFacts(LPCTSTR pszPath, CWaveFacts& facts)
{
    memset(&facts, 0, sizeof(facts));
    HANDLE hFile = ::CreateFile(pszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER size;
    BOOL bFormat = FALSE;
    BOOL bData = FALSE;
    BYTE header[12];
    if (::GetFileSizeEx(hFile, &size) && ReadAt(hFile, 0, header, 12) == 12 && memcmp(header, "RIFF", 4) == 0 &&
        memcmp(header + 8, "WAVE", 4) == 0) {
        ULONGLONG nOffset = 12;
        // Chunks in order; each must lie inside the file. A bounded walk: a damaged size cannot loop.
        for (int nChunk = 0; nChunk < 1024 && nOffset + 8 <= (ULONGLONG)size.QuadPart && !(bFormat && bData); ++nChunk) {
            BYTE chunk[8];
            if (ReadAt(hFile, nOffset, chunk, 8) != 8)
                break;
            DWORD cb = ReadLe32(chunk + 4);
            ULONGLONG nBody = nOffset + 8;
            if (memcmp(chunk, "fmt ", 4) == 0) {
                BYTE fmt[16];
                if (cb < 16 || nBody + 16 > (ULONGLONG)size.QuadPart || ReadAt(hFile, nBody, fmt, 16) != 16)
                    break;
                facts.nFormatTag = ReadLe16(fmt);
                facts.nChannels = ReadLe16(fmt + 2);
                facts.nSampleRate = (int)ReadLe32(fmt + 4);
                facts.nBits = ReadLe16(fmt + 14);
                bFormat = TRUE;
            } else if (memcmp(chunk, "data", 4) == 0) {
                ULONGLONG nLeft = (ULONGLONG)size.QuadPart - nBody;
                facts.dwDataBytes = (DWORD)(cb < nLeft ? cb : nLeft);
                bData = TRUE;
            }
            nOffset = nBody + cb + (cb & 1);
        }
    }
    ::CloseHandle(hFile);
    return bFormat && bData;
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
    if (cb >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0xBA)
        facts.nClockCode = 1;
    for (DWORD i = 0; i + 12 <= cb; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1 || data[i + 3] != 0xB3)
            continue;
        const BYTE* p = &data[i + 4];
        facts.nWidth = (p[0] << 4) | (p[1] >> 4);
        facts.nHeight = ((p[1] & 0x0F) << 8) | p[2];
        facts.nRateCode = p[3] & 0x0F;
        facts.nBitRate = (p[4] << 10) | (p[5] << 2) | (p[6] >> 6);
        return facts.nWidth > 0 && facts.nHeight > 0;
    }
    return FALSE;
}
