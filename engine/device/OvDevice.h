// Device layer of the stand-in engine: the virtual recorders that OVDEVICE.dll keeps.
// OVENGINE.dll starts and stops the layer and lists and opens recorders through these calls.
#pragma once

#include "OvEngine.h"

#ifdef __cplusplus
extern "C" {
#endif

// Reads the recorder configuration; returns the engine start status to report (0 success).
int OVAPI OvdStartup(void);
// Closes every recorder and forgets the configuration.
int OVAPI OvdShutdown(void);
// The interface version the configured engine offers (900 unless configured otherwise).
int OVAPI OvdGetInterfaceVersion(void);
// Copies up to maxCount recorder records; nonzero on success.
int OVAPI OvdGetRecorders(int* count, _tagOVERECORDERINFO* records, int maxCount);
// Opens the recorder a record names; the recorder handle or -1.
int OVAPI OvdOpenRecorder(const _tagOVERECORDERINFO* record);
// Closes a handle; nonzero when it was open.
int OVAPI OvdCloseRecorder(int handle);


// Recording support for OVENGINE.dll.
enum { OVD_MEDIUM_WRITABLE = 0, OVD_MEDIUM_NONE = 1, OVD_MEDIUM_NOT_WRITABLE = 2 };
enum { OVD_DESCRIPTORS_NONE = 0, OVD_DESCRIPTORS_ISO = 1, OVD_DESCRIPTORS_UDF = 2 };
// A fault switch of the recorder's medium folder ([Faults] of Medium.ini).
int OVAPI OvdGetFault(int handle, const char* name, int defaultValue);
// Where the next session starts and how many sectors it may take; OVD_MEDIUM_*.
int OVAPI OvdGetWritableArea(int handle, uint32_t* start, uint32_t* freeSectors, int* overwritable);
// Writes 2048-byte sectors: a DVD keeps them as they are, a CD as raw mode 1 sectors.
int OVAPI OvdWriteSectors(int handle, uint32_t sector, const void* data, uint32_t count);
// Records a written session in the medium state (complete 0: the writing broke off).
int OVAPI OvdFinishSession(int handle, uint32_t start, uint32_t length, int complete,
                           int closeDisc, int descriptorKind);
// Sector forms of CD tracks. OVD_FORM_MODE2: mode 2 sectors whose 2336 bytes after the header
// come from the source as they are (sub-headers, EDC and parity included); a medium keeps such a
// track as a mode 2 track (OVD_FORM_MODE2_FORM1).
enum { OVD_FORM_AUDIO = 0, OVD_FORM_MODE1 = 1, OVD_FORM_MODE2_FORM1 = 2, OVD_FORM_MODE2_FORM2 = 3, OVD_FORM_MODE2 = 4 };
// Bytes of a raw CD sector.
#define OVD_RAW_SECTOR 2352
// One track of a session being finished.
struct OvdTrack {
    int32_t form;                 // OVD_FORM_*
    uint32_t start;               // first sector of index 1
    uint32_t length;              // sectors
    uint32_t pregap;              // sectors in front of start
    uint32_t control;             // sub-channel Q control bits
    char isrc[13];                // 12 characters and a 0, empty when none
};
// Raw sectors of a CD (2352 bytes each), written to and read from the raw image.
int OVAPI OvdWriteRawSectors(int handle, uint32_t sector, const void* data, uint32_t count);
int OVAPI OvdReadRawSectors(int handle, uint32_t sector, void* data, uint32_t count);
// As OvdFinishSession, with the session's tracks and the disc's catalog number (may be null);
// a CD then gets its cue sheet.
int OVAPI OvdFinishSessionTracks(int handle, uint32_t start, uint32_t length, int complete,
                                 int closeDisc, int descriptorKind, const OvdTrack* tracks,
                                 int trackCount, const char* mcn);
// CD-TEXT of one item (the disc or a track): title, performer, songwriter, composer, arranger,
// message; each up to 160 bytes and a 0.
#define OVD_CDTEXT_FIELDS 6
#define OVD_CDTEXT_FIELD 161
struct OvdCdText {
    char field[OVD_CDTEXT_FIELDS][OVD_CDTEXT_FIELD];
};
// As OvdFinishSessionTracks, with the CD-TEXT of the disc (texts[0]) and of each track
// (texts[1..trackCount]); charCode 0 ISO 8859-1, 0x80 code page 932. secondTexts (may be null,
// laid out as texts): a second language block of code page 932 texts.
int OVAPI OvdFinishSessionCdText(int handle, uint32_t start, uint32_t length, int complete,
                                 int closeDisc, int descriptorKind, const OvdTrack* tracks,
                                 int trackCount, const char* mcn, const OvdCdText* texts, int charCode,
                                 const OvdCdText* secondTexts);
// Blanks a rewritable medium (full: the written sectors are cleared too).
int OVAPI OvdBlankMedium(int handle, int full);
// Formats a blank DVD-RW for restricted overwrite (profile 19); 1 also when it is in that
// profile already, 0 for any other medium or a recorder that does not write it.
int OVAPI OvdFormatRestrictedOverwrite(int handle);
// Medium commands of the person at the drive: open, close, lock, unlock,
// insert <kind> [capacity], remove, swap <other medium folder>, fault <name> [value].
int OVAPI OvdMediumCommand(const char* mediumFolder, const char* command);

// The medium's cue sheet (CD-TEXT as its keywords); its length, 0 without one, -(length + 1)
// when the buffer is too small.
int OVAPI OvdReadCueSheet(int handle, char* buffer, int size);
// Puts the CD-TEXT keywords of another cue sheet into the medium's sheet (tracks by number).
int OVAPI OvdMergeCueTexts(int handle, const char* sheet);
// Between these two the sector writes of the recorder keep its image files open; every write
// is still checked against the medium. The end closes them (FALSE when one could not be closed).
int OVAPI OvdBeginSectorWrites(int handle);
int OVAPI OvdEndSectorWrites(int handle);

#ifdef __cplusplus
}
#endif
