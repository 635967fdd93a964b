/*
 * Answers questions about the loaded disc, its tracks and sessions, from records fetched once from
 * the engine. The track queries go through ReadTracks, which needs the disc record from
 * ReadDiscInfo for its track range. Both remember that they have run, even when they failed, so an
 * object keeps its first answer and a changed disc needs a new one.
 */
#include "DiscReadMedium.h"

#include "OvEngineClass.h"

DiscReadMedium::DiscReadMedium(int hRecorder)
    : m_bOwnUdf(FALSE), m_udfRevision(0), m_hRecorder(hRecorder), m_bTracksRead(FALSE), m_nTracks(0),
      m_bDiscRead(FALSE)
{
    memset(&m_disc, 0, sizeof(m_disc));
}

DiscReadMedium::~DiscReadMedium()
{
}

BOOL DiscReadMedium::ReadDiscInfo()
{
    if (!m_bDiscRead) {
        m_bDiscRead = TRUE;
        if (!OV_ENGINE(CdrGetDiscInfo)(m_hRecorder, &m_disc)) {
            memset(&m_disc, 0, sizeof(m_disc));
            // Marks the cleared record as failed, so later calls return FALSE without asking the
            // drive again.
            m_disc.dwDiscState = OV_DISC_NOT_USABLE;
        }
    }
    return m_disc.dwDiscState != OV_DISC_NOT_USABLE;
}

BOOL DiscReadMedium::IsBlank()
{
    return ReadDiscInfo() && m_disc.dwDiscState == OV_DISC_BLANK;
}

BOOL DiscReadMedium::IsDvd()
{
    // The result can be ignored, because a failed read leaves a zeroed flag and so gives FALSE.
    ReadDiscInfo();
    return m_disc.bDvd != 0;
}

int DiscReadMedium::GetLastTrackSession()
{
    if (IsBlank() || !ReadTracks())
        return 0;
    for (int i = 0; i < m_nTracks; i++) {
        const _tagCdrTrackInfo* track = &m_tracks.m_buffer[i];
        if (track->dwTrackNumber == m_disc.dwLastTrack)
            return int(track->dwSessionNumber);
    }
    return 0;
}

BOOL DiscReadMedium::ReadTracks()
{
    if (m_bTracksRead)
        return m_nTracks > 0;
    m_bTracksRead = TRUE;
    if (!ReadDiscInfo())
        return FALSE;
    DWORD first = m_disc.dwFirstTrack;
    DWORD last = m_disc.dwLastTrack;
    // Rejects an empty or reversed range and limits the allocation to 1000 records. Tracks 1 to 3
    // give a count of 3.
    if (first == 0 || last < first || last - first >= 1000)
        return FALSE;
    int count = int(last - first + 1);
    if (m_tracks.Resize(count * sizeof(_tagCdrTrackInfo)) == NULL)
        return FALSE;
    m_tracks.ZeroFill();
    for (int i = 0; i < count; i++) {
        _tagCdrTrackInfo* track = &m_tracks.m_buffer[i];
        track->dwTrackNumber = first + i;
        if (!OV_ENGINE(CdrGetTrackInfo)(m_hRecorder, track))
            memset(track, 0, sizeof(*track));
    }
    // Set only once the array is filled, so after an earlier failure the count stays 0 and later
    // calls return FALSE.
    m_nTracks = count;
    return TRUE;
}

const _tagCdrTrackInfo* DiscReadMedium::FindFirstTrackOfSession(int session)
{
    if (!ReadTracks())
        return NULL;
    for (int i = 0; i < m_nTracks; i++) {
        const _tagCdrTrackInfo* track = &m_tracks.m_buffer[i];
        if (track->dwTrackNumber != 0 && track->dwSessionNumber == DWORD(session))
            return track;
    }
    return NULL;
}

int DiscReadMedium::GetLastSession()
{
    int last = 0;
    if (!ReadTracks())
        return 0;
    for (int i = 0; i < m_nTracks; i++) {
        const _tagCdrTrackInfo* track = &m_tracks.m_buffer[i];
        if (track->dwTrackNumber != 0 && track->dwDataMode != 0xFFFFFFFF && int(track->dwSessionNumber) > last)
            last = int(track->dwSessionNumber);
    }
    return last;
}
