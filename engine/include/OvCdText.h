// CD-TEXT functions of the engine: the switch and control word of a recording, the text rules
// of the layout views and dialogs, and the recorder's CD-TEXT capabilities.
#pragma once

#include "OvEngine.h"

#ifdef __cplusplus
extern "C" {
#endif

// CD-TEXT fields of the layout's records: title and performer of the first (single-byte) and
// second (double-byte) language block, 161 bytes each.
#define OV_CDTEXT_FIELD 161
#define OV_CDTEXT_BLOCK 644
#define OV_DISC_HEADER_CDTEXT 232
#define OV_TRACK_HEADER_CDTEXT 48

// 1 when the recorder writes CD-TEXT.
int OVAPI CdrGetCdTextCap(int handle);
// 1 when the recorder writes pre-emphasis in this write mode.
int OVAPI CdrPreEmphasisCap(int handle, int writeMode);
// The switch of DiscMgrSetbCdText (OvEngine.h): 1 when the recording writes CD-TEXT.
int OVAPI DiscMgrGetbCdText(void);
// 1 when CD-TEXT can be edited for this recorder and write mode (not track at once).
int OVAPI DiscMgrGetbCdTextEditable(int handle, int writeMode);
// Control word: 8 leaves the second (double-byte) block out, 16 the first; 1 checks nothing.
int OVAPI CdTextSetControl(int control);
int OVAPI CdTextGetControl(int mask);
// Folder and file name of the CD-TEXT file of kinds 4 and 5.
int OVAPI DiscMgrSetCdTextRoot(const char* folder);
int OVAPI DiscMgrSetCdTextPath(const char* name);
// Nonzero when the text holds double-byte or half-width katakana characters (code page 932).
int OVAPI CdTextIsSjisorHan(const char* text);
// Nonzero when the name needs double-byte CD-TEXT.
int OVAPI CdTextTextConvStr(const char* text);
// The text with its half-width characters made full-width (code page 932), at most size - 1
// bytes, a double-byte character never cut; the length, or -1.
int OVAPI CdTextHan2zen(const char* text, char* target, int size);
// The additional information of an audio element's file (a 32-bit value, -1 when the file has
// none, and a CD-TEXT block from its title and artist tags); info takes 4 + OV_CDTEXT_BLOCK bytes.
int OVAPI AudioGetAdditInfo(const void* audioRecord, void* info);
// 1 when the file is a CD-TEXT pack image (".cdt").
int OVAPI CdTextIsImageExt(const char* path);
// Checks a CD-TEXT text of the first (doubleByte 0, the system's code page) or second block
// (code page 932): 0 when it fits a field (160 bytes, no control characters, no double quote,
// no double-byte character cut in half), else the OV_CDTEXT_* fault.
#define OV_CDTEXT_TOO_LONG 1
#define OV_CDTEXT_BAD_CHARACTER 2
int OVAPI CdTextCheckText(const char* text, int length, int doubleByte);

#ifdef __cplusplus
}
#endif
