#pragma once

#include <afx.h>

#include "OvEngine.h"
#include "TemporaryMemoryClass.h"

// The disc that the readers read: the recorder handle and the track records of the
// loaded medium, read from the engine on first use and kept.
class DiscReadMedium
{
public:
    explicit DiscReadMedium(int hRecorder);
    virtual ~DiscReadMedium();

    int GetRecorderHandle() const { return m_hRecorder; }
    // The first track record, in track order, of the session; NULL when there is none.
    virtual const _tagCdrTrackInfo* FindFirstTrackOfSession(int session);
    // The highest session number of the disc's readable tracks, 0 when none.
    virtual int GetLastSession();

private:
    DiscReadMedium(const DiscReadMedium&);
    DiscReadMedium& operator=(const DiscReadMedium&);

    BOOL ReadTracks();

    int m_hRecorder;
    BOOL m_bTracksRead;
    TemporaryMemoryClass<_tagCdrTrackInfo*> m_tracks;
    int m_nTracks;
};
