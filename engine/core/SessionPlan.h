// What a recording writes: the sessions of a layout with their tracks, laid out on the medium
// from its next writable sector, and the passes (test, write, verify) over them.
//
// Each session header of the layout's chain starts a session; sessions without elements are
// left out. Within a session the tracks follow each other; every track after the first is
// preceded by its pregap (track header, offset 24). A data track followed by audio ends with a
// 2-second postgap of its own mode, and so does a data track that ends a session; any other
// change of mode puts at least 2 seconds of pregap in front of the next track. A CD's track shorter than 4 seconds is filled up to 4 seconds. A CD
// keeps the tracks' sector forms, control bits and ISRCs and gets its raw image and cue sheet;
// a DVD keeps one data track.
#pragma once

#include "EngineInternal.h"

#include "OvDevice.h"

struct PlannedTrack {
    int elementType = 0;          // DMNODE_*
    int form = OVD_FORM_MODE1;
    uint32_t pregap = 0;
    uint32_t start = 0;           // index 1
    uint32_t length = 0;          // postgap included
    uint32_t postgap = 0;         // empty sectors at the track's end, in front of audio or the lead-out
    uint8_t control = 4;
    char isrc[13] = {};
    std::string source;           // audio file or track image
    bool wave = false;            // the source is a WAVE file
    std::string text[2];          // CD-TEXT title and performer
    std::string secondText[2];    // the same of the second language block (double-byte)
    bool pal = false;             // a Video CD track of 25 pictures a second
    bool mpeg = false;            // an MPEG track: its sectors' sub-headers tell what they carry
    std::vector<uint32_t> fileEnds;  // mode 2 form 1 sectors (ascending) whose sub-header ends a
                                     // record and a file: a Video CD's data track
};

struct PlannedSession {
    uint32_t start = 0;
    uint32_t length = 0;
    std::vector<PlannedTrack> tracks;
    SessionImage data;            // sectors of the data track (ISO 9660 or UDF)
    bool hasData = false;
    bool videoCd = false;         // the data track holds the Video CD's control files
};

struct DiscPlan {
    std::vector<PlannedSession> sessions;
    bool cd = true;
    char mcn[14] = {};
    bool cdText = false;          // the sessions carry CD-TEXT
    int cdTextCharCode = 0;       // 0 single-byte texts, 0x80 double-byte (code page 932)
    std::string discText[2];      // the disc's CD-TEXT title and performer
    bool secondBlock = false;     // a second language block of double-byte texts follows
    std::string secondDiscText[2];
    uint32_t Sectors() const;     // sectors of every session, pregaps included
    uint32_t End() const;         // first sector after the last session
};

enum PassKind { kTestPass, kWritePass, kVerifyPass };

// Builds the plan of a layout from sector start on a medium with freeSectors left, whose
// recorded sectors end at recordedEnd (on a CD the sectors from there to start are written as
// the first track's pregap). FALSE with the reason reported (and the engine error raised where
// the medium is concerned).
bool BuildDiscPlan(OvDiscLayout layout, uint32_t start, uint32_t recordedEnd, uint32_t freeSectors, bool cd,
                   DiscPlan& plan);
// Runs a pass over the plan on the recorder. closeDisc closes the disc after the last session.
// Returns 1 when the pass succeeded; sets differences for a verify pass.
int RunPlanPass(int handle, const DiscPlan& plan, PassKind kind, bool closeDisc, uint32_t* differences,
                uint32_t* firstDifference);

// Element records kept by the disc manager (DiscManager.cpp): kind, element record, ISO 9660
// header and track header. FALSE for an unknown element.
bool GetElementRecords(OvElement element, int* kind, uint8_t* record, uint8_t* isoHeader,
                       uint8_t* trackHeader);

// Video CD (VideoCd.cpp): sectors of its data track; a video element as a mode 2 form 2 track;
// the data track's file system and control files once the session's tracks are placed.
const uint32_t kVideoCdDataSectors = 300;
bool PlanVideoTrack(OvElement element, PlannedTrack& track, std::string& error);
bool BuildVideoCdData(PlannedSession& session, std::string& error);
