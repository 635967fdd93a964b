// WAVE reading and conversion to CD audio.
#include "AudioSource.h"

#include <string.h>

#include "ByteOrder.h"
#include "OvDevice.h"

namespace {

// Opens a RIFF/WAVE file of PCM sound and hands it out as whole sectors of 44.1 kHz, 16-bit
// stereo. Analyse must succeed before Read: it finds the format and the sample data, sets both
// read positions to the start and leaves the file open. Read then goes forward through the sound
// by one of three paths: a plain copy, a conversion of sample width and channels as it reads, or,
// at another rate, interpolation over the whole file held in memory.
const uint16_t kFormatPcm = 1;
const uint16_t kFormatExtensible = 0xFFFE;
const uint32_t kMinRate = 8000;
const uint32_t kMaxRate = 192000;
const uint64_t kMaxResampledBytes = 512ull * 1024 * 1024;  // whole-file resampling limit

// A short read counts as a failure, so callers must cut their request to what the file holds.
bool ReadAt(HANDLE file, uint64_t offset, void* buffer, DWORD count)
{
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    DWORD read = 0;
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
           ReadFile(file, buffer, count, &read, nullptr) && read == count;
}

// Every width is brought to signed 16 bits. 8-bit samples are unsigned around 128, so 128 gives 0
// and 0 gives -32768; for 24 and 32 bits the upper two bytes are kept and the lower ones dropped
// without rounding.
int16_t Sample(const uint8_t* p, uint16_t bits)
{
    switch (bits) {
    case 8: return static_cast<int16_t>((int(p[0]) - 128) << 8);
    case 16: return static_cast<int16_t>(GetLe16(p));
    case 24: return static_cast<int16_t>(GetLe16(p + 1));
    default: return static_cast<int16_t>(GetLe16(p + 2));
    }
}


} // namespace

AudioSource::~AudioSource() { Close(); }

// Can be called repeatedly, since the handle is reset; dropping the loaded samples keeps a later
// file from playing those of an earlier one.
void AudioSource::Close()
{
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    m_all.clear();
    m_loaded = false;
}

// The file stays open only when the result is kAudioOk; each failure path closes it.
int AudioSource::Analyse(const std::string& path)
{
    Close();
    m_file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (m_file == INVALID_HANDLE_VALUE)
        return kAudioNoFile;
    LARGE_INTEGER size;
    uint8_t head[12];
    if (!GetFileSizeEx(m_file, &size) || !ReadAt(m_file, 0, head, 12) ||
        memcmp(head, "RIFF", 4) != 0 || memcmp(head + 8, "WAVE", 4) != 0) {
        Close();
        return kAudioNoFile;
    }
    const uint64_t fileSize = static_cast<uint64_t>(size.QuadPart);
    uint64_t offset = 12;
    bool haveFormat = false;
    uint8_t chunk[8];
    while (offset + 8 <= fileSize && ReadAt(m_file, offset, chunk, 8)) {
        uint32_t chunkSize = GetLe32(chunk + 4);
        if (memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t format[40] = {};
            // Fewer than 16 bytes cannot hold the basic fields. A longer chunk is read up to the
            // 40 bytes of the extensible form.
            if (chunkSize < 16 || !ReadAt(m_file, offset + 8, format, chunkSize < 40 ? chunkSize : 40))
                break;
            uint16_t tag = GetLe16(format);
            m_channels = GetLe16(format + 2);
            m_rate = GetLe32(format + 4);
            m_blockAlign = GetLe16(format + 12);
            m_bits = GetLe16(format + 14);
            // The extensible form names its sample kind by a GUID whose first word is the tag.
            if (tag == kFormatExtensible && chunkSize >= 40)
                tag = GetLe16(format + 24);
            // The block size must match channels and width exactly: later code divides by it and
            // finds the right sample one width after the left.
            if (tag != kFormatPcm || m_channels < 1 || m_channels > 2 ||
                (m_bits != 8 && m_bits != 16 && m_bits != 24 && m_bits != 32) ||
                m_rate < kMinRate || m_rate > kMaxRate ||
                m_blockAlign != m_channels * (m_bits / 8)) {
                Close();
                return kAudioUnsupported;
            }
            haveFormat = true;
        } else if (memcmp(chunk, "data", 4) == 0) {
            // The frame count needs the block size and rate, so a data chunk ahead of the format
            // ends the search.
            if (!haveFormat)
                break;
            m_dataOffset = offset + 8;
            m_dataBytes = chunkSize;
            // A size field larger than the file, as in a truncated recording, is cut to the bytes
            // present.
            if (m_dataOffset + m_dataBytes > fileSize)
                m_dataBytes = fileSize - m_dataOffset;
            uint64_t frames = m_dataBytes / m_blockAlign;
            // Rounded up so that a last partial CD frame counts: one source frame at 8000 Hz gives
            // 6 CD frames (5.5 rounded up).
            m_cdFrames = m_rate == kCdRate ? frames : (frames * kCdRate + m_rate - 1) / m_rate;
            if (m_rate != kCdRate && m_cdFrames * kCdFrameBytes > kMaxResampledBytes) {
                Close();
                return kAudioUnsupported;
            }
            m_readPos = 0;
            m_nextFrame = 0;
            return kAudioOk;
        }
        // Chunks are padded to even length: a chunk of 5 bytes moves the offset by 14.
        offset += 8 + uint64_t(chunkSize) + (chunkSize & 1);
    }
    Close();
    return haveFormat ? kAudioNoFile : kAudioUnsupported;
}

