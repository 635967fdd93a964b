// Audio playback of a CD's tracks on the virtual recorders: the samples of the raw image go
// to the system's wave output. The play position follows the wave clock where the output
// opened, and the system clock where there is no wave output (a machine without sound), so a
// player's position moves, pauses and stops the same way on both.
#include "DeviceLayer.h"

#include "ByteOrder.h"
#include "OvDevice.h"
#include "OvTools.h"

#include <mmsystem.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

// Audio status of the sub-channel's current-position reply.
const uint8_t kStatusPlaying = 0x11;
const uint8_t kStatusPaused = 0x12;
const uint8_t kStatusCompleted = 0x13;
const uint8_t kStatusNone = 0x15;

const uint32_t kSectorsPerSecond = 75;
const int kBufferCount = 4;
const uint32_t kBufferSectors = 15;

// One recorder's playback. The feeding thread only reads the raw image and writes the wave
// output; everything else runs under the players' lock.
class Player
{
public:
    // Plays the sectors from start up to but not including end. The folder is copied, so the
    // feeding thread does not depend on the caller's string.
    Player(const std::string& folder, uint32_t start, uint32_t end) : m_folder(folder), m_start(start), m_end(end) {}
    // The feeding thread uses this object's members, so it has to be joined before they are
    // destroyed.
    ~Player() { Stop(); }

