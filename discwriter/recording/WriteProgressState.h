// What the write progress dialog decides without a window: the remaining-time estimate from
// the per-mille positions, the time text and when it changes, the gauge image throttle and the
// Cancel mark. Times are milliseconds of one clock; the dialog passes the engine's clock.
#pragma once

#include <afx.h>

class CWriteProgressState
{
public:
    // SetPosition result: leave the time display as it is.
    enum { kKeepTime = -2 };
    // Gauge images: value * kGaugeImages / 95 picks one of 16 images.
    enum { kGaugeImages = 15 };

    CWriteProgressState();

    // Position p (per mille) at the time now. Returns the seconds to show, -1 for "----" after a
    // restart of the estimate, or kKeepTime; *pbMoveBar is TRUE when the bar moves to p.
    int SetPosition(int p, DWORD dwNow, BOOL* pbMoveBar);
    // The text for s seconds (negative: "----"); FALSE when the display stays as it is: an
    // estimate rises on the display only by more than 2 seconds.
    BOOL FormatRemainingTime(int s, CString& strText);
    // Gauge shown: starts at image 0 from the time now.
    void StartGauge(DWORD dwNow);
    // Gauge value v (0-100) at the time now; TRUE when the image changes.
    BOOL ChangeGauge(int v, DWORD dwNow);
    int GetGaugeImage() const { return m_nGaugeValue * kGaugeImages / 95; }
    void StopEstimate() { m_bEstimateRunning = FALSE; }
    void MarkCancel() { m_bCancel = TRUE; }
    // The Cancel mark, cleared by the call.
    BOOL TakeCancel();

    BOOL m_bEstimateRunning;
    DWORD m_dwNewestTime, m_dwOlderTime;
    int m_nLastPos;
    int m_nGaugeValue;
    DWORD m_dwGaugeTick;
    int m_nLastTimeShown;
    int m_nNewestPos, m_nOlderPos;
    DWORD m_dwInterval;
    DWORD m_dwShowFrom;
    BOOL m_bCancel;
};
