// Throughput of each converter chain on generated mixed data (encode and decode, memory to
// memory through the same stage protocol the backup worker uses).
//   ConvertersBench.exe write <file> <MiB>   writes the data set
//   ConvertersBench.exe run <file>           converts it with every chain and prints MB/s
#include <afx.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include <zlib.h>

#include "CConvertDataInstanceArrayClass.h"
#include "CConvertDataBaseClass.h"
#include "CConvertDataInstanceEntryClass.h"

namespace {

typedef CConvertDataBaseClass C;

// Room for the second stage's output. Pump counts a full buffer and hands it out again, so 40 MiB
// of output arrive as 16, 16 and 8.
const size_t kVolumeSize = 16 * 1024 * 1024;

// Runs of text, zeros and noise, like a mixed file tree.
void Generate(std::vector<unsigned char>& v)
{
    static const char kText[] = "Backup sets keep documents, pictures and mail; text compresses well. 0123456789\r\n";
    // A fixed start value makes each run generate the same bytes for a given size, which keeps
    // results comparable.
    unsigned x = 12345;
    size_t i = 0;
    while (i < v.size()) {
        x = x * 1103515245u + 12345u;
        // A run has 4,096 to 1,052,671 bytes; the last one is cut off at the end of the data.
        const size_t run = 4096 + (x >> 8) % (1 << 20);
        // Two high bits choose the kind: 0 and 1 give text, 2 gives slowly changing bytes and 3
        // gives noise.
        const unsigned kind = (x >> 28) % 4;
        for (size_t k = 0; k < run && i < v.size(); ++k, ++i) {
            if (kind <= 1) {
                v[i] = (unsigned char)kText[(i * 7 + k / 64) % (sizeof(kText) - 1)];
            } else if (kind == 2) {
                // The value stays the same for 4,096 bytes and then rises by one: offset 8,192
                // gives 2. The cast wraps it after 255.
                v[i] = (unsigned char)(i / 4096);
            } else {
                x = x * 1103515245u + 12345u;
                v[i] = (unsigned char)(x >> 16);
            }
        }
    }
}

// Pumps data through two stages; returns the bytes delivered or -1. keep, when given,
// receives the output.
long long Pump(C& first, C& second, const unsigned char* data, size_t size, std::vector<unsigned char>* keep)
{
    // Static, so later calls reuse the memory instead of allocating it. Two calls must therefore
    // not run at the same time.
    static std::vector<unsigned char> middle(C::kBufferSize);
    static std::vector<unsigned char> volume(kVolumeSize);
    ULONGLONG middleWritten = 0, volumeWritten = 0;
    long long total = 0;
    // FALSE tells the stage that no more input follows: it gets all the data at once. The second
    // stage gets TRUE below as long as the first still has output to deliver.
    first.SetInputMemory(data, (LONGLONG)size, FALSE);
    first.SetOutputMemory(middle.data(), C::kBufferSize, &middleWritten);
    second.ClearInput();
    second.SetOutputMemory(volume.data(), kVolumeSize, &volumeWritten);
    for (;;) {
        int a;
        while ((a = first.ConvertData()) == C::kProgress) {
        }
        // The first stage already has its whole input, so a request for more counts as a failure
        // here too.
        if (a != C::kFinished && a != C::kOutputFull)
            return -1;
        second.SetInputMemory(middle.data(), (LONGLONG)middleWritten, a == C::kOutputFull);
        int b;
        for (;;) {
            // Runs the second stage until it has used up the middle buffer. When its output is
            // full, it gets the volume buffer again and goes on with the same input.
            b = second.ConvertData();
            if (b == C::kProgress)
                continue;
            if (b == C::kOutputFull || b == C::kFinished) {
                total += (long long)volumeWritten;
                if (keep != NULL)
                    keep->insert(keep->end(), volume.begin(), volume.begin() + (size_t)volumeWritten);
                // The second stage may finish only after the first has; ending earlier would mean
                // lost data, so it returns -1.
                if (b == C::kFinished)
                    return a == C::kFinished ? total : -1;
                second.SetOutputMemory(volume.data(), kVolumeSize, &volumeWritten);
                continue;
            }
            break;
        }
        // Asking for input is right only while the first stage has more to give. The second has
        // then used up the middle buffer, so the first may overwrite it.
        if (b != C::kNeedInput || a == C::kFinished)
            return -1;
        first.SetOutputMemory(middle.data(), C::kBufferSize, &middleWritten);
    }
}

double Seconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (double)(end.QuadPart - start.QuadPart) / (double)frequency.QuadPart;
}

struct Stages
{
    CConvertDataInstanceArrayClass chain;
    C* compression;
    C* encryption;