    // Call once for each player. No failure is reported: without events, wave output or thread,
    // m_wave ends up NULL and Position runs on the system clock instead.
    void Start()
    {
        WAVEFORMATEX format = {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = 44100;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = 44100 * 4;
        // This event resets itself on each wake, while m_stop is manual and stays set once
        // signalled. The wave output also signals m_bufferDone on opening, so a wake does not
        // prove that a buffer is finished; Feed looks at the header flags for that.
        m_bufferDone = CreateEventA(NULL, FALSE, FALSE, NULL);
        m_stop = CreateEventA(NULL, TRUE, FALSE, NULL);
        if (m_bufferDone && m_stop &&
            waveOutOpen(&m_wave, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(m_bufferDone), 0,
                        CALLBACK_EVENT) == MMSYSERR_NOERROR) {
            m_thread = CreateThread(NULL, 0, FeedProc, this, 0, NULL);
            if (!m_thread) {
                waveOutClose(m_wave);
                m_wave = NULL;
            }
        } else {
            m_wave = NULL;
        }
        m_clockStart = GetTickCount();
    }

    // The order matters. The thread is joined first so that it queues nothing more; the reset then
    // hands back the queued buffers, which could not be unprepared while still playing. The events
    // are closed last, because the wave output can signal m_bufferDone until it is closed. Each
    // handle is cleared, so a second call does nothing.
    void Stop()
    {
        if (m_thread) {
            SetEvent(m_stop);
            WaitForSingleObject(m_thread, INFINITE);
            CloseHandle(m_thread);
            m_thread = NULL;
        }
        if (m_wave) {
            waveOutReset(m_wave);
            for (WAVEHDR& header : m_headers) {
                if (header.dwFlags & WHDR_PREPARED)
                    waveOutUnprepareHeader(m_wave, &header, sizeof(header));
            }
            waveOutClose(m_wave);
            m_wave = NULL;
        }
        if (m_bufferDone) {
            CloseHandle(m_bufferDone);
            m_bufferDone = NULL;
        }
        if (m_stop) {
            CloseHandle(m_stop);
            m_stop = NULL;
        }
    }

    void Pause(bool pause)
    {
        // A repeated call must change nothing: a second pause would move m_pausedAt forward, and a
        // second resume would add the same pause to m_pausedTotal again.
        if (pause == m_paused)
            return;
        m_paused = pause;
        if (m_wave) {
            if (pause)
                waveOutPause(m_wave);
            else
                waveOutRestart(m_wave);
        }
        if (pause)
            m_pausedAt = GetTickCount();
        else
            m_pausedTotal += GetTickCount() - m_pausedAt;
    }

    bool Paused() const { return m_paused; }

    // The sector being played now.
    uint32_t Position() const
    {
        uint64_t played = 0;
        if (m_wave) {
            MMTIME time = {};
            time.wType = TIME_BYTES;
            // A driver may answer in another unit than the one asked for, so the type is checked
            // again before the byte count is used. If it differs, the position stays at the start
            // sector.
            if (waveOutGetPosition(m_wave, &time, sizeof(time)) == MMSYSERR_NOERROR && time.wType == TIME_BYTES)
                played = time.u.cb / OVD_RAW_SECTOR;
        } else {
            DWORD now = m_paused ? m_pausedAt : GetTickCount();
            // While paused, the time stands still at m_pausedAt. 10000 ms after the start with
            // 4000 ms of finished pauses leave 6000 ms, or 6000 * 75 / 1000 = 450 sectors. The
            // unsigned subtraction survives a wrap of the tick count, and the product is formed in
            // 64 bits.
            played = uint64_t(now - m_clockStart - m_pausedTotal) * kSectorsPerSecond / 1000;
        }
        uint64_t position = m_start + played;
        // Held at m_end, which is the value that Completed tests for.
        return position < m_end ? static_cast<uint32_t>(position) : m_end;
    }

    bool Completed() const { return Position() >= m_end; }

private:
    static DWORD WINAPI FeedProc(LPVOID parameter)
    {
        static_cast<Player*>(parameter)->Feed();
        return 0;
    }

    // Keeps the wave output's buffers filled from the raw image until the end or a stop.
    void Feed()
    {
        // The buffers get their full size once, before any is queued, because the wave output
        // keeps pointers into them.
        for (int i = 0; i < kBufferCount; ++i)
            m_buffers[i].resize(size_t(kBufferSectors) * OVD_RAW_SECTOR);
        uint32_t next = m_start;
        HANDLE waits[2] = {m_stop, m_bufferDone};
        for (;;) {
            for (int i = 0; i < kBufferCount && next < m_end; ++i) {
                WAVEHDR& header = m_headers[i];
                // A header that is not prepared has not been used yet; one that is prepared but
                // not done is still queued and must not be touched. Only a prepared and done
                // header is released and filled again.
                if ((header.dwFlags & WHDR_PREPARED) && !(header.dwFlags & WHDR_DONE))
                    continue;
                if (header.dwFlags & WHDR_PREPARED)
                    waveOutUnprepareHeader(m_wave, &header, sizeof(header));
                // The last buffer may be shorter: 100 sectors go out as six buffers of 15 and one
                // of 10.
                uint32_t count = std::min(kBufferSectors, m_end - next);
                // Sectors that cannot be read are played as silence, so the playback goes on and
                // the position keeps its pace.
                if (!ReadRawImageSectors(m_folder, next, count, m_buffers[i].data()))
                    memset(m_buffers[i].data(), 0, size_t(count) * OVD_RAW_SECTOR);
                memset(&header, 0, sizeof(header));
                header.lpData = reinterpret_cast<LPSTR>(m_buffers[i].data());
                header.dwBufferLength = count * OVD_RAW_SECTOR;
                if (waveOutPrepareHeader(m_wave, &header, sizeof(header)) != MMSYSERR_NOERROR ||
                    waveOutWrite(m_wave, &header, sizeof(header)) != MMSYSERR_NOERROR)
                    return;
                next += count;
            }
            // m_stop comes first in the array and so wins when both events are set. After the last
            // sector is queued the thread goes on waiting here until Stop signals it.
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
                return;
        }
    }

    std::string m_folder;
    uint32_t m_start;
    uint32_t m_end;
    HWAVEOUT m_wave = NULL;
    HANDLE m_thread = NULL;
    HANDLE m_bufferDone = NULL;
    HANDLE m_stop = NULL;
    WAVEHDR m_headers[kBufferCount] = {};
    std::vector<uint8_t> m_buffers[kBufferCount];
    DWORD m_clockStart = 0;
    DWORD m_pausedAt = 0;
    DWORD m_pausedTotal = 0;
    bool m_paused = false;
};

class PlayerLock
{
public:
    PlayerLock() { EnterCriticalSection(Section()); }
    ~PlayerLock() { LeaveCriticalSection(Section()); }
    static CRITICAL_SECTION* Section()
    {
        static CRITICAL_SECTION section;
        // The initializer of this static runs once, on the first call, so the section is ready
        // before anyone enters it.
        static bool made = (InitializeCriticalSection(&section), true);
        (void)made;
        return &section;
    }
};

std::map<int, std::unique_ptr<Player>>& Players()
{
    static std::map<int, std::unique_ptr<Player>> players;
    return players;
}

// The pointer is good only while the caller holds PlayerLock, since StopAudioPlayback can remove
// and destroy the player once the lock is free.
Player* FindPlayer(int handle)
{
    auto found = Players().find(handle);
    return found != Players().end() ? found->second.get() : nullptr;
}

// The audio track of the medium that holds the sector, or false.
bool FindAudioTrack(const MediumState& medium, uint32_t sector, MediumTrack* found)
{
    for (const MediumSession& session : medium.sessions) {
        for (const MediumTrack& track : session.Tracks()) {
            if (track.form == OVD_FORM_AUDIO && sector >= track.start && sector < track.start + track.length) {
                *found = track;
                return true;
            }
        }
    }
    return false;
}

// Counts the tracks of all sessions from 1, data tracks included, so the result is the number on
// the disc and not a count of audio tracks. A sector outside every track gives 0.
uint32_t TrackNumberOf(const MediumState& medium, uint32_t sector)
{
    uint32_t number = 0;
    for (const MediumSession& session : medium.sessions) {
        for (const MediumTrack& track : session.Tracks()) {
            ++number;
            if (sector >= track.start && sector < track.start + track.length)
                return number;
        }
    }
    return 0;
}

} // namespace

