// Disc copy: a CD read whole into the image cache of the work folder (every sector raw, with its
// sessions, tracks, catalog number, ISRCs and CD-TEXT), or a DVD (its data sectors and
// sessions), then written from the cache onto the blank disc of the same kind
// in the recorder, sector for sector at the same addresses.
// From the same recorder the tray opens between reading and writing and the user is asked for
// the blank disc. A source that cannot be read or a disc without the room is refused before
// anything is written.
#include "DiscCopy.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "OvDevice.h"
#include "OvRecording.h"
#include "OvTools.h"
#include "OvSettings.h"

namespace {

// Sectors moved per transfer. The buffers of ReadIntoCache and WritePass are sized by it, and
// ForEachChunk hands out no larger count, so 32 data sectors take 65536 bytes.
const uint32_t kChunk = 32;
// Taken off the start sectors that CdrGetTrackInfo reports: a track reported at 150 starts at
// sector 0 in CopyTrack, in the cache and in the read and write calls.
const uint32_t kAddressOffset = 150;

// Falls back to the user's temp folder when no work root is set. A path that is found ends in a
// separator, because Create appends the file names directly.
std::string CacheFolder()
{
    std::string folder = DiscMgrGetWorkRoot();
    if (folder.empty()) {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        folder = temp;
    }
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder;
}

// The two cache files: every sector of a CD raw, and the 2048-byte sectors of a DVD.
struct ImageCache {
    std::string rawPath, dataPath;
    HANDLE raw = INVALID_HANDLE_VALUE;
    HANDLE data = INVALID_HANDLE_VALUE;

