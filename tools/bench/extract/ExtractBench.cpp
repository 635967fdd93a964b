// Audio extraction benchmark: saves every audio track of the CD in the first virtual recorder
// as WAV files into a folder, through the engine as the extraction dialog does, and prints the
// bytes and seconds. VirtualRecorders.ini must lie beside OVDEVICE.dll.
//   extract_bench <target folder>
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <vector>

#include "OvEngine.h"
#include "OvRecording.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: extract_bench <target folder>\n");
        return 2;
    }
    if (OveInit() != 0) {
        fprintf(stderr, "extract_bench: the engine did not start\n");
        return 1;
    }
    int count = 0;
    _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
    int handle = OveSearchRecorder(&count, records, 0, 0) && count > 0 ? OveSelectRecorder(&records[0]) : -1;
    std::vector<uint8_t> table(100 * 96);
    int tracks = 0, analysis = 0;
    if (handle < 0 || !OvRecDiscFastAnalyze2(handle, &tracks, table.data(), &analysis, 0, 0)) {
        fprintf(stderr, "extract_bench: no disc to read\n");
        OveEnd();
        return 1;
    }
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    uint64_t bytes = 0;
    AudioPreMakeFile(handle, analysis);
    for (int track = 1; track <= tracks; ++track) {
        int32_t mode = 0, length = 0;
        memcpy(&mode, table.data() + track * 96 + 4, 4);
        memcpy(&length, table.data() + track * 96 + 48, 4);
        if (mode != -1)
            continue;
        char path[264];
        snprintf(path, sizeof(path), "%s\\CD01_%02d.WAV", argv[1], track);
        if (AudioMakeFile(handle, 1, table.data() + track * 96, path, 0, 2, 0, -1) != 1) {
            fprintf(stderr, "extract_bench: track %d failed\n", track);
            OveEnd();
            return 1;
        }
        bytes += uint64_t(length) * 2352;
    }
    AudioEndMakeFile(handle, analysis);
    QueryPerformanceCounter(&end);
    double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    printf("%-16s bytes %12llu  seconds %7.2f  %8.1f MB/s\n", "extraction", (unsigned long long)bytes, seconds,
           bytes / 1e6 / seconds);
    OveEnd();
    return 0;
}