void StopAudioPlayback(int handle)
{
    // Declared outside the locked block so that the player is destroyed, and its thread joined,
    // after the lock is released. Other recorders' calls do not wait for that join.
    std::unique_ptr<Player> player;
    {
        PlayerLock lock;
        auto found = Players().find(handle);
        if (found == Players().end())
            return;
        player = std::move(found->second);
        Players().erase(found);
    }
}

void StopAllAudioPlayback()
{
    std::map<int, std::unique_ptr<Player>> players;
    {
        PlayerLock lock;
        // As for a single player, the map is emptied under the lock and the players end after it
        // is released.
        players.swap(Players());
    }
}

bool FillAudioPosition(int handle, const MediumState& medium, uint8_t* reply, int length)
{
    if (length < 16)
        return false;
    memset(reply, 0, static_cast<size_t>(length));
    reply[3] = 12;
    reply[4] = 1;
    PlayerLock lock;
    Player* player = FindPlayer(handle);
    if (!player) {
        reply[1] = kStatusNone;
        return true;
    }
    const uint32_t position = player->Position();
    // Completed is tested first, so a playback that has reached its end is reported as completed
    // even if it is also marked paused.
    reply[1] = player->Completed() ? kStatusCompleted : player->Paused() ? kStatusPaused : kStatusPlaying;
    MediumTrack track;
    // At the end of a playback the position can lie just past its track. If no audio track holds
    // it, the track fields and the relative address stay 0, and only the absolute address is
    // filled in.
    if (FindAudioTrack(medium, position, &track)) {
        reply[5] = static_cast<uint8_t>(0x10 | track.control);
        reply[6] = static_cast<uint8_t>(TrackNumberOf(medium, position));
        reply[7] = 1;
        PutBe32(reply + 12, position - track.start);
    }
    PutBe32(reply + 8, position);
    return true;
}

extern "C" {

int OVAPI CdrPlayAudioCap(int handle)
{
    DeviceLock lock;
    return FindOpenRecorder(handle) ? 1 : 0;
}

int OVAPI CdrPlayAudio(int handle, int sector, int count)
{
    DEVICE_TRY
    if (sector < 0 || count <= 0)
        return 0;
    std::string folder;
    uint32_t end = 0;
    {
        DeviceLock lock;
        RecorderSlot* slot = FindOpenRecorder(handle);
        if (!slot)
            return 0;
        MediumState medium = MediumState::Read(slot->spec.mediumFolder);
        MediumTrack track;
        if (!medium.HasUsableMedium() || medium.IsDvd() ||
            !FindAudioTrack(medium, static_cast<uint32_t>(sector), &track))
            return 0;
        folder = slot->spec.mediumFolder;
        // Playback ends with the track that holds the first sector. For a track from 1000 with 500
        // sectors, sector 1400 and count 300 give the end 1500, not 1700.
        end = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(sector) + uint32_t(count), track.start + track.length));
    }
    // The device lock is already released here, so joining the old thread does not hold it. The
    // new player is started before it enters the map, where other calls could reach it.
    StopAudioPlayback(handle);
    std::unique_ptr<Player> player(new Player(folder, static_cast<uint32_t>(sector), end));
    player->Start();
    PlayerLock lock;
    Players()[handle] = std::move(player);
    return 1;
    DEVICE_CATCH(0)
}

int OVAPI CdrPauseResume(int handle, int resume)
{
    DEVICE_TRY
    PlayerLock lock;
    Player* player = FindPlayer(handle);
    // A finished playback can be neither paused nor resumed; it answers 0, as does a handle
    // without a player.
    if (!player || player->Completed())
        return 0;
    player->Pause(resume == 0);
    return 1;
    DEVICE_CATCH(0)
}

// Start 0 stops the unit, which ends a playback; the disc stays in the drive.
int OVAPI CdrStartStopUnit(int handle, int start, int)
{
    DEVICE_TRY
    {
        DeviceLock lock;
        if (!FindOpenRecorder(handle))
            return 0;
    }
    if (!start)
        StopAudioPlayback(handle);
    return 1;
    DEVICE_CATCH(0)
}

} // extern "C"
