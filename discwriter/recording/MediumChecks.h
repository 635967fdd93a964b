// Whether the medium in the current recorder can take a write: its MMC profile (DVD-ROM
// corrected by the book type), the recorder's write capability for it, further borders or
// sessions, track and session limits, and one combined check returning problem flags. Every
// call asks the engine again; nothing is kept.
#pragma once

#include <afx.h>

#include "OvEngine.h"

// Problem flags of CheckMediumWritable.
enum MediumProblem {
    kMediumNotWritableState = 0x01,   // neither blank, open nor appendable
    kMediumTrackLimit = 0x02,
    kMediumSessionLimit = 0x04,
    kMediumOpenDvd = 0x08,
    kMediumNoFurtherSession = 0x10,
    kMediumRestrictedOverwrite = 0x20,
    kMediumUnusableA = 0x40,
    kMediumUnusableB = 0x80,          // also: kind not written by the recorder, no profile
    kMediumReadOnlyDvd = 0x100,       // reported as DVD-ROM
    kMediumUnusable = kMediumUnusableA | kMediumUnusableB
};

// MMC profiles these checks distinguish.
enum MediumProfile {
    kProfileNone = 0,
    kProfileCdRom = 8,
    kProfileCdR = 9,
    kProfileCdRw = 10,
    kProfileDvdRom = 16,
    kProfileDvdR = 17,
    kProfileDvdRam = 18,
    kProfileDvdRwRestricted = 19,
    kProfileDvdRwSequential = 20,
    kProfileDvdRDualLayer = 21,
    kProfileDvdRDualLayerJump = 22,
    kProfileDvdPlusRw = 26,
    kProfileDvdPlusR = 27,
    kProfileDvdPlusRDualLayer = 43
};

// String ids of the problems and messages (resource library).
enum {
    IDS_MEDIUM_UNUSABLE_A = 5000,
    IDS_MEDIUM_UNUSABLE_B = 5001,
    IDS_MEDIUM_TRACK_LIMIT = 5002,
    IDS_MEDIUM_SESSION_LIMIT = 5003,
    IDS_MEDIUM_INSERT_ANOTHER = 5010,
    IDS_MEDIUM_PROBLEM_FIRST = 5500,
    IDS_MEDIUM_PROBLEM_HEADING = 6050
};

// The profile, corrected by the DVD book type when the engine reports DVD-ROM, and the
// reported one; either pointer may be NULL. FALSE when no profile can be read.
BOOL QueryCurrentProfile(int nRecorder, WORD* pProfile, WORD* pReportedProfile);
int GetMediumMaxTrackNo(int nProfile);
int GetMediumMaxSessionNo(int nProfile);
// Whether a further border or session can be written (mode 1), read (0) or both (2).
BOOL CanAppendSession(int nRecorder, int nProfile, int nMode);
// TRUE when the medium can take the write; the problem flags go to *pFlags when given.
BOOL CheckMediumWritable(int nRecorder, const _tagCdrDiscInfo& info, DWORD* pFlags);

// The problems present in both flag words, one line each behind the prefix, joined by "\n";
// texts by string id through the loader (the resource library when NULL).
typedef CString (*MediumTextLoader)(UINT nId);
void FormatMediumProblems(CString& strText, DWORD dwFlagsA, DWORD dwFlagsB, LPCTSTR pszPrefix,
                          MediumTextLoader pfnLoad = NULL);
// The one short message for the flags, 0 when none is shown.
UINT GetMediumWriteErrorId(DWORD dwFlags);
// Shows that short message in a message box with the information icon.
void ShowMediumWriteError(DWORD dwFlags);
// Shows the message nMessageId with the list of problems (flags A and B) and returns the
// pressed button; box type MB_OK, MB_OKCANCEL or MB_YESNO.
int ShowMediumProblems(DWORD dwFlagsA, UINT nMessageId, DWORD dwFlagsB, UINT nBoxType);
// The write mode of the source record, unless it is 1, replaced by the profile's own (DVD-R,
// DVD+R and DVD+R dual layer 5; DVD-RAM 6; DVD-RW sequential 4; DVD-R dual layer and DVD+RW
// 1; others keep it), stored into the target record.
void SetWriteModeForProfile(_tagOvWriteOptions* pTarget, const _tagOvWriteOptions* pSource, int nProfile);
