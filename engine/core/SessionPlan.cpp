// Session plans of the disc manager and the passes that test-write, write and verify them.
#include "SessionPlan.h"

#include <algorithm>
#include <memory>
#include <stdio.h>
#include <string.h>

#include "AudioSource.h"
#include "CdTextState.h"
#include "OvCdText.h"
#include "OvLayout.h"
#include "SectorPipeline.h"

namespace {

const uint32_t kChunk = 256;                 // sectors per write, read or check
const size_t kTrackControl = 8;
const size_t kTrackPregap = 24;
const size_t kTrackIsrc = 36;
const size_t kImageKind = 0;
const size_t kImageDir = 4;
const size_t kImageName = 268;
const size_t kIsoMode = 2432;
// A CD's tracks last at least 4 seconds, and a track of another mode than the one before it
// starts after a 2-second gap.
const uint32_t kShortestTrack = 300;
const uint32_t kModeChangeGap = 150;      // also the gap at the end of a session's data track

std::string SourcePath(const uint8_t* record, size_t dir, size_t name)
{
    char path[600];
    _snprintf(path, sizeof(path), "%.*s%.*s", 263, reinterpret_cast<const char*>(record + dir), 263,
              reinterpret_cast<const char*>(record + name));
    path[sizeof(path) - 1] = 0;
    return path;
}

// An ISRC is five letters or digits and seven digits.
void CopyIsrc(const uint8_t* header, char* isrc)
{
    memset(isrc, 0, 13);
    for (int i = 0; i < 12; ++i) {
        char c = static_cast<char>(header[kTrackIsrc + i]);
        bool ok = i < 5 ? ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) : (c >= '0' && c <= '9');
        if (!ok) {
            memset(isrc, 0, 13);
            return;
        }
        isrc[i] = c;
    }
}

std::string Field(const uint8_t* record, size_t offset)
{
    const char* text = reinterpret_cast<const char*>(record + offset);
    return std::string(text, strnlen(text, OV_CDTEXT_FIELD - 1));
}

// Title and performer of a CD-TEXT block (single-byte pair first, double-byte pair second).
void BlockTexts(const uint8_t* block, bool doubleByte, std::string* texts)
{
    texts[0] = Field(block, doubleByte ? 2 * OV_CDTEXT_FIELD : 0);
    texts[1] = Field(block, doubleByte ? 3 * OV_CDTEXT_FIELD : OV_CDTEXT_FIELD);
}

bool BlockHasTexts(const uint8_t* block, bool doubleByte)
{
    std::string texts[2];
    BlockTexts(block, doubleByte, texts);
    return !texts[0].empty() || !texts[1].empty();
}

