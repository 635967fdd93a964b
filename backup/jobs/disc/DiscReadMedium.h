#pragma once

#include <afx.h>

#include "OvEngine.h"
#include "TemporaryMemoryClass.h"

// The disc that the readers read: the recorder handle and the track records of the
// loaded medium, read from the engine on first use and kept, and what the analysis of its
// file system found (volume identifier, own-UDF flag, UDF revision; 0 for ISO 9660).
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
    // TRUE for a medium without a recorded track.
    virtual BOOL IsBlank();
    virtual BOOL IsDvd();
    // The session of the disc's last track (word 4 of the disc record), 0 for a blank disc.
    virtual int GetLastTrackSession();

    CString m_volumeIdentifier;
    // The paths (relative to the disc's root) of the items the last read session holds under a name
    // that may not be written on Windows, and which were left out of its tree.
    CStringArray m_leftOutNames;
    BOOL m_bOwnUdf;
    WORD m_udfRevision;

private:
    DiscReadMedium(const DiscReadMedium&);
    DiscReadMedium& operator=(const DiscReadMedium&);

    BOOL ReadTracks();
    BOOL ReadDiscInfo();

    int m_hRecorder;
    BOOL m_bTracksRead;
    TemporaryMemoryClass<_tagCdrTrackInfo*> m_tracks;
    int m_nTracks;
    BOOL m_bDiscRead;
    _tagCdrDiscInfo m_disc;
};