    Stages(int compressionKind, int encryptionKind, DWORD direction)
    {
        // The pointers come from the entries of chain, so they are usable only as long as this
        // object lives.
        compression = chain.FindOrAddKind(compressionKind)->m_pConverter;
        encryption = chain.FindOrAddKind(encryptionKind)->m_pConverter;
        C::InitParam plain(direction);
        C::EncodeInitParam keyed(direction);
        static const char kKey[] = "Bench-Key-2026.12.16&Throughput-Of-The-Converter-Chains";
        // The 56 bytes are the text's 55 characters and its terminating zero. A shorter text needs
        // a smaller count, or the read would run past the array.
        keyed.SetKeyMaterial(kKey, 56);
        compression->Initialize(&plain);
        encryption->Initialize(&keyed);
    }
};

int Run(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (file == NULL) {
        fprintf(stderr, "cannot open %s\n", path);
        return 1;
    }
    fseek(file, 0, SEEK_END);
    // The 64-bit call is needed because long has 32 bits on Windows, too few for files of 2 GiB
    // and more.
    const long long size = _ftelli64(file);
    fseek(file, 0, SEEK_SET);
    std::vector<unsigned char> data((size_t)size);
    const size_t got = fread(data.data(), 1, data.size(), file);
    fclose(file);
    if (got != data.size()) {
        fprintf(stderr, "short read\n");
        return 1;
    }

    struct Chain
    {
        const char* name;
        int compressionKind;
        int encryptionKind;
    } chains[] = {
        {"none", kConvertKindNoCompression, kConvertKindNoEncryption},
        {"zlib", kConvertKindZlib, kConvertKindNoEncryption},
        {"blowfish", kConvertKindNoCompression, kConvertKindBlowfish},
        {"zlib+blowfish", kConvertKindZlib, kConvertKindBlowfish},
    };
    const double mb = (double)size / 1e6;
    int context = 0;
    int failures = 0;
    for (const Chain& c : chains) {
        Stages encode(c.compressionKind, c.encryptionKind, 1);
        Stages decode(c.compressionKind, c.encryptionKind, 0);
        std::vector<unsigned char> stored;
        // Reserved before the clock starts, so that collecting the output seldom or never has to
        // move it during the timed encoding. It allows for 1% growth plus 1 MiB.
        stored.reserve(data.size() + data.size() / 100 + (1 << 20));

        encode.compression->Reset(&context);
        encode.encryption->Reset(&context);
        LARGE_INTEGER t0, t1, t2, t3;
        QueryPerformanceCounter(&t0);
        const long long storedSize = Pump(*encode.compression, *encode.encryption, data.data(), data.size(), &stored);
        QueryPerformanceCounter(&t1);
        DWORD info = 0;
        // Taken after all data has gone through the encoder, and given to the decoding stage after
        // its Reset and before its first byte.
        encode.encryption->GetEncodeInfo(&info);

        decode.compression->Reset(&context);
        decode.encryption->Reset(&context);
        decode.encryption->SetDecodeInfo(&info);
        QueryPerformanceCounter(&t2);
        // Decoding runs the stages in reverse: decrypt first, then decompress. The output is
        // counted but not kept.
        const long long back = Pump(*decode.encryption, *decode.compression, stored.data(), stored.size(), NULL);
        QueryPerformanceCounter(&t3);

        // A chain passes when both pumps end properly and decoding delivers as many bytes as the
        // file holds.
        const bool ok = storedSize >= 0 && back == size;
        failures += ok ? 0 : 1;
        printf("%-16s encode %8.1f MB/s   decode %8.1f MB/s   stored %6.1f%%%s\n", c.name,
               mb / Seconds(t0, t1), mb / Seconds(t2, t3), 100.0 * (double)storedSize / (double)size,
               ok ? "" : "   FAILED");
        fflush(stdout);
    }

    // The same zlib library called directly, to tell the converter's share from the library's.
    std::vector<unsigned char> packed(compressBound((uLong)data.size()));
    // On entry this is the room in packed, on return the compressed length. compressBound gives
    // the worst case, so the buffer is large enough.
    uLongf packedSize = (uLongf)packed.size();
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    const int result = compress2(packed.data(), &packedSize, data.data(), (uLong)data.size(), Z_DEFAULT_COMPRESSION);
    QueryPerformanceCounter(&t1);
    printf("%-16s encode %8.1f MB/s   (compress2 of the linked zlib %s)\n", "zlib library", mb / Seconds(t0, t1),
           zlibVersion());
    failures += result == Z_OK ? 0 : 1;
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && strcmp(argv[1], "write") == 0) {
        // The cast comes before the multiplication, so 3000 MiB do not overflow an int.
        std::vector<unsigned char> data((size_t)atoi(argv[3]) * 1024 * 1024);
        Generate(data);
        FILE* file = fopen(argv[2], "wb");
        if (file == NULL || fwrite(data.data(), 1, data.size(), file) != data.size()) {
            fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        fclose(file);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "run") == 0)
        return Run(argv[2]);
    fprintf(stderr, "usage: ConvertersBench write <file> <MiB> | run <file>\n");
    return 2;
}
