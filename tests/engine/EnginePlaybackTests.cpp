// Audio playback of a disc's tracks on the virtual recorders, and the recorder checks the disc
// writer's shell asks for: the image recorder, DVD-RAM, the next writable track, the recorder
// set up again and the libraries' copyright texts.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "EngineFixture.h"
#include "OvRecording.h"
#include "OvTools.h"

namespace {

// SetUpWithMedia insists on exactly two recorders. The first can take every kind of disc the tests
// below put in; the second differs by its ImageRecorder mark.
const char kPlaybackRecorders[] =
    "[Recorders]\r\nCount=2\r\n"
    "[Recorder1]\r\nVendor=KELTO\r\nProduct=VIRTUAL CD-RW\r\nDriveLetter=R\r\nMedia=CD-R, CD-RW, DVD-RW, DVD-RAM\r\n"
    "MediumFolder=media\\one\r\n"
    "[Recorder2]\r\nVendor=KELTO\r\nProduct=IMAGE\r\nImageRecorder=1\r\nMedia=CD-R\r\nMediumFolder=media\\two\r\n";

// These are the audio status values found in byte 1 of the sub-channel reply.
const uint8_t kPlaying = 0x11;
const uint8_t kPaused = 0x12;
const uint8_t kCompleted = 0x13;
const uint8_t kNoStatus = 0x15;

// The defaults stand for a failed read: status 0 is none of the four values above.
struct Position {
    uint8_t status = 0;
    uint32_t absolute = 0;
    uint32_t relative = 0;
    int track = 0;
};

uint32_t Big32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

class EnginePlaybackTest : public EngineTest {
protected:
    // The base SetUp is replaced, not extended, because SetUpWithMedia calls it itself before it
    // writes the media folders and selects the first recorder.
    void SetUp() override { SetUpWithMedia(kPlaybackRecorders, ""); }
    // A CD-R with a data session of 20 sectors and then an audio session of ten seconds.
    void RecordDataThenAudio()
    {
        const std::string data = EngineFolder::Get().Folder() + "\\data.iso";
        const std::string audio = EngineFolder::Get().Folder() + "\\audio.raw";
        WriteFileBytes(data, std::string(2048 * 20, 'D'));
        // A CD plays 75 sectors of 2352 bytes a second, so 750 sectors last ten seconds.
        WriteFileBytes(audio, std::string(2352 * 750, '\x10'));
        ASSERT_TRUE(EngineFolder::Get().MediumCommand(m_one, "insert CD-R"));
        ASSERT_TRUE(EngineFolder::Get().MediumCommand(m_one, "record data \"" + data + "\""));
        ASSERT_TRUE(EngineFolder::Get().MediumCommand(m_one, "record audio \"" + audio + "\" close"));
        _tagCdrTrackInfo track;
        memset(&track, 0, sizeof(track));
        track.dwTrackNumber = 2;
        ASSERT_NE(0, OV(CdrGetTrackInfo)(m_handle, &track));
        // An audio track reports this value in place of a data mode, which confirms that track 2
        // is the audio.
        ASSERT_EQ(0xFFFFFFFFu, track.dwDataMode);
        // Track information counts sectors from 150, while playback and the sub-channel position
        // count from 0. Without the subtraction every position below would be two seconds off.
        m_audioStart = track.dwStartSector - 150;
        m_audioLength = track.dwTrackSize;
    }
    Position Read()
    {
        uint8_t reply[16];
        memset(reply, 0xEE, sizeof(reply));
        Position position;
        // A refused read returns the default position, so the filler bytes never reach a test.
        if (!OV(CdrReadSUBCHANNEL)(m_handle, 1, 1, reply, sizeof(reply), 0))
            return position;
        // The reply holds the status in byte 1, the track in byte 6, the absolute sector in bytes
        // 8 to 11 and the sector within the track in bytes 12 to 15, both with the high byte
        // first.
        position.status = reply[1];
        position.track = reply[6];
        position.absolute = Big32(reply + 8);
        position.relative = Big32(reply + 12);
        return position;
    }
    // The position once it has moved past the sector, or the last one read within the time.
    Position WaitPast(uint32_t sector, DWORD ms = 5000)
    {
        Position position;
        // The unsigned difference stays right when the tick count wraps round. Running out of time
        // is not reported here; the caller's checks on the position show it.
        for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
            position = Read();
            if (position.absolute > sector || position.status == kCompleted)
                break;
            Sleep(20);
        }
        return position;
    }

