// Engine functions of the disc-writing application's layout: the disc manager's node chain
// with its element indexing, default headers, track element records, and the name checks and
// short-name converter of the file-system types.
#pragma once

#include "OvEngine.h"

// Node types of the disc manager's chain.
enum OvDmNodeType : int32_t {
    DMNODE_DISCHDR = 0,
    DMNODE_SESSIONHDR = 1,
    DMNODE_TRACKHDR = 2,
    DMNODE_ISO9660HDR = 3,
    DMNODE_ISO9660 = 4,
    DMNODE_AUDIO = 8,
    DMNODE_TRACKIMG = 9,
    DMNODE_VIDEO = 11
};

// One node of the chain: type, next, previous, record (for elements the element handle).
struct OvDmNode {
    int32_t nType;
    OvDmNode* pNext;
    OvDmNode* pPrev;
    void* pRecord;
};

// Record sizes the layout exchanges with the engine.
#define OV_DISC_HEADER_FILE_SIZE 876   // bytes of a disc header kept in a project file
#define OV_AUDIO_ELEMENT_SIZE 564
#define OV_TRACKIMG_ELEMENT_SIZE 564
#define OV_VIDEO_ELEMENT_SIZE 1104
#define OV_TRACKIMG_DEFAULT_SIZE 552
// Audio element record: source folder at 0, file name at 264, audio bytes at 532.
#define OV_AUDIO_DIR 0
#define OV_AUDIO_NAME 264
#define OV_AUDIO_BYTES 532

