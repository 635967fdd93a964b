// Audio files of audio tracks: RIFF WAVE files of linear PCM, read as CD audio (44.1 kHz,
// 16-bit, two channels, little-endian). Other rates are resampled linearly, mono is doubled,
// 8-bit samples are widened and 24- and 32-bit samples keep their upper 16 bits.
#pragma once

#include <windows.h>

#include <stdint.h>
#include <string>
#include <vector>

#include "RawSector.h"

// Results of AudioSource::Analyse.
enum {
    kAudioOk = 0,
    kAudioNoFile = -1,       // missing or no RIFF WAVE file
    kAudioUnsupported = -2   // a WAVE file of a form that is not converted
};

const uint32_t kCdFrameBytes = 4;        // one stereo 16-bit sample pair
const uint32_t kCdSectorBytes = 2352;
const uint32_t kCdRate = 44100;

class AudioSource {
public:
    AudioSource() = default;
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Reads the header of a WAVE file; kAudio*. On success the CD audio byte count is known.
    int Analyse(const std::string& path);
    // Opens the file for reading from its first sample; FALSE when it cannot be read.
    bool Open(const std::string& path);
    void Close();
    // Next count sectors of CD audio; zeros after the end of the samples.
    bool Read(uint8_t* buffer, uint32_t sectors);

    uint64_t CdBytes() const { return m_cdFrames * kCdFrameBytes; }
    uint32_t Rate() const { return m_rate; }
    uint16_t Channels() const { return m_channels; }
    uint16_t Bits() const { return m_bits; }

private:
    bool ReadFrames(uint64_t count, std::vector<int16_t>& out);
    bool LoadAll();

    HANDLE m_file = INVALID_HANDLE_VALUE;
    uint64_t m_dataOffset = 0;
    uint64_t m_dataBytes = 0;
    uint32_t m_rate = 0;
    uint16_t m_channels = 0;
    uint16_t m_bits = 0;
    uint16_t m_blockAlign = 0;
    uint64_t m_cdFrames = 0;
    uint64_t m_readPos = 0;              // source bytes read (same-rate path)
    uint64_t m_nextFrame = 0;            // next CD frame to produce
    std::vector<int16_t> m_all;          // whole file as stereo 16-bit (resampled path)
    bool m_loaded = false;
};
