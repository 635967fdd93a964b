/*
 * Answers questions about the sessions of a disc from track records that are read once, through
 * ReadTracks, and then kept. Both queries start with ReadTracks, so no separate preparation is
 * needed, and a changed disc needs a new object.
 */
#include "DiscReadMedium.h"

#include "OvEngineClass.h"

DiscReadMedium::DiscReadMedium(int hRecorder)
    : m_hRecorder(hRecorder), m_bTracksRead(FALSE), m_nTracks(0)
{
}

DiscReadMedium::~DiscReadMedium()
{
}

BOOL DiscReadMedium::ReadTracks()
{
    if (m_bTracksRead)
        return m_nTracks > 0;
    // Set before the reading starts, so a failure is remembered too and later calls return FALSE
    // without asking the engine again.
    m_bTracksRead = TRUE;
    _tagCdrDiscInfo disc;
    memset(&disc, 0, sizeof(disc));
    if (!OV_ENGINE(CdrGetDiscInfo)(m_hRecorder, &disc) || disc.dwDiscState == 1)
        return FALSE;
    DWORD first = disc.dwFirstTrack;
    DWORD last = disc.dwLastTrack;
    // Rejects ranges that would give a wrong or huge count; tracks 1 to 3 give 3 records.
    if (first == 0 || last < first || last - first >= 1000)
        return FALSE;
    int count = int(last - first + 1);
    if (m_tracks.Resize(count * sizeof(_tagCdrTrackInfo)) == NULL)
        return FALSE;
    m_tracks.ZeroFill();
    for (int i = 0; i < count; i++) {
        _tagCdrTrackInfo* track = &m_tracks.m_buffer[i];
        track->dwTrackNumber = first + i;
        // A track that can't be read keeps its place as a zeroed record, and its track number 0
        // makes the queries skip it.
        if (!OV_ENGINE(CdrGetTrackInfo)(m_hRecorder, track))
            memset(track, 0, sizeof(*track));
    }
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