bool FileSize(const std::string& path, uint64_t* size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    *size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

bool BuildDataTrack(const uint8_t* record, const uint8_t* isoHeader, uint32_t start, bool cd,
                    PlannedSession& session, std::string& error)
{
    BOOL ok = BuildDataSession(record, isoHeader, start, !cd, session.data, error);
    if (!ok)
        return false;
    std::sort(session.data.files.begin(), session.data.files.end(),
              [](const SessionImage::FileExtent& a, const SessionImage::FileExtent& b) {
                  return a.sector < b.sector;
              });
    session.hasData = true;
    return true;
}

// Audio, mode 1 and mode 2 (its two forms and its sectors taken whole are one mode).
int ModeOfForm(int form)
{
    return form == OVD_FORM_MODE2_FORM2 || form == OVD_FORM_MODE2 ? OVD_FORM_MODE2_FORM1 : form;
}

// The sector form of an element's track: a data track's from its ISO 9660 header (mode 2 only
// on a CD), a track image's from its kind.
bool TrackForm(OvElement element, int kind, const uint8_t* isoHeader, bool cd, int* form)
{
    switch (kind) {
    case DMNODE_ISO9660:
        *form = GetRecordDword(isoHeader, kIsoMode) == 2 && cd ? OVD_FORM_MODE2_FORM1 : OVD_FORM_MODE1;
        return true;
    case DMNODE_AUDIO:
        *form = OVD_FORM_AUDIO;
        return true;
    case DMNODE_TRACKIMG: {
        uint8_t image[OV_TRACKIMG_ELEMENT_SIZE];
        if (!TrackImgGetElement(element, image))
            return false;
        // Kinds: mode 1 (2048 bytes a sector), audio, mode 2 (2336 bytes), mode 2 form 1 (2048)
        // and mode 2 form 2 (2324).
        static const int kForms[] = {OVD_FORM_MODE1, OVD_FORM_AUDIO, OVD_FORM_MODE2, OVD_FORM_MODE2_FORM1,
                                     OVD_FORM_MODE2_FORM2};
        const uint32_t imageKind = GetRecordDword(image, kImageKind);
        if (imageKind >= sizeof(kForms) / sizeof(kForms[0]))
            return false;
        *form = kForms[imageKind];
        return true;
    }
    default:
        *form = OVD_FORM_MODE2_FORM2;
        return true;
    }
}

uint32_t PerMille(uint64_t done, uint64_t total)
{
    return total ? static_cast<uint32_t>(done * 1000 / total) : 1000;
}

// Reads a track's user data sector by sector from its source.
class TrackReader {
public:
    TrackReader(const PlannedSession& session, const PlannedTrack& track)
        : m_session(session), m_track(track) {}
    ~TrackReader()
    {
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
    }
    TrackReader(const TrackReader&) = delete;
    TrackReader& operator=(const TrackReader&) = delete;

    bool Open()
    {
        if (m_track.elementType == DMNODE_ISO9660)
            return true;
        if (m_track.wave)
            return m_audio.Open(m_track.source);
        m_file = CreateFileA(m_track.source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        return m_file != INVALID_HANDLE_VALUE;
    }
    // count sectors from index (0 = the track's first sector) into buffer, user bytes each.
    bool Read(uint32_t index, uint32_t count, uint8_t* buffer)
    {
        const uint32_t unit = FormUserBytes(m_track.form);
        if (m_track.elementType == DMNODE_ISO9660) {
            return m_session.data.ReadSectors(m_track.start + index, count, buffer, &m_open);
        }
        if (m_track.wave)
            return m_audio.Read(buffer, count);
        memset(buffer, 0, size_t(count) * unit);
        LARGE_INTEGER offset;
        offset.QuadPart = static_cast<LONGLONG>(uint64_t(index) * unit);
        DWORD read = 0;
        return SetFilePointerEx(m_file, offset, nullptr, FILE_BEGIN) &&
               ReadFile(m_file, buffer, count * unit, &read, nullptr);
    }

private:
    const PlannedSession& m_session;
    const PlannedTrack& m_track;
    AudioSource m_audio;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    SessionImage::OpenFile m_open;
};

} // namespace

uint32_t DiscPlan::Sectors() const
{
    uint32_t total = 0;
    for (const PlannedSession& s : sessions)
        total += s.length;
    return total;
}

uint32_t DiscPlan::End() const
{
    return sessions.empty() ? 0 : sessions.back().start + sessions.back().length;
}

bool BuildDiscPlan(OvDiscLayout layout, uint32_t start, uint32_t recordedEnd, uint32_t freeSectors, bool cd,
                   DiscPlan& plan)
{
    plan = DiscPlan();
    plan.cd = cd;
    uint8_t discHeader[OV_DISC_HEADER_SIZE] = {};
    if (DiscMgrGetDiscHeader(layout, discHeader)) {
        bool digits = true;
        for (int i = 0; i < 13; ++i)
            digits = digits && discHeader[OV_DISC_HEADER_MCN + i] >= '0' &&
                     discHeader[OV_DISC_HEADER_MCN + i] <= '9';
        if (digits && cd)
            memcpy(plan.mcn, discHeader + OV_DISC_HEADER_MCN, 13);
    }
    // CD-TEXT: the single-byte block unless the control word leaves it out or it is empty
    // everywhere, and the double-byte block likewise: the first language block holds the one
    // that is used, or the single-byte texts when both are, and the second the double-byte ones.
    const CdTextChoice choice = CurrentCdTextChoice();
    bool singleUsed = false, doubleUsed = false;
    if (cd && choice.on) {
        for (OvDmNode* node = DiscMgrGetFirstNode(layout); node; node = node->pNext) {
            uint8_t trackHeader[OV_TRACK_HEADER_SIZE];
            if (node->nType != DMNODE_AUDIO || !DiscMgrGetElementTrackHdr(node->pRecord, trackHeader))
                continue;
            singleUsed = singleUsed || BlockHasTexts(trackHeader + OV_TRACK_HEADER_CDTEXT, false);
            doubleUsed = doubleUsed || BlockHasTexts(trackHeader + OV_TRACK_HEADER_CDTEXT, true);
        }
        singleUsed = singleUsed || BlockHasTexts(discHeader + OV_DISC_HEADER_CDTEXT, false);
        doubleUsed = doubleUsed || BlockHasTexts(discHeader + OV_DISC_HEADER_CDTEXT, true);
        singleUsed = singleUsed && !(choice.control & 16);
        doubleUsed = doubleUsed && !(choice.control & 8);
    }
    const bool doubleByte = !singleUsed && doubleUsed;
    plan.cdText = singleUsed || doubleUsed;
    plan.cdTextCharCode = doubleByte ? 0x80 : 0;
    plan.secondBlock = singleUsed && doubleUsed;
    if (plan.cdText)
        BlockTexts(discHeader + OV_DISC_HEADER_CDTEXT, doubleByte, plan.discText);
    if (plan.secondBlock)
        BlockTexts(discHeader + OV_DISC_HEADER_CDTEXT, true, plan.secondDiscText);
    // Group the chain's elements into sessions.
    std::vector<std::vector<OvElement>> groups(1);
    for (OvDmNode* node = DiscMgrGetFirstNode(layout); node; node = node->pNext) {
        if (node->nType == DMNODE_SESSIONHDR && !groups.back().empty())
            groups.emplace_back();
        else if (node->nType == DMNODE_ISO9660 || node->nType == DMNODE_AUDIO ||
                 node->nType == DMNODE_TRACKIMG || node->nType == DMNODE_VIDEO)
            groups.back().push_back(node->pRecord);
    }
    if (groups.back().empty())
        groups.pop_back();
    if (groups.empty()) {
        Report("The disc layout holds no track.\n");
        return false;
    }
    if (!cd && (groups.size() > 1 || groups[0].size() > 1)) {
        Report("A DVD takes one data track.\n");
        return false;
    }
    uint32_t cursor = start;
    // The sectors between the recorded ones and a session's start belong to its first track.
    uint32_t recorded = std::min(recordedEnd, start);
    for (const std::vector<OvElement>& group : groups) {
        PlannedSession session;
        session.start = (cursor + 15) & ~15u;
        cursor = session.start;
        for (OvElement element : group) {
            int kind = 0;
            uint8_t record[OV_ELEMENT_SIZE];
            std::unique_ptr<uint8_t[]> isoHeader(new uint8_t[OV_ISO_HEADER_SIZE]);
            uint8_t trackHeader[OV_TRACK_HEADER_SIZE];
            if (!GetElementRecords(element, &kind, record, isoHeader.get(), trackHeader))
                return false;
            PlannedTrack track;
            track.elementType = kind;
            track.pregap = session.tracks.empty() ? 0 : GetRecordDword(trackHeader, kTrackPregap);
            if (track.pregap > 75 * 60 * 10) {
                Report("A track's pause is longer than ten minutes.\n");
                return false;
            }
            if (!TrackForm(element, kind, isoHeader.get(), cd, &track.form)) {
                char line[96];
                sprintf(line, "Track %u is a track image of an unknown kind.\n",
                        static_cast<unsigned>(session.tracks.size() + 1));
                Report(line);
                return false;
            }
            // A change of mode: a data track followed by audio ends with 2 seconds of empty
            // sectors of its own mode, counted into it; any other change puts the 2 seconds in
            // front of the next track.
            if (cd && !session.tracks.empty() && ModeOfForm(session.tracks.back().form) != ModeOfForm(track.form)) {
                PlannedTrack& before = session.tracks.back();
                if (before.form != OVD_FORM_AUDIO && track.form == OVD_FORM_AUDIO) {
                    before.postgap = kModeChangeGap;
                    before.length += kModeChangeGap;
                    cursor += kModeChangeGap;
                } else {
                    track.pregap = std::max(track.pregap, kModeChangeGap);
                }
            }
            track.control = static_cast<uint8_t>(trackHeader[kTrackControl] & 15);
            CopyIsrc(trackHeader, track.isrc);
            if (plan.cdText && kind == DMNODE_AUDIO)
                BlockTexts(trackHeader + OV_TRACK_HEADER_CDTEXT, doubleByte, track.text);
            if (plan.secondBlock && kind == DMNODE_AUDIO)
                BlockTexts(trackHeader + OV_TRACK_HEADER_CDTEXT, true, track.secondText);
            track.start = cursor + track.pregap;
            std::string error;
            switch (kind) {
            case DMNODE_ISO9660:
                if (session.hasData) {
                    Report("A session holds one data track.\n");
                    return false;
                }
                track.control = static_cast<uint8_t>(4 | (track.control & 2));
                if (!BuildDataTrack(record, isoHeader.get(), track.start, cd, session, error)) {
                    Report(error + "\n");
                    return false;
                }
                track.length = session.data.length;
                break;
            case DMNODE_AUDIO: {
                uint8_t audio[OV_AUDIO_ELEMENT_SIZE];
                AudioSource source;
                if (!AudioGetElement(element, audio))
                    return false;
                track.source = SourcePath(audio, OV_AUDIO_DIR, OV_AUDIO_NAME);
                if (source.Analyse(track.source) != kAudioOk) {
                    Report("The audio file " + track.source + " cannot be read as CD audio.\n");
                    return false;
                }
                track.wave = true;
                track.form = OVD_FORM_AUDIO;
                track.control &= 0x0B;
                track.length = static_cast<uint32_t>((source.CdBytes() + kCdSectorBytes - 1) / kCdSectorBytes);
                break;
            }
            case DMNODE_TRACKIMG: {
                uint8_t image[OV_TRACKIMG_ELEMENT_SIZE];
                if (!TrackImgGetElement(element, image))
                    return false;
                track.source = SourcePath(image, kImageDir, kImageName);
                uint64_t bytes = 0;
                AudioSource source;
                if (track.form == OVD_FORM_AUDIO && source.Analyse(track.source) == kAudioOk) {
                    track.wave = true;
                    bytes = source.CdBytes();
                } else if (!FileSize(track.source, &bytes)) {
                    Report("The track image " + track.source + " cannot be read.\n");
                    return false;
                }
                uint32_t unit = FormUserBytes(track.form);
                track.length = static_cast<uint32_t>((bytes + unit - 1) / unit);
                track.control = static_cast<uint8_t>(track.form == OVD_FORM_AUDIO ? (track.control & 0x0B)
                                                                                  : (4 | (track.control & 2)));
                break;
            }
            case DMNODE_VIDEO:
                if (session.tracks.empty() && VideoGetVCDMode()) {
                    PlannedTrack data;
                    data.elementType = DMNODE_ISO9660;
                    data.form = OVD_FORM_MODE2_FORM1;
                    data.start = cursor;
                    data.length = kVideoCdDataSectors;
                    session.tracks.push_back(data);
                    session.hasData = true;
                    session.videoCd = true;
                    cursor = data.start + data.length;
                }
                track.pregap = session.tracks.empty() ? 0 : 150;
                track.start = cursor + track.pregap;
                if (!PlanVideoTrack(element, track, error)) {
                    Report(error + "\n");
                    return false;
                }
                break;
            default:
                Report("A layout element of an unknown kind cannot be written.\n");
                return false;
            }
            if (!cd && kind != DMNODE_ISO9660) {
                Report("A DVD takes one data track.\n");
                return false;
            }
            if (track.length == 0) {
                Report("A track of the layout is empty.\n");
                return false;
            }
            // A short track is filled up: with silence, or with empty sectors of its form.
            if (cd && track.length < kShortestTrack) {
                char line[160];
                sprintf(line, "Track %u is shorter than 4 seconds; it is filled up to 4 seconds with %s.\n",
                        static_cast<unsigned>(session.tracks.size() + 1),
                        track.form == OVD_FORM_AUDIO ? "silence" : "empty sectors");
                Report(line);
                track.length = kShortestTrack;
            }
            cursor = track.start + track.length;
            session.tracks.push_back(track);
        }
        // A data track that ends the session ends with 2 seconds of empty sectors of its own
        // mode, which a drive reading ahead meets in front of the lead-out.
        PlannedTrack& last = session.tracks.back();
        if (cd && last.form != OVD_FORM_AUDIO && last.elementType != DMNODE_VIDEO && last.postgap == 0) {
            last.postgap = kModeChangeGap;
            last.length += kModeChangeGap;
            cursor += kModeChangeGap;
        }
        // The gap in front of the session: empty sectors of its first track's form.
        if (cd && recorded < session.start) {
            PlannedTrack& first = session.tracks.front();
            first.pregap += first.start - first.pregap - recorded;
        }
        recorded = cursor;
        session.length = cursor - session.start;
        if (session.videoCd) {
            std::string error;
            if (!BuildVideoCdData(session, error)) {
                Report(error + "\n");
                return false;
            }
        }
        plan.sessions.push_back(std::move(session));
    }
    if (uint64_t(plan.End()) > uint64_t(start) + freeSectors) {
        Report("The session does not fit on the disc.\n");
        RaiseError(5, 0, 0, 0, 0xFFFFFFFFu);
        return false;
    }
    return true;
}

int RunPlanPass(int handle, const DiscPlan& plan, PassKind kind, bool closeDisc, uint32_t* differences,
                uint32_t* firstDifference)
{
    const bool passFault = OvdGetFault(handle, "Pass", 0) != 0 && kind != kVerifyPass;
    const int failAt = kind == kWritePass ? OvdGetFault(handle, "FailAtSector", -1) : -1;
    const bool verifyFault = kind == kVerifyPass && OvdGetFault(handle, "Verify", 0) != 0;
    static const char* const kWho[] = {"Test writing the session", "Writing the session",
                                       "Verifying the session"};
    static const uint32_t kStatus[] = {OV_PROGRESS_TEST_WRITE, OV_PROGRESS_WRITE, OV_PROGRESS_VERIFY};
    RaiseProgress(kStatus[kind], 0, nullptr);
    RaiseProgress(OV_PROGRESS_WHO, 0, kWho[kind]);
    RaiseProgress(OV_PROGRESS_CANCEL_ON, 0, nullptr);
    RaiseProgress(OV_PROGRESS_UPPER_SHOW, 0, nullptr);
    // The lower bar shows the recorder's buffer (0..100), full while data flows.
    RaiseProgress(OV_PROGRESS_LOWER_SHOW, 0, nullptr);
    const uint64_t total = plan.Sectors();
    uint64_t done = 0;
    *differences = 0;
    *firstDifference = 0xFFFFFFFFu;
    // A write pass reads into the pipeline's batches; the others read here, and a verify pass
    // formats and reads back too.
    const size_t chunkBytes = size_t(kChunk) * OVD_RAW_SECTOR;
    std::vector<uint8_t> user(kind == kWritePass ? 0 : chunkBytes);
    std::vector<uint8_t> raw(kind == kVerifyPass ? chunkBytes : 0);
    std::vector<uint8_t> readBack(kind == kVerifyPass ? chunkBytes : 0);
    std::vector<OvdTrack> finished;
    // A write pass reads sectors into batches that a writer thread records.
    std::unique_ptr<SectorPipeline> pipeline;
    SectorPipeline::Batch* batch = nullptr;
    if (kind == kWritePass) {
        pipeline.reset(new SectorPipeline(handle, plan.cd));
        if (!pipeline->Start()) {
            Report("The recording could not be started.\n");
            RaiseError(0x205, 3, 0x0C, 0x00, plan.sessions.empty() ? 0 : plan.sessions[0].start);
            return 0;
        }
    }
    auto submit = [&]() {
        if (batch)
            pipeline->Submit(batch);
        batch = nullptr;
    };
    // Waits for the batches handed over; on a failed write raises the error at its sector (once)
    // and lowers writtenTo to it.
    bool writeFailed = false;
    auto written = [&](uint32_t* writtenTo) {
        if (!pipeline)
            return true;
        submit();
        uint32_t failed = 0;
        if (pipeline->Drain(&failed))
            return true;
        if (!writeFailed)
            RaiseError(0x205, 3, 0x0C, 0x00, failed);
        writeFailed = true;
        *writtenTo = std::min(*writtenTo, failed);
        return false;
    };

    auto hide = [&]() {
        RaiseProgress(OV_PROGRESS_UPPER_HIDE, 0, nullptr);
        RaiseProgress(OV_PROGRESS_LOWER_HIDE, 0, nullptr);
    };
    // Records the session with its tracks and, on a CD, their CD-TEXT.
    auto finish = [&](const PlannedSession& session, uint32_t length, int complete, int closeDisc,
                      int descriptorKind) {
        if (!plan.cd || !plan.cdText)
            return OvdFinishSessionTracks(handle, session.start, length, complete, closeDisc, descriptorKind,
                                          plan.cd ? finished.data() : nullptr,
                                          plan.cd ? static_cast<int>(finished.size()) : 0, plan.mcn);
        std::vector<OvdCdText> texts(finished.size() + 1), second(finished.size() + 1);
        memset(texts.data(), 0, texts.size() * sizeof(OvdCdText));
        memset(second.data(), 0, second.size() * sizeof(OvdCdText));
        for (int f = 0; f < 2; ++f) {
            lstrcpynA(texts[0].field[f], plan.discText[f].c_str(), OVD_CDTEXT_FIELD);
            lstrcpynA(second[0].field[f], plan.secondDiscText[f].c_str(), OVD_CDTEXT_FIELD);
            for (size_t t = 0; t < finished.size() && t < session.tracks.size(); ++t) {
                lstrcpynA(texts[t + 1].field[f], session.tracks[t].text[f].c_str(), OVD_CDTEXT_FIELD);
                lstrcpynA(second[t + 1].field[f], session.tracks[t].secondText[f].c_str(), OVD_CDTEXT_FIELD);
            }
        }
        return OvdFinishSessionCdText(handle, session.start, length, complete, closeDisc, descriptorKind,
                                      finished.data(), static_cast<int>(finished.size()), plan.mcn,
                                      texts.data(), plan.cdTextCharCode, plan.secondBlock ? second.data() : nullptr);
    };
    for (size_t s = 0; s < plan.sessions.size(); ++s) {
        const PlannedSession& session = plan.sessions[s];
        finished.clear();
        // A write that breaks off leaves the session open with what was written.
        auto breakOff = [&](uint32_t writtenTo) {
            // A failed write found late cuts off the tracks that were not written whole.
            written(&writtenTo);
            while (!finished.empty() && finished.back().start + finished.back().length > writtenTo)
                finished.pop_back();
            if (kind == kWritePass && writtenTo > session.start)
                finish(session, writtenTo - session.start, 0, 0, OVD_DESCRIPTORS_NONE);
            hide();
            return 0;
        };
        for (const PlannedTrack& track : session.tracks) {
            TrackReader reader(session, track);
            if (!reader.Open()) {
                Report("The source of a track could not be read: " + track.source + "\n");
                return breakOff(track.start - track.pregap);
            }
            const uint32_t unit = FormUserBytes(track.form);
            OvdTrack entry = {};
            entry.form = track.form;
            entry.start = track.start;
            entry.pregap = track.pregap;
            entry.control = track.control;
            memcpy(entry.isrc, track.isrc, 13);
            // A DVD keeps the user bytes; a CD keeps every sector once, raw.
            const bool toImage = !plan.cd && track.form != OVD_FORM_AUDIO && track.form != OVD_FORM_MODE2_FORM2;
            SectorPipeline::SubHeaderMarks marks;
            if (track.mpeg) {
                marks.mpegFirst = track.start;
                marks.mpegEnd = track.start + track.length - track.postgap;
            }
            if (!track.fileEnds.empty())
                marks.fileEnds = &track.fileEnds;
            // The pregap and postgap are silence or empty data sectors of the track's form.
            const uint32_t contentEnd = track.pregap + track.length - track.postgap;
            uint32_t count = 0;
            for (uint32_t index = 0; index < track.pregap + track.length; index += count) {
                const bool inPregap = index < track.pregap;
                const bool inPostgap = index >= contentEnd;
                count = std::min(kChunk, (inPregap ? track.pregap : inPostgap ? track.pregap + track.length
                                                                                : contentEnd) - index);
                const uint32_t sector = track.start - track.pregap + index;
                // A write pass reads straight into the batch that is written next.
                uint8_t* userAt = user.data();
                if (pipeline) {
                    if (pipeline->Failed())
                        return breakOff(sector);
                    if (!batch) {
                        batch = pipeline->Acquire();
                        batch->sector = sector;
                        batch->toImage = toImage;
                        // A CD's data sectors are formatted as raw sectors.
                        batch->convert = plan.cd && track.form != OVD_FORM_AUDIO;
                        batch->form = track.form;
                        batch->marks = marks;
                    }
                    userAt = batch->user.data() + size_t(batch->count) * unit;
                }
                if (inPregap || inPostgap)
                    memset(userAt, 0, size_t(count) * unit);
                else if (!reader.Read(index - track.pregap, count, userAt)) {
                    uint32_t writtenTo = sector;
                    if (written(&writtenTo))
                        Report("A file of the session could not be read.\n");
                    return breakOff(writtenTo);
                }
                if (passFault && done >= total / 2) {
                    uint32_t writtenTo = sector;
                    if (written(&writtenTo))
                        RaiseError(0x205, 3, 0x0C, 0x00, sector);
                    return breakOff(writtenTo);
                }
                // A verify pass compares raw sectors; a write pass hands the user bytes over.
                if (kind == kVerifyPass)
                    SectorPipeline::FormatRaw(track.form, sector, count, marks, userAt, raw.data());
                if (kind == kWritePass) {
                    uint32_t toWrite = count;
                    bool failHere = failAt >= 0 && static_cast<uint32_t>(failAt) >= sector &&
                                    static_cast<uint32_t>(failAt) < sector + count;
                    if (failHere)
                        toWrite = static_cast<uint32_t>(failAt) - sector;
                    batch->count += toWrite;
                    if (batch->count + kChunk > SectorPipeline::kBatchSectors)
                        submit();
                    if (failHere) {
                        uint32_t writtenTo = sector + toWrite;
                        if (written(&writtenTo))
                            RaiseError(0x205, 3, 0x0C, 0x00, static_cast<uint32_t>(failAt));
                        return breakOff(writtenTo);
                    }
                } else if (kind == kVerifyPass) {
                    bool same;
                    if (plan.cd)
                        same = CdrRead(handle, readBack.data(), static_cast<int>(sector), static_cast<int>(count),
                                       0, OVD_RAW_SECTOR) &&
                               memcmp(readBack.data(), raw.data(), size_t(count) * OVD_RAW_SECTOR) == 0;
                    else
                        same = CdrRead(handle, readBack.data(), static_cast<int>(sector), static_cast<int>(count),
                                       0, kSectorSize) &&
                               memcmp(readBack.data(), user.data(), size_t(count) * kSectorSize) == 0;
                    if (!same || (verifyFault && done == 0)) {
                        ++*differences;
                        if (*firstDifference == 0xFFFFFFFFu)
                            *firstDifference = sector;
                    }
                }
                done += count;
                RaiseProgress(OV_PROGRESS_UPPER_POS, PerMille(done, total), nullptr);
                RaiseProgress(OV_PROGRESS_LOWER_POS, 100, nullptr);
                if (!RaiseProgress(OV_PROGRESS_CONTINUE, 0, nullptr)) {
                    Report("The recording was stopped.\n");
                    return breakOff(sector + (kind == kWritePass ? count : 0));
                }
                if (!inPregap)
                    entry.length = index - track.pregap + count;
            }
            // A batch holds sectors of one track.
            if (pipeline)
                submit();
            finished.push_back(entry);
        }
        if (kind == kWritePass) {
            uint32_t writtenTo = session.start + session.length;
            if (!written(&writtenTo))
                return breakOff(writtenTo);
            bool last = s + 1 == plan.sessions.size();
            if (!finish(session, session.length, 1, last && closeDisc ? 1 : 0,
                        session.hasData ? session.data.descriptorKind : OVD_DESCRIPTORS_NONE)) {
                RaiseError(0x205, 3, 0x0C, 0x00, session.start);
                hide();
                return 0;
            }
            char line[128];
            sprintf(line, "Session of %u sectors in %u tracks recorded from sector %u.\n", session.length,
                    static_cast<unsigned>(session.tracks.size()), session.start);
            Report(line);
        }
    }
    hide();
    return 1;
}
