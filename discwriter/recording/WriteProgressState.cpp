/*
 * Estimates the remaining time from two earlier samples of the position and decides when the time
 * text and the gauge image change. SetPosition moves the samples on as time passes, and the dialog
 * hands its result to FormatRemainingTime. StopEstimate makes the next position start a new
 * estimate. No clock is read here; the caller passes the time.
 */
#include "WriteProgressState.h"

#include <stdint.h>

namespace {

const int kRestartBelow = 50;
const DWORD kShowAfter = 3000;
const DWORD kGaugeHold = 200;
const DWORD kUnknownEstimate = 9999;

} // namespace

CWriteProgressState::CWriteProgressState()
    : m_bEstimateRunning(FALSE), m_dwNewestTime(0), m_dwOlderTime(0), m_nLastPos(0), m_nGaugeValue(0),
      m_dwGaugeTick(0), m_nLastTimeShown(-1), m_nNewestPos(0), m_nOlderPos(0), m_dwInterval(1), m_dwShowFrom(0),
      m_bCancel(FALSE)
{
}

int CWriteProgressState::SetPosition(int p, DWORD dwNow, BOOL* pbMoveBar)
{
    int nShow = kKeepTime;
    // A position that falls back below 50 starts a new estimate, as 800 followed by 0 does; 800
    // followed by 600 does not.
    if (!m_bEstimateRunning || (p < m_nLastPos && p < kRestartBelow)) {
        m_dwNewestTime = m_dwOlderTime = m_dwShowFrom = dwNow;
        m_nNewestPos = m_nOlderPos = 0;
        m_dwInterval = 1;
        m_bEstimateRunning = TRUE;
        nShow = -1;
    } else if (p > 0 && p != m_nLastPos) {
        const DWORD dt = dwNow - m_dwNewestTime;
        // 64-bit: elapsed milliseconds times the per-mille left passes 32 bits after 71
        // minutes. A position at or behind the older sample gives no estimate.
        DWORD dwEstimate = kUnknownEstimate;
        if (p > m_nOlderPos && p <= 1000) {
            // Measured from the older sample: 200 per mille at 10 s and 400 now at 30 s give 20000
            // * 600 / 200 / 1000 = 60 seconds.
            const uint64_t elapsed = dwNow - m_dwOlderTime;
            const uint64_t estimate = elapsed * uint64_t(1000 - p) / uint64_t(p - m_nOlderPos) / 1000;
            dwEstimate = estimate < kUnknownEstimate ? DWORD(estimate) : kUnknownEstimate;
        }
        if (dt > m_dwInterval * 1000) {
            m_dwOlderTime = m_dwNewestTime;
            m_nOlderPos = m_nNewestPos;
            m_dwNewestTime = dwNow;
            m_nNewestPos = p;
            // Positions that arrive slowly double the sample interval, and new estimates are held
            // back for another 3 seconds.
            if (dt > m_dwInterval * 2000) {
                m_dwShowFrom = dwNow;
                m_dwInterval *= 2;
            }
        }
        if (dwNow - m_dwShowFrom >= kShowAfter)
            nShow = static_cast<int>(dwEstimate);
    }
    *pbMoveBar = p != m_nLastPos;
    if (*pbMoveBar)
        m_nLastPos = p;
    return nShow;
}

BOOL CWriteProgressState::FormatRemainingTime(int s, CString& strText)
{
    if (s < 0) {
        m_nLastTimeShown = -1;
        strText = "----";
        return TRUE;
    }
    // With 50 on display, 51 and 52 are held back, while 53 and 49 are shown.
    if (!(s > m_nLastTimeShown + 2 || s < m_nLastTimeShown))
        return FALSE;
    m_nLastTimeShown = s;
    // kUnknownEstimate also ends here, as 9999 / 60 is 166.
    if (s / 60 >= 100)
        strText = "----";
    else
        strText.Format("%02d:%02d", s / 60, s % 60);
    return TRUE;
}

void CWriteProgressState::StartGauge(DWORD dwNow)
{
    m_nGaugeValue = 0;
    m_dwGaugeTick = dwNow;
}

BOOL CWriteProgressState::ChangeGauge(int v, DWORD dwNow)
{
    // Values outside 0-100 would pick images that do not exist.
    v = v < 0 ? 0 : (v > 100 ? 100 : v);
    // Images 0 and 1 pass without waiting, higher ones only 200 ms after the last accepted call.
    // Value 12 gives 12 * 15 / 95 = 1, value 13 gives 2.
    if (dwNow - m_dwGaugeTick < kGaugeHold && v * kGaugeImages / 95 > 1)
        return FALSE;
    m_dwGaugeTick = dwNow;
    if (v * kGaugeImages / 95 == GetGaugeImage())
        return FALSE;
    m_nGaugeValue = v;
    return TRUE;
}

BOOL CWriteProgressState::TakeCancel()
{
    BOOL bCancel = m_bCancel;
    m_bCancel = FALSE;
    return bCancel;
}
