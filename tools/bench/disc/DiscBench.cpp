// Writes a mixed-mode layout onto a virtual CD recorder through the stand-in engine and prints
// the throughput: the data track holds the *.dat files of the source folder, each *.wav file
// becomes an audio track.
//   disc_bench.exe <source folder>
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "DiscProgram.h"

// Sets up the engine folder and a one-recorder configuration before OveInit, selects the first
// recorder found and inserts a blank medium into it. One pass over the top level of the source
// folder then sorts the files: names ending in .wav become audio tracks, every other file goes
// into the tree for the data track. RecordSession gets both and is the only call inside the timed
// span. The exit code is 2 for wrong usage, 1 for a failed setup or recording and 0 for success.
int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: disc_bench source-folder\n");
        return 2;
    }
    EngineFolder& engine = EngineFolder::Get();
    if (!engine.Loaded()) {
        fprintf(stderr, "disc_bench: the engine DLLs were not loaded\n");
        return 1;
    }
    engine.Clean();
    std::string medium = engine.MediumFolder("cd", "");
    engine.WriteConfig("[Recorders]\r\nCount=1\r\n[Recorder1]\r\nId=1\r\nDriveNumber=3\r\nVendor=KELTO\r\n"
                       "Product=VIRTUAL CD\r\nMedia=CD-R, CD-RW\r\nWriteModes=Incremental, DiscAtOnce\r\n"
                       "CD-R Speeds=8,16\r\nMediumFolder=media\\cd\r\n");
    if (OV(OveInit)() != 0)
        return 1;
    int count = 0;
    _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
    if (!OV(OveSearchRecorder)(&count, records, 0, 0) || count < 1)
        return 1;
    int recorder = OV(OveSelectRecorder)(&records[0]);
    engine.MediumCommand(medium, "insert CD-R 400000");

    std::string source = argv[1];
    TreeNode root;
    SessionRequest request;
    request.discAtOnce = true;
    request.closeDisc = true;
    // With "test" as second argument only a test pass runs: what reading and laying out cost.
    if (argc > 2 && strcmp(argv[2], "test") == 0)
        request.passes = 2;
    // The data track comes first and names no file, since its content is passed separately as the
    // tree; the audio tracks are appended behind it.
    request.tracks.push_back(TrackRequest{4, "", 0, 0, 0, "", false});
    uint64_t bytes = 0;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((source + "\\*").c_str(), &data);
    std::vector<std::string> waves;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = data.cFileName;
            // The high half is widened before the shift, because shifting a 32-bit value by 32 is
            // undefined. High 1 and low 5 give 4294967301.
            uint64_t size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            // This drops "." and ".." along with real subfolders. In a do-while loop, continue
            // still evaluates the condition, so the search moves on.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            // The length test keeps the subtraction from wrapping and leaves a file named just
            // ".wav" to the data track. For "a.wav" the comparison starts at offset 1.
            if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".wav") == 0)
                waves.push_back(source + "\\" + name);
            else
                root.AddFile(name, source + "\\" + name, size);
            bytes += size;
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    for (const std::string& wave : waves)
        request.tracks.push_back(TrackRequest{8, wave, 0, 150, 0, "", false});

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    bool ok = RecordSession(recorder, root, request);
    QueryPerformanceCounter(&end);
    const double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    printf("%-16s files %8u  bytes %12llu  seconds %7.3f  %8.1f MB/s  result %s\n", "disc writer",
           static_cast<unsigned>(root.children.size() + waves.size()), static_cast<unsigned long long>(bytes),
           seconds, seconds > 0 ? bytes / 1e6 / seconds : 0.0, ok ? "ok" : "failed");
    OV(OveEnd)();
    engine.Clean();
    return ok ? 0 : 1;
}