#ifdef __cplusplus
extern "C" {
#endif

// Chain and element indexing (elements are nodes of types 4, 8, 9 and 11, counted from 0).
OvDmNode* OVAPI DiscMgrGetFirstNode(OvDiscLayout layout);
OvDmNode* OVAPI DiscMgrGetLastNode(OvDiscLayout layout);
// Appends a node behind the given node; a layout handle stands for its first node.
OvDmNode* OVAPI DiscMgrAppendNode(void* nodeOrLayout, int type);
int OVAPI DiscMgrDeleteNode(OvDiscLayout layout, OvDmNode* node);
int OVAPI DiscMgrGetNthFirst(OvDiscLayout layout, int type);
int OVAPI DiscMgrGetNthNext(OvDiscLayout layout, int type, int index);
OvElement OVAPI DiscMgrGetNthElement(OvDiscLayout layout, int index);
OvElement OVAPI DiscMgrInsertElement(OvDiscLayout layout, int index, int type);
int OVAPI DiscMgrDeleteElement(OvDiscLayout layout, int index);
int OVAPI DiscMgrGetElementType(OvElement element);
// Element moves: behind element to, in front of it, or behind the last element of its type.
int OVAPI DiscMgrMoveElementAfter(OvDiscLayout layout, int from, int to);
int OVAPI DiscMgrMoveElementBefore(OvDiscLayout layout, int from, int to);
int OVAPI DiscMgrMoveElementLast(OvDiscLayout layout, int from);

// Default records.
int OVAPI DiscMgrGetDefaultDiscHdr(void* record);
int OVAPI DiscMgrSetDefaultDiscHdr(const void* record);
int OVAPI Iso9660GetDefaultHeader(void* record);
int OVAPI Iso9660SetDefaultHeader(const void* record);
int OVAPI Iso9660GetDefaultTrackHdr(void* record);
int OVAPI Iso9660SetDefaultTrackHdr(const void* record);
int OVAPI AudioGetDefaultTrackHdr(void* record);
int OVAPI AudioSetDefaultTrackHdr(const void* record);
int OVAPI TrackImgGetDefaultTrackHdr(void* record);
int OVAPI TrackImgSetDefaultTrackHdr(const void* record);
int OVAPI TrackImgGetDefaultElement(void* record);
int OVAPI TrackImgSetDefaultElement(const void* record);

// Track element records and analysis.
int OVAPI AudioGetElement(OvElement element, void* record);
int OVAPI AudioSetElement(OvElement element, const void* record);
int OVAPI AudioGetFormat(OvElement element);
// Analyses the audio file named by the record (folder and name); negative when it is no
// usable audio file, else 0 with the audio byte count at OV_AUDIO_BYTES.
int OVAPI AudioUpdate(int recorder, void* record, void* analysis);
// Sectors a track-image element takes on the disc.
int OVAPI DiscMgrUpdate(int recorder, void* writeOptions, OvElement element);
int OVAPI TrackImgGetElement(OvElement element, void* record);
int OVAPI TrackImgSetElement(OvElement element, const void* record);
int OVAPI VideoGetElement(OvElement element, void* record);
int OVAPI VideoSetElement(OvElement element, const void* record);
int OVAPI VideoGetVCDMode(void);

// Name checks: each returns the fault bits (0x1 characters, 0x2 length, 0x20 dots, 0x40 blanks).
int OVAPI IsoCheckNameISO(const char* name, int level, int isFolder);
int OVAPI IsoCheckNameDos(const char* name);
int OVAPI IsoCheckNameNT351(const char* name, int isFolder, int limit31);
int OVAPI IsoCheckNameJoliet(const char* name);
int OVAPI IsoCheckNameIsoChar(const char* name, int upperOnly, int reserved);
int OVAPI IsoCheckNameDosChar(const char* name);
int OVAPI IsoChangeIsoErrChar(char* name);
// Descriptor text check: class 1 d-characters, 0 a-characters, 2 file identifiers; 0 when valid.
int OVAPI Iso9660CheckPvdID(const char* text, int charClass);
int OVAPI IsoChangeDosErrChar(char* name);

// Short-name converter.
int OVAPI CvtShortSetLen(int baseLength, int extensionLength, int reserved);
int OVAPI CvtShortSetCharMode(int mode);
int OVAPI SetCvtShortMagic(int character);
int OVAPI CvtShortFrLong(const char* longName, int isFolder, char* out);
int OVAPI CvShortToTild(char* name, int number);

// Library routines.
int OVAPI LibStrToUpper(char* text);
int OVAPI Libmbsicmp(const char* a, const char* b);
char* OVAPI LibStrcpy(char* target, const char* source);
char* OVAPI LibStrncpy(char* target, const char* source, int count);
int OVAPI CdTextTextStripExt(char* name);

// Video CD: the mode (1 a standard Video CD with its control files, 0 the MPEG tracks alone).
int OVAPI VideoSetVCDMode(int mode);

// The video probe. MpegCheck: -1 failed (GetLastErrorMpegUpdate: 1 unreadable, 2 no MPEG-1
// system stream, 3 no video stream, 4 damaged), 1 the Video CD's form, -2 MPEG-1 outside it,
// 0 unusable. Its record (OV_MPEG_INFO_SIZE bytes, 32-bit values): width, height, picture rate
// in thousandths, bit rate, audio streams, playing time in ms, pack size (0 when packs vary),
// file bytes low and high, packs.
#define OV_MPEG_INFO_SIZE 64
#define OV_VIDEO_FACTS 600        // the probe's record inside a video element record
int OVAPI MpegCheck(const char* path, void* info);
int OVAPI GetLastErrorMpegUpdate(void);
int OVAPI VideoUpdateUI(int recorder, void* record, void* info);
int OVAPI VideoStat(const char* folder, const char* name, void* info);
int OVAPI VideoSetVolumeID(const char* label);


// Audio format record (OV_AUDIO_FORMAT_SIZE bytes) of an audio element's source as the engine
// analysed it: at 0 a mark ("AFMT"), 4 the kind (0 PCM), 8 the sample rate, 12 the bits per
// sample, 14 the channels, 16 the CD audio byte count. A copied track carries it so that its
// new element needs no analysis of the file.
#define OV_AUDIO_FORMAT_SIZE 660
// 1 with the element's format (the one given to it, else its file analysed), 0 when none.
int OVAPI AudioGetElementFormat(OvElement element, void* format);
// 1 when the element takes the format (checked) and its audio byte count from it; 0 refused.
int OVAPI AudioSetElementFormat(OvElement element, const void* format);
// CD track file of the shell (".cda", a RIFF "CDDA" file): the record names the file as an
// audio element record does; 0 with the track's audio byte count at OV_AUDIO_BYTES, -1 when
// the file is none. No copy of the track is made.
int OVAPI CdtUpdate(int recorder, void* record, void* analysis);

#ifdef __cplusplus
}
#endif