    // The thread id in the name keeps copies on different threads apart: thread 0x1A2C gets
    // copy00001A2C.$rw and copy00001A2C.$dt. Both files are created for either kind of disc; the
    // one that is not needed stays empty.
    bool Create()
    {
        std::string folder = CacheFolder();
        char name[64];
        sprintf(name, "copy%08lX", static_cast<unsigned long>(GetCurrentThreadId()));
        rawPath = folder + name + ".$rw";
        dataPath = folder + name + ".$dt";
        raw = CreateFileA(rawPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        data = CreateFileA(dataPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        return raw != INVALID_HANDLE_VALUE && data != INVALID_HANDLE_VALUE;
    }
    // One positioned transfer. The offset is set on each call, so the order of reads and writes
    // does not matter, and a short write (a full drive, for instance) counts as a failure.
    static bool At(HANDLE file, uint64_t offset, void* buffer, uint32_t bytes, bool write)
    {
        LARGE_INTEGER where;
        where.QuadPart = static_cast<LONGLONG>(offset);
        DWORD done = 0;
        if (!SetFilePointerEx(file, where, nullptr, FILE_BEGIN))
            return false;
        if (write)
            return WriteFile(file, buffer, bytes, &done, nullptr) && done == bytes;
        if (!ReadFile(file, buffer, bytes, &done, nullptr))
            return false;
        // Reading past the end of the cache file is no error: the part that was not there is
        // handed out as zeros.
        if (done < bytes)
            memset(static_cast<uint8_t*>(buffer) + done, 0, bytes - done);
        return true;
    }
    // A null buffer skips its file. The disc address is also the position in the file, so gaps
    // between sessions stay gaps. The product needs 64 bits: sector 2300000 of a DVD lies at byte
    // 4710400000, beyond a uint32_t.
    bool Put(uint32_t sector, uint32_t count, uint8_t* rawSectors, uint8_t* dataSectors)
    {
        return (!rawSectors || At(raw, uint64_t(sector) * OVD_RAW_SECTOR, rawSectors, count * OVD_RAW_SECTOR, true)) &&
               (!dataSectors || At(data, uint64_t(sector) * kSectorSize, dataSectors, count * kSectorSize, true));
    }
    // The counterpart of Put with the same offsets; a buffer must hold count sectors of its kind.
    bool Get(uint32_t sector, uint32_t count, uint8_t* rawSectors, uint8_t* dataSectors)
    {
        return (!rawSectors || At(raw, uint64_t(sector) * OVD_RAW_SECTOR, rawSectors, count * OVD_RAW_SECTOR, false)) &&
               (!dataSectors || At(data, uint64_t(sector) * kSectorSize, dataSectors, count * kSectorSize, false));
    }
    // The files are opened without sharing, so the handles must be closed before DeleteFileA can
    // succeed. Being a destructor, it removes the cache on each way out of RunCopy, including a
    // cancelled copy.
    ~ImageCache()
    {
        if (raw != INVALID_HANDLE_VALUE)
            CloseHandle(raw);
        if (data != INVALID_HANDLE_VALUE)
            CloseHandle(data);
        if (!rawPath.empty())
            DeleteFileA(rawPath.c_str());
        if (!dataPath.empty())
            DeleteFileA(dataPath.c_str());
    }
};

// Position for the progress bar from 0 to 1000: 500 of 2000 sectors give 250. An empty total
// counts as finished, which also avoids a division by zero.
uint32_t PerMille(uint64_t done, uint64_t total)
{
    return total ? static_cast<uint32_t>(std::min<uint64_t>(1000, done * 1000 / total)) : 1000;
}

// Walks the sectors of every track; step(sector, count) returns false to stop.
template <typename Step> bool ForEachChunk(const CopyDisc& disc, Step step)
{
    // Each track is walked from the start of its pregap, and its last chunk is cut to what is
    // left. With start 150, pregap 150 and length 100 the walk covers sectors 0 to 249: seven
    // chunks of 32, then one of 26. The track is passed to step as well.
    for (const CopySession& session : disc.sessions)
        for (const CopyTrack& track : session.tracks) {
            // Cannot wrap below zero, since ReadCopyDisc refuses a track whose pregap is larger
            // than its start.
            const uint32_t first = track.start - track.pregap;
            const uint32_t end = track.start + track.length;
            for (uint32_t sector = first; sector < end; sector += kChunk)
                if (!step(track, sector, std::min(kChunk, end - sector)))
                    return false;
        }
    return true;
}

// Shows the upper progress bar for as long as the object lives. The destructor hides it, so a pass
// can return early at any point without leaving the bar on the screen.
struct Progress {
    uint64_t total = 0;
    uint64_t done = 0;
    explicit Progress(const char* who, uint64_t sectors) : total(sectors)
    {
        RaiseProgress(OV_PROGRESS_WHO, 0, who);
        RaiseProgress(OV_PROGRESS_CANCEL_ON, 0, nullptr);
        RaiseProgress(OV_PROGRESS_UPPER_SHOW, 0, nullptr);
        RaiseProgress(OV_PROGRESS_UPPER_POS, 0, nullptr);
    }
    // False when the user stopped the copy.
    bool Step(uint32_t count)
    {
        // Counted before the stop question, so the chunk just handled is part of the position
        // shown even when the user stops there.
        done += count;
        RaiseProgress(OV_PROGRESS_UPPER_POS, PerMille(done, total), nullptr);
        if (RaiseProgress(OV_PROGRESS_CONTINUE, 0, nullptr))
            return true;
        Report("The disc copy was stopped.\n");
        return false;
    }
    ~Progress() { RaiseProgress(OV_PROGRESS_UPPER_HIDE, 0, nullptr); }
};

// Adds up the same ranges ForEachChunk walks, pregaps included, so that the progress bar reaches
// exactly 1000 at the last chunk. Gaps that belong to no track are not counted.
uint64_t SectorCount(const CopyDisc& disc)
{
    uint64_t count = 0;
    for (const CopySession& session : disc.sessions)
        for (const CopyTrack& track : session.tracks)
            count += track.pregap + track.length;
    return count;
}

// Fills one of the two cache files: raw sectors for a CD, data sectors for a DVD. The first failed
// read or store ends the walk, and so does a stop by the user; the reason has been reported by
// then.
bool ReadIntoCache(int source, const CopyDisc& disc, ImageCache& cache)
{
    std::vector<uint8_t> raw(size_t(kChunk) * OVD_RAW_SECTOR), data(size_t(kChunk) * kSectorSize);
    Progress progress("Reading the source disc", SectorCount(disc));
    return ForEachChunk(disc, [&](const CopyTrack&, uint32_t sector, uint32_t count) {
        // A CD's raw sectors hold the user bytes of its data sectors too.
        const bool user = disc.dvd;
        if ((!disc.dvd &&
             !CdrRead(source, raw.data(), static_cast<int>(sector), static_cast<int>(count), 0, OVD_RAW_SECTOR)) ||
            (user && !CdrRead(source, data.data(), static_cast<int>(sector), static_cast<int>(count), 0, kSectorSize))) {
            Report("The source disc could not be read.\n");
            // The failing chunk's first sector goes with the error; errors that concern no
            // particular sector pass 0xFFFFFFFF in that place.
            RaiseError(0x202, 3, 0x11, 0x00, sector);
            return false;
        }
        if (!cache.Put(sector, count, disc.dvd ? nullptr : raw.data(), user ? data.data() : nullptr)) {
            Report("The image of the disc could not be stored in the work folder.\n");
            RaiseError(5, 0, 0, 0, 0xFFFFFFFFu);
            return false;
        }
        return progress.Step(count);
    });
}

// The destination disc must be blank, of the source's kind (a CD for a CD, a DVD for a DVD),
// with room for the whole copy.
bool CheckDestination(int recorder, const CopyDisc& disc)
{
    // The copy keeps the source's addresses and begins at sector 0, so a disc whose next writable
    // sector is not 0 counts as not blank, even if it could take another session.
    uint32_t start = 0, freeSectors = 0;
    int overwritable = 0;
    int state = OvdGetWritableArea(recorder, &start, &freeSectors, &overwritable);
    if (state != OVD_MEDIUM_WRITABLE || start != 0) {
        Report("The disc in the recorder is not blank.\n");
        RaiseError(0x205, 5, 0x30, 0x05, 0xFFFFFFFFu);
        return false;
    }
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    if (!CdrGetDiscInfo(recorder, &info) || (info.bDvd != 0) != disc.dvd) {
        Report(disc.dvd ? "A DVD is copied onto a DVD.\n" : "A CD is copied onto a CD.\n");
        RaiseError(0x205, 5, 0x30, 0x05, 0xFFFFFFFFu);
        return false;
    }
    // The end address is compared, not the number of sectors copied, because gaps between sessions
    // take room as well. A last session at 20000 with 5000 sectors needs room for 25000.
    if (uint64_t(disc.End()) > freeSectors) {
        char line[160];
        sprintf(line, "The copy needs %u sectors; the disc has room for %u.\n", disc.End(), freeSectors);
        Report(line);
        RaiseError(5, 0, 0, 0, 0xFFFFFFFFu);
        return false;
    }
    return true;
}

// One pass from the cache: a test pass goes through the sectors without recording them.
bool WritePass(int recorder, const CopyDisc& disc, ImageCache& cache, bool test, int sessionMode)
{
    // Goes session by session: check the address, write the chunks, then finish the session with
    // its track list. A test pass only reads the cache and moves the progress bar.
    std::vector<uint8_t> raw(size_t(kChunk) * OVD_RAW_SECTOR), data(size_t(kChunk) * kSectorSize);
    RaiseProgress(test ? OV_PROGRESS_TEST_WRITE : OV_PROGRESS_WRITE, 0, nullptr);
    Progress progress(test ? "Test writing the copy" : "Writing the copy", SectorCount(disc));
    for (size_t s = 0; s < disc.sessions.size(); ++s) {
        const CopySession& session = disc.sessions[s];
        // The recorder must continue exactly where the source session starts, or the addresses
        // would differ from the source. A test pass skips this check: it records nothing, so the
        // writable address would still be that of the first session when the second one comes.
        if (!test) {
            uint32_t start = 0, freeSectors = 0;
            int overwritable = 0;
            if (OvdGetWritableArea(recorder, &start, &freeSectors, &overwritable) != OVD_MEDIUM_WRITABLE ||
                start != session.start) {
                Report("The session cannot be written at the address of the source.\n");
                RaiseError(0x205, 3, 0x0C, 0x00, session.start);
                return false;
            }
        }
        // A disc with just this session lets ForEachChunk be used again. Its dvd flag keeps the
        // default, so the step has to ask disc.dvd and not one.dvd.
        CopyDisc one;
        one.sessions.push_back(session);
        bool ok = ForEachChunk(one, [&](const CopyTrack&, uint32_t sector, uint32_t count) {
            const bool user = disc.dvd;
            if (!cache.Get(sector, count, disc.dvd ? nullptr : raw.data(), user ? data.data() : nullptr)) {
                Report("The image of the disc could not be read from the work folder.\n");
                return false;
            }
            if (!test && ((user && !OvdWriteSectors(recorder, sector, data.data(), count)) ||
                          (!disc.dvd && !OvdWriteRawSectors(recorder, sector, raw.data(), count)))) {
                RaiseError(0x205, 3, 0x0C, 0x00, sector);
                return false;
            }
            return progress.Step(count);
        });
        // Built before the result is looked at, because the failed and the successful way of
        // finishing the session both need the track list.
        std::vector<OvdTrack> tracks;
        for (const CopyTrack& track : session.tracks) {
            OvdTrack entry = {};
            entry.form = track.form;
            entry.start = track.start;
            entry.length = track.length;
            entry.pregap = track.pregap;
            entry.control = track.control;
            // A full ISRC has 12 characters, for which strncpy writes no terminator; a shorter or
            // empty one is filled up with zeros.
            strncpy(entry.isrc, track.isrc.c_str(), 12);
            tracks.push_back(entry);
        }
        if (!ok) {
            if (!test)  // what was written stays as an unfinished session
                OvdFinishSessionTracks(recorder, session.start, session.length, 0, 0, OVD_DESCRIPTORS_NONE,
                                       tracks.data(), static_cast<int>(tracks.size()), disc.mcn.c_str());
            return false;
        }
        if (test)
            continue;
        // Only session mode 2 closes the disc, and only with the last session; closing it earlier
        // would leave no place for the next. Two sessions in mode 2 pass closeDisc 0, then 1.
        const bool last = s + 1 == disc.sessions.size();
        // Earlier sessions stay open for the next; the last is closed as the options ask.
        int closeDisc = last ? (sessionMode == 2 ? 1 : 0) : 0;
        // The complete flag comes from the source, so a session that was incomplete there is
        // finished as incomplete here too.
        if (!OvdFinishSessionTracks(recorder, session.start, session.length, session.complete ? 1 : 0,
                                    closeDisc, OVD_DESCRIPTORS_NONE, tracks.data(), static_cast<int>(tracks.size()),
                                    disc.mcn.c_str())) {
            RaiseError(0x205, 3, 0x0C, 0x00, session.start);
            return false;
        }
    }
    return true;
}

// The tray of the recorder opens and the user is asked for the blank disc until one is in.
bool AskForBlankDisc(int recorder, const CopyDisc& disc)
{
    // The source disc is still in this drive, so the tray has to open before the first question.
    CdrLoadEject(recorder, 0);
    for (;;) {
        if (!RaiseQuery(OV_QUERY_OK_CANCEL, OV_DB_COPY, OV_TABLE_PANEL, 10)) {
            Report("The disc copy was cancelled.\n");
            return false;
        }
        // A user may confirm with the tray still out; it is drawn in here before the medium is
        // looked at.
        if (CdrIsTrayOpen(recorder))
            CdrLoadEject(recorder, 1);
        uint32_t start = 0, freeSectors = 0;
        int overwritable = 0;
        // No disc or a recorded one leads to the question again. A blank disc goes to
        // CheckDestination, whose refusal (wrong kind or too little room) ends the copy instead of
        // asking once more.
        if (CdrIsMount(recorder) &&
            OvdGetWritableArea(recorder, &start, &freeSectors, &overwritable) == OVD_MEDIUM_WRITABLE && start == 0)
            return CheckDestination(recorder, disc);
    }
}

// Runs the whole copy: layout, destination check, cache, test pass, write pass, CD-TEXT. Returns 1
// when all that was asked for succeeded, otherwise 0.
int RunCopy(int source, int recorder, const _tagOvWriteOptions* options, int cdText, bool sameDrive)
{
    if (!EngineStarted() || !options)
        return 0;
    RaiseProgress(OV_PROGRESS_HOLD_POINT, 0, nullptr);
    CopyDisc disc;
    std::string why;
    if (!ReadCopyDisc(source, disc, why)) {
        Report(why + "\n");
        RaiseError(0x202, 3, 0x11, 0x00, 0xFFFFFFFFu);
        return 0;
    }
    // Bit 1 asks for the write pass and bit 2 for the test pass, so 3 runs the test first and then
    // writes. With neither bit there is nothing to do, and the source is not copied into the
    // cache.
    const bool write = (options->dwTestWrite & 1) != 0;
    const bool test = (options->dwTestWrite & 2) != 0;
    if (!write && !test)
        return 0;
    // With two drives the destination is checked before the long read. With one drive the source
    // disc is still in it, so the check waits until AskForBlankDisc has got the new disc.
    if (!sameDrive && !CheckDestination(recorder, disc))
        return 0;
    ImageCache cache;
    if (!cache.Create()) {
        Report("The image of the disc could not be created in the work folder.\n");
        RaiseError(5, 0, 0, 0, 0xFFFFFFFFu);
        return 0;
    }
    if (!ReadIntoCache(source, disc, cache))
        return 0;
    if (sameDrive && !AskForBlankDisc(recorder, disc))
        return 0;
    // A failed or stopped test pass ends the copy here, while the blank disc is still unwritten.
    if (test && !WritePass(recorder, disc, cache, true, options->bSessionMode))
        return 0;
    if (!write)
        return 1;
    if (!WritePass(recorder, disc, cache, false, options->bSessionMode))
        return 0;
    // The texts are merged after the sessions are written. The result is not looked at, so the
    // copy still counts as done if the merge fails.
    if (cdText && !disc.dvd && !disc.cueSheet.empty())
        OvdMergeCueTexts(recorder, disc.cueSheet.c_str());
    char line[128];
    sprintf(line, "Disc of %u sessions and %u sectors copied.\n", static_cast<unsigned>(disc.sessions.size()),
            disc.End());
    Report(line);
    return 1;
}

} // namespace

// An address, not a sum of lengths: gaps before and between sessions are included. It relies on
// the last session in the list being the last one on the disc.
uint32_t CopyDisc::End() const
{
    return sessions.empty() ? 0 : sessions.back().start + sessions.back().length;
}

// Fills disc step by step, so after a false return it may hold part of the layout and only the
// reason in why is of use.
bool ReadCopyDisc(int handle, CopyDisc& disc, std::string& why)
{
    disc = CopyDisc();
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    if (!CdrIsMount(handle) || !CdrGetDiscInfo(handle, &info) || info.dwDiscState == OV_DISC_NOT_USABLE) {
        why = "There is no disc in the source drive.";
        return false;
    }
    disc.dvd = info.bDvd != 0;
    if (info.dwDiscState == OV_DISC_BLANK || info.dwLastTrack == 0) {
        why = "The source disc is blank.";
        return false;
    }
    // A first track number of 0 is taken as 1, so that track 0 is not asked for.
    for (uint32_t number = info.dwFirstTrack ? info.dwFirstTrack : 1; number <= info.dwLastTrack; ++number) {
        _tagCdrTrackInfo track;
        memset(&track, 0, sizeof(track));
        track.dwTrackNumber = number;
        // A start below 150 would wrap around in the subtraction that follows, so such a track is
        // refused.
        if (!CdrGetTrackInfo(handle, &track) || track.dwBlank || track.dwStartSector < kAddressOffset) {
            why = "The tracks of the source disc cannot be read.";
            return false;
        }
        CopyTrack entry;
        entry.start = track.dwStartSector - kAddressOffset;
        entry.length = track.dwTrackSize;
        entry.pregap = track.reserved68[0];
        entry.control = track.dwTrackMode & 15;
        if (disc.dvd) {
            entry.form = OVD_FORM_MODE1;
        } else if (track.dwDataMode == 0xFFFFFFFFu) {
            entry.form = OVD_FORM_AUDIO;
        } else if (track.dwDataMode == 2) {
            // The sub-header's form bit tells form 2 from form 1.
            std::vector<uint8_t> raw(OVD_RAW_SECTOR);
            // Only the track's first sector is read, and its form is taken for the whole track. In
            // a raw sector the sub-header follows 12 sync and 4 header bytes, which puts the
            // submode byte at 18.
            if (!CdrRead(handle, raw.data(), static_cast<int>(entry.start), 1, 0, OVD_RAW_SECTOR)) {
                why = "The source disc could not be read.";
                return false;
            }
            entry.form = (raw[18] & 0x20) ? OVD_FORM_MODE2_FORM2 : OVD_FORM_MODE2_FORM1;
        } else {
            entry.form = OVD_FORM_MODE1;
        }
        // The top bit of byte 8 says whether the drive found an ISRC; the 12 characters follow it.
        // Without that bit the ISRC stays empty, which is no error.
        uint8_t reply[28];
        if (CdrReadSUBCHANNEL(handle, 1, 3, reply, sizeof(reply), static_cast<int>(number)) && (reply[8] & 0x80))
            entry.isrc.assign(reinterpret_cast<char*>(reply + 9), 12);
        // Must come before the overlap check and before any walk of the track: both subtract the
        // pregap from the start.
        if (entry.pregap > entry.start || entry.length == 0) {
            why = "The tracks of the source disc cannot be read.";
            return false;
        }
        const uint32_t sessionNumber = track.dwSessionNumber;
        // Session numbers have to follow each other without a gap. With one session stored, a
        // track of session 2 opens the next, while a track of session 3 is refused.
        if (disc.sessions.size() < sessionNumber) {
            if (sessionNumber != disc.sessions.size() + 1) {
                why = "The sessions of the source disc cannot be read.";
                return false;
            }
            // A session starts at its first track; a pregap in front of that track fills the
            // sectors between the sessions.
            CopySession session;
            session.start = entry.start;
            session.complete = track.dwDamage == 0;
            disc.sessions.push_back(session);
        }
        CopySession& session = disc.sessions.back();
        // The end of the track before it in the same session; for the first track of a session the
        // limit is 0.
        const uint32_t before = session.tracks.empty() ? 0 : session.start + session.length;
        if (entry.start - entry.pregap < before) {
            why = "The tracks of the source disc overlap.";
            return false;
        }
        // Worked out again with each track, so gaps and pregaps between tracks belong to the
        // session. From a session start of 0, a track at 1000 with 500 sectors makes the length
        // 1500.
        session.length = entry.start + entry.length - session.start;
        session.tracks.push_back(entry);
    }
    // The catalog number comes with the same kind of reply as the ISRC: a valid bit in byte 8,
    // then 13 characters.
    uint8_t reply[28];
    if (CdrReadSUBCHANNEL(handle, 1, 2, reply, sizeof(reply), 0) && (reply[8] & 0x80))
        disc.mcn.assign(reinterpret_cast<char*>(reply + 9), 13);
    // Asked without a buffer, the call answers with the needed size as a negative number: -500
    // leads to a buffer of 500 bytes. From -1 upwards there is no text to fetch, and the disc is
    // still copied.
    int size = OvdReadCueSheet(handle, nullptr, 0);
    if (size < -1) {
        std::vector<char> text(static_cast<size_t>(-size));
        if (OvdReadCueSheet(handle, text.data(), static_cast<int>(text.size())) > 0)
            disc.cueSheet = text.data();
    }
    disc.closed = info.dwDiscState == OV_DISC_CLOSED;
    return true;
}

extern "C" {

// Reads and writes in one drive. The catch keeps C++ exceptions from leaving through the C
// interface; the caller sees 0 instead.
int OVAPI DiscMgrBackupRec2Rec(void*, int recorder, void* options, int cdText, int, void*, void*, int, int, int,
                               int, int)
{
    try {
        return RunCopy(recorder, recorder, static_cast<_tagOvWriteOptions*>(options), cdText, true);
    } catch (...) {
        return 0;
    }
}

int OVAPI DiscMgrBackupROM2Rec(void*, int sourceRecorder, int recorder, void* options, int, int cdText, int,
                               void*, void*, int, int, int, int, int)
{
    try {
        // Naming one drive twice has to take the path with the disc change; otherwise the source
        // disc itself would be checked as the destination.
        if (sourceRecorder == recorder)
            return RunCopy(recorder, recorder, static_cast<_tagOvWriteOptions*>(options), cdText, true);
        return RunCopy(sourceRecorder, recorder, static_cast<_tagOvWriteOptions*>(options), cdText, false);
    } catch (...) {
        return 0;
    }
}

} // extern "C"