bool AudioSource::Open(const std::string& path) { return Analyse(path) == kAudioOk; }

// Source frames from the read position as stereo 16-bit samples.
bool AudioSource::ReadFrames(uint64_t count, std::vector<int16_t>& out)
{
    uint64_t bytesLeft = m_dataBytes - m_readPos;
    uint64_t want = count * m_blockAlign;
    // Near the end only whole frames are taken; stray bytes of an incomplete last frame are left
    // out.
    if (want > bytesLeft)
        want = bytesLeft - bytesLeft % m_blockAlign;
    std::vector<uint8_t> raw(static_cast<size_t>(want));
    if (want && !ReadAt(m_file, m_dataOffset + m_readPos, raw.data(), static_cast<DWORD>(want)))
        return false;
    m_readPos += want;
    size_t frames = static_cast<size_t>(want / m_blockAlign);
    out.resize(frames * 2);
    const uint32_t width = m_bits / 8;
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* p = raw.data() + i * m_blockAlign;
        int16_t left = Sample(p, m_bits);
        out[i * 2] = left;
        // Mono sound goes to both channels.
        out[i * 2 + 1] = m_channels == 2 ? Sample(p + width, m_bits) : left;
    }
    return true;
}

bool AudioSource::LoadAll()
{
    m_readPos = 0;
    if (!ReadFrames(m_dataBytes / m_blockAlign, m_all))
        return false;
    m_loaded = true;
    return true;
}

// Past the end of the sound this still succeeds and delivers silence, so the caller must know from
// the length when to stop.
bool AudioSource::Read(uint8_t* buffer, uint32_t sectors)
{
    if (m_file == INVALID_HANDLE_VALUE)
        return false;
    const uint64_t frames = uint64_t(sectors) * (kCdSectorBytes / kCdFrameBytes);
    const size_t bytes = static_cast<size_t>(sectors) * kCdSectorBytes;
    int16_t* out = reinterpret_cast<int16_t*>(buffer);
    if (m_rate == kCdRate && m_bits == 16 && m_channels == 2) {
        // The samples as they are; zeros after their end.
        uint64_t bytesLeft = m_dataBytes - m_readPos;
        uint64_t want = frames * kCdFrameBytes;
        if (want > bytesLeft)
            want = bytesLeft & ~uint64_t(3);
        if (want && !ReadAt(m_file, m_dataOffset + m_readPos, buffer, static_cast<DWORD>(want)))
            return false;
        memset(buffer + want, 0, bytes - static_cast<size_t>(want));
        m_readPos += want;
        m_nextFrame += frames;
        return true;
    }
    // Cleared first because both paths below may fill only part of the buffer at the end of the
    // sound.
    memset(buffer, 0, bytes);
    if (m_rate == kCdRate) {
        std::vector<int16_t> samples;
        if (!ReadFrames(frames, samples))
            return false;
        memcpy(out, samples.data(), samples.size() * sizeof(int16_t));
        m_nextFrame += frames;
        return true;
    }
    if (!m_loaded && !LoadAll())
        return false;
    // Linear interpolation between the two source frames around each CD frame's time.
    const uint64_t sourceFrames = m_all.size() / 2;
    // At 48000 Hz, CD frame 1 has position 48000, so index 1 and fraction 3900: the value lies
    // 3900/44100 of the way from source frame 1 to frame 2. The last source frame has no successor
    // and is held.
    for (uint64_t i = 0; i < frames && m_nextFrame + i < m_cdFrames; ++i) {
        uint64_t position = (m_nextFrame + i) * m_rate;          // in units of 1/44100 frame
        uint64_t index = position / kCdRate;
        uint64_t fraction = position % kCdRate;
        for (int c = 0; c < 2; ++c) {
            int a = index < sourceFrames ? m_all[index * 2 + c] : 0;
            int b = index + 1 < sourceFrames ? m_all[(index + 1) * 2 + c] : a;
            int64_t value = a + (int64_t(b - a) * int64_t(fraction)) / int64_t(kCdRate);
            out[i * 2 + c] = static_cast<int16_t>(value);
        }
    }
    m_nextFrame += frames;
    return true;
}
