// Facts the file information pages show, read without a window: playing time texts, the
// slider's page size, an audio element's format and an MPEG video stream's sequence header.
#pragma once

#include <afx.h>

class CListData;
class CPlenarDoc;

// Texts 212 ("%d min %02d s") from one minute on, else 213 ("%d s").
CString FormatPlayingTime(double dSeconds, const CString& strMinutesFormat, const CString& strSecondsFormat);
// Slider page size in seconds for a length: 1 under 10 s, 5 under 60, 30 under 600, else 300.
int SliderPageSize(int nSeconds);

struct CWaveFacts {
    int nFormatTag;      // 1 for PCM
    int nSampleRate;
    int nBits;
    int nChannels;
    DWORD dwDataBytes;   // CD audio bytes, as the engine converts the file
};
// The facts of an audio element's format record as the engine's audio analysis gives it
// (AudioGetElementFormat): the engine's reading of the WAVE header is the only one, so the
// page shows the length the engine writes. FALSE for a record without the engine's mark.
BOOL WaveFactsFromFormat(const BYTE* pFormat, CWaveFacts& facts);
// The facts of an audio entry of the layout from its track's element; FALSE for an entry whose
// element the engine does not hold or could not analyse.
BOOL GetEntryAudioFacts(const CPlenarDoc& doc, const CListData& entry, CWaveFacts& facts);

struct CVideoFacts {
    int nWidth;
    int nHeight;
    int nRateCode;       // 1 23.976, 3 25, 4 29.97, others unknown
    int nBitRate;        // in 400 bit/s units as the header stores it
    int nClockCode;      // 1 when the file is a system stream (90 kHz clock), else 0
};
// Finds the first sequence header in the first 256 KB of an MPEG file; FALSE when none.
BOOL ReadVideoFacts(LPCTSTR pszPath, CVideoFacts& facts);