    uint32_t m_audioStart = 0;
    uint32_t m_audioLength = 0;
};

TEST_F(EnginePlaybackTest, AudioTrackPlaysPausesResumesAndStopsWithAMovingPosition)
{
    RecordDataThenAudio();
    EXPECT_EQ(1, OV(CdrPlayAudioCap)(m_handle));
    EXPECT_EQ(kNoStatus, Read().status);

    ASSERT_EQ(1, OV(CdrPlayAudio)(m_handle, int(m_audioStart), int(m_audioLength)));
    // Ten sectors pass in about 0.13 seconds, so the wait is short, and the ten-second track is
    // still far from its end.
    Position playing = WaitPast(m_audioStart + 10);
    EXPECT_EQ(kPlaying, playing.status);
    EXPECT_GT(playing.absolute, m_audioStart + 10) << "the position moves with the clock";
    EXPECT_LT(playing.absolute, m_audioStart + m_audioLength);
    EXPECT_EQ(2, playing.track);
    EXPECT_EQ(playing.absolute - m_audioStart, playing.relative);

    ASSERT_EQ(1, OV(CdrPauseResume)(m_handle, 0));
    Position paused = Read();
    EXPECT_EQ(kPaused, paused.status);
    // A playback still running would move on by about 30 sectors in this time.
    Sleep(400);
    EXPECT_EQ(paused.absolute, Read().absolute) << "a paused playback keeps its place";

    ASSERT_EQ(1, OV(CdrPauseResume)(m_handle, 1));
    Position resumed = WaitPast(paused.absolute + 5);
    EXPECT_EQ(kPlaying, resumed.status);
    EXPECT_GT(resumed.absolute, paused.absolute + 5);

    // Stopping drops the playback instead of holding it, so the status returns to none and a
    // resume is refused.
    ASSERT_EQ(1, OV(CdrStartStopUnit)(m_handle, 0, 1));
    EXPECT_EQ(kNoStatus, Read().status);
    EXPECT_EQ(0, OV(CdrPauseResume)(m_handle, 1)) << "nothing left to resume";
}

TEST_F(EnginePlaybackTest, PlaybackEndsAtItsLastSectorOrWithTheDisc)
{
    RecordDataThenAudio();
    // This is the sector just behind the track: with a length of 750 it is the start plus 750.
    const uint32_t last = m_audioStart + m_audioLength;
    // Starting 15 sectors before the end leaves a fifth of a second to play, while the count
    // reaches far beyond the track.
    ASSERT_EQ(1, OV(CdrPlayAudio)(m_handle, int(last - 15), 100000));
    // The position never goes beyond this sector, so the wait ends on the completed status.
    Position end = WaitPast(last);
    EXPECT_EQ(kCompleted, end.status);
    EXPECT_EQ(last, end.absolute) << "a count past the track's end stops at its last sector";
    EXPECT_EQ(0, OV(CdrPauseResume)(m_handle, 0)) << "a completed playback does not pause";

    // A data track does not play; a disc taken out ends a playback.
    EXPECT_EQ(0, OV(CdrPlayAudio)(m_handle, 5, 10));
    ASSERT_EQ(1, OV(CdrPlayAudio)(m_handle, int(m_audioStart), int(m_audioLength)));
    ASSERT_TRUE(EngineFolder::Get().MediumCommand(m_one, "open"));
    uint8_t reply[16];
    // With the tray open the position cannot be read at all. After closing, it can be read again
    // but reports no status, so the playback does not carry on with the returned disc.
    EXPECT_EQ(0, OV(CdrReadSUBCHANNEL)(m_handle, 1, 1, reply, sizeof(reply), 0));
    ASSERT_TRUE(EngineFolder::Get().MediumCommand(m_one, "close"));
    EXPECT_EQ(kNoStatus, Read().status);
    EXPECT_EQ(0, OV(CdrReadSUBCHANNEL)(m_handle, 1, 1, reply, 15, 0)) << "the reply needs 16 bytes";
}

