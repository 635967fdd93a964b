/*
 * Counts the sectors a layout takes, without changing the state it reads. ComputeUsedSectors
 * chooses the rule from the medium profile. The CD rule adds up the tracks and puts run-outs and
 * gaps between sessions. The DVD rule starts from the end of the medium's last track, adds the
 * last projected track when the projection has more tracks, and adds a closing allowance at each
 * step.
 */
#include "UsedSectors.h"

namespace
{
const int kFirstRunOut = 6750;
const int kLaterRunOut = 2250;
const int kSessionGap = 4500;
const int kMinimumSectors = 300;
const int kDvdRoundUnit = 16;
const int kDvdSmallLimit = 0xB2600;
const int kDvdMediumLimit = 1464063;

int MediumLastSession(const CLayoutAppState& state)
{
    return (int)state.m_discInfo.reserved56[1];   // offset 60
}

int TrackLength(const _tagCdrTrackInfo& track)
{
    return (int)track.dwCopy + (int)track.dwTrackSize + (int)track.dwFreeSectors;   // offsets 40, 48, 52
}

// With the first gap and an ordinary disc state, a 10000-sector track in session 1 and a
// 5000-sector track in session 2 give 4500 + 10000 + 6750 + 4500 + 5000 + 2250 = 33000.
int CdUsedSectors(const CLayoutAppState& state, BOOL bWithFirstGap)
{
    int nTotal = 0;
    int nRunOut = kFirstRunOut;
    // No real session has this number, so the first track counts as the start of a session.
    int nPreviousSession = -999;
    int nCount = state.m_nTrackInfoCount < kTrackRecordCount ? state.m_nTrackInfoCount : kTrackRecordCount;
    for (int i = 0; i < nCount; ++i) {
        const _tagCdrTrackInfo& track = state.m_trackInfo[i];
        int nSession = (int)track.dwSessionNumber;
        if (nSession != nPreviousSession) {
            nPreviousSession = nSession;
            // A new session first pays for the run-out of the one before it. Only the first
            // run-out is the long one.
            if (nSession >= 2) {
                nTotal += nRunOut;
                nRunOut = kLaterRunOut;
            }
            if (nSession >= 2 || (nSession == 1 && bWithFirstGap))
                nTotal += kSessionGap;
        }
        nTotal += TrackLength(track);
    }
    // States 5 and 6 count the last run-out only on request, 2 and 3 leave it out, and other
    // states always include it.
    int nStatus = (int)state.m_projectedDiscInfo.dwDiscState;
    if (nStatus == 5 || nStatus == 6) {
        if (bWithFirstGap)
            nTotal += nRunOut;
    } else if (nStatus != 2 && nStatus != 3) {
        nTotal += nRunOut;
    }
    // A total of 0 stays 0, so an empty layout does not appear to use the minimum.
    if (nTotal >= 1 && nTotal < kMinimumSectors)
        nTotal = kMinimumSectors;
    return nTotal;
}

// Space the closing of a DVD session takes after nTotal sectors.
int DvdClosingAllowance(const CLayoutAppState& state, int nTotal, int nSession)
{
    int nProfile = state.m_nMediumProfile & 0xFFFF;
    // Rounds up to a multiple of 16: 100 becomes 115 / 16 * 16 = 112.
    int nRounded = (nTotal + kDvdRoundUnit - 1) / kDvdRoundUnit * kDvdRoundUnit;
    BOOL bMinusR = nProfile == 16 || nProfile == 17 || nProfile == 20;
    BOOL bPlusR = nProfile == 27 || nProfile == 43;
    int nStatus = (int)state.m_discInfo.dwDiscState;
    BOOL bLastSession = nSession == MediumLastSession(state);
    if (state.m_bMediumLoaded && bLastSession && (nStatus == 5 || nStatus == 6)) {
        if (bMinusR)
            return 47104;
        if (bPlusR)
            return 5120;
        return 0;
    }
    // Reached with no medium loaded, a session other than the medium's last, or state 4. Other
    // cases fall through to 0.
    if (!state.m_bMediumLoaded || !bLastSession || nStatus == 4) {
        if (bMinusR) {
            if (nSession == 1)
                return nRounded < kDvdSmallLimit ? 28688 : nRounded <= kDvdMediumLimit ? 37904 : 47120;
            return nRounded < kDvdSmallLimit ? 6160 : nRounded <= kDvdMediumLimit ? 7696 : 9744;
        }
        if (bPlusR)
            return 1024;
    }
    return 0;
}

int DvdUsedSectors(const CLayoutAppState& state)
{
    int nTotal = 0;
    int nMediumTracks = (int)state.m_discInfo.dwLastTrack;
    if (nMediumTracks > kTrackRecordCount)
        nMediumTracks = kTrackRecordCount;
    if (nMediumTracks >= 1) {
        // The end of the last track covers everything before it, so earlier tracks need no
        // summing.
        const _tagCdrTrackInfo& track = state.m_trackInfo[nMediumTracks - 1];
        // The stand-in engine numbers sectors as logical blocks already.
        nTotal = (int)track.dwStartSector + (int)track.dwTrackSize;
        nTotal += DvdClosingAllowance(state, nTotal, (int)track.dwSessionNumber);
    }
    int nProjected = state.m_nTrackInfoCount < kTrackRecordCount ? state.m_nTrackInfoCount : kTrackRecordCount;
    if (nMediumTracks < nProjected && nProjected >= 1) {
        const _tagCdrTrackInfo& track = state.m_trackInfo[nProjected - 1];
        nTotal += (int)track.dwTrackSize;
        nTotal += DvdClosingAllowance(state, nTotal, (int)track.dwSessionNumber);
    }
    return nTotal;
}
}

BOOL UsesDvdSectorRule(int nProfile)
{
    // Only the low 16 bits hold the profile; DvdClosingAllowance masks the value in the same way.
    nProfile &= 0xFFFF;
    return (nProfile >= 16 && nProfile <= 22) || nProfile == 26 || nProfile == 27 || nProfile == 43;
}

int ComputeUsedSectors(const CLayoutAppState& state, BOOL bWithFirstGap)
{
    if (UsesDvdSectorRule(state.m_nMediumProfile))
        return DvdUsedSectors(state);
    return CdUsedSectors(state, bWithFirstGap);
}