TEST_F(EnginePlaybackTest, ImageRecorderIsMarkedInItsRecordAndItsHandle)
{
    EXPECT_EQ(0u, m_records[0].dwImageRecorder);
    EXPECT_EQ(1u, m_records[1].dwImageRecorder);
    EXPECT_EQ(0, OV(OveIsVirtualRecorder)(m_handle));
    // The fixture selected only the first recorder, so the image recorder needs a handle of its
    // own for the check.
    const int image = OV(OveSelectRecorder)(&m_records[1]);
    ASSERT_NE(OV_NO_RECORDER, image);
    EXPECT_EQ(1, OV(OveIsVirtualRecorder)(image));
    EXPECT_NE(0u, m_records[0].dwMaxReadSpeed) << "the read speed moved out of the image mark's place";
}

TEST_F(EnginePlaybackTest, DiscKindsNextWritableTrackSetUpAndCopyrights)
{
    struct {
        const char* kind;
        const char* extra;
        int dvdRam;
        int restricted;
    } media[] = {
        {"DVD-RAM", "", 1, 0},
        {"DVD-RW", "Profile=19\r\n", 0, 1},
        {"CD-RW", "", 0, 0},
    };
    for (const auto& m : media) {
        // The state is rewritten under the running engine and the selected handle; the calls below
        // see the new disc without a restart.
        EngineFolder::Get().MediumFolder("one", std::string("[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=") + m.kind +
                                                    "\r\nState=Blank\r\nRewritable=1\r\n" + m.extra);
        EXPECT_EQ(m.dvdRam, OV(CdrCheckDVDRAM)(m_handle)) << m.kind;
        EXPECT_EQ(m.restricted, OV(CdrCheckDVDRWRo)(m_handle)) << m.kind;
    }

    // An appendable CD continues behind its session, its lead-out and the next lead-in; a closed
    // one takes no further track.
    EngineFolder::Get().MediumFolder("one", "[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Appendable\r\n"
                                            "Sessions=1\r\n[Session1]\r\nStart=0\r\nLength=1000\r\n");
    _tagCdrTrackInfo next;
    memset(&next, 0, sizeof(next));
    ASSERT_EQ(1, OV(OvRecGetNextTrackInfo)(m_handle, &next));
    EXPECT_NE(uint32_t(-8), next.dwSize);
    // The session's 1000 sectors are rounded up to a multiple of 16, which gives 1008. With 11400
    // for lead-out and lead-in and 150 for the pregap the next track starts at 12558.
    EXPECT_EQ(1008u + 11400u + 150u, next.dwStartSector);
    EngineFolder::Get().MediumFolder("one", "[Medium]\r\nTray=Closed\r\nLoaded=1\r\nKind=CD-R\r\nState=Closed\r\n"
                                            "Sessions=1\r\n[Session1]\r\nStart=0\r\nLength=1000\r\n");
    ASSERT_EQ(1, OV(OvRecGetNextTrackInfo)(m_handle, &next));
    // The call succeeds on a closed disc too; this size is the mark that no track can follow. Only
    // a missing disc makes the call itself fail.
    EXPECT_EQ(uint32_t(-8), next.dwSize);
    ASSERT_TRUE(EngineFolder::Get().MediumCommand(m_one, "remove"));
    EXPECT_EQ(0, OV(OvRecGetNextTrackInfo)(m_handle, &next)) << "no disc";

    EXPECT_EQ(1, OV(OvRecBasicSetup)(m_handle, 0, 0, 0, 65535, 65535));
    // An offset of 50 gives a handle that was never handed out, and the setup refuses it.
    EXPECT_EQ(0, OV(OvRecBasicSetup)(m_handle + 50, 0, 0, 0, 65535, 65535));

    char text[256];
    // The index picks the library: 0 is the engine, 1 the device, and 2 is refused. Each text
    // begins with the DLL's name and a line break, 13 characters, and only these are compared.
    ASSERT_EQ(1, OV(OveGetDLLCopyright)(0, text));
    EXPECT_EQ(0, strncmp(text, "OVENGINE.dll\n", 13)) << text;
    ASSERT_EQ(1, OV(OveGetDLLCopyright)(1, text));
    EXPECT_EQ(0, strncmp(text, "OVDEVICE.dll\n", 13)) << text;
    EXPECT_EQ(0, OV(OveGetDLLCopyright)(2, text));
}

} // namespace
