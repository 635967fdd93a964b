/*
 * Judges whether the disc in a recorder can take another write and turns the findings into texts.
 * CheckMediumWritable combines the engine's disc record, read by byte position, with the drive's
 * write capabilities and gathers the obstacles as bits of a flag word, where zero means writable.
 * For a DVD it works on the profile from QueryCurrentProfile, which looks behind a DVD-ROM report
 * for the actual kind of disc. The formatting and message functions take the finished flags and
 * choose resource texts by precedence. SetWriteModeForProfile stands apart and only adapts a write
 * mode.
 */
#include "MediumChecks.h"

#include <afxwin.h>

#include "OvRecording.h"

#include <string.h>

namespace {

// Byte places in the engine's disc record.
const size_t kLastTrackAt = 16;
const size_t kStatusAt = 20;
const size_t kSessionsAt = 60;
const size_t kRewritableAt = 66;
const size_t kDvdAt = 67;
const size_t kJudgeAsAppendableAt = 69;
const size_t kMediumStatusAt = 84;

const DWORD kAnyDvdBits = 0x1FC;
const int kQuickFormat = 0x15;
const int kQuickGrow = 0x13;

DWORD WordAt(const _tagCdrDiscInfo& info, size_t nAt)
{
    DWORD dw;
    // Copying bytes avoids reading through a wrongly typed or misaligned pointer. The offset is
    // not checked; four bytes from nAt on must lie within the record.
    memcpy(&dw, reinterpret_cast<const BYTE*>(&info) + nAt, sizeof(dw));
    return dw;
}

BYTE ByteAt(const _tagCdrDiscInfo& info, size_t nAt)
{
    return reinterpret_cast<const BYTE*>(&info)[nAt];
}

CString LoadResourceText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

BOOL RecorderWritesDvdRam(int nRecorder)
{
    _tagOvRecGestalt query;
    memset(&query, 0, sizeof(query));
    OvRecGestaltInit(&query, OV_GESTALT_DVDRAM_MEDIUM);
    uint32_t dwValue1 = 0, dwValue2 = 0;
    // The handle and the value pointers are set after the init call and before the query that uses
    // them. Only a non-zero answer together with a second value of 0 counts as able to write.
    query.nHandle = nRecorder;
    query.pdwValue1 = &dwValue1;
    query.pdwValue2 = &dwValue2;
    OvRecGestalt(&query);
    return query.dwAnswer != 0 && dwValue2 == 0;
}

// Gives the capability bits that would allow writing this profile. The caller masks them with the
// drive's capabilities, so 0 for an unlisted profile makes the medium unusable.
DWORD MediumBitsOfProfile(int nRecorder, int nProfile, DWORD dwCaps)
{
    switch (nProfile) {
    case kProfileDvdRom:
        // The kind of disc is still unknown here, so one writable DVD kind in the drive's
        // capabilities is enough to pass.
        return dwCaps & kAnyDvdBits;
    case kProfileDvdR:
        return OV_MEDIUM_DVDR;
    case kProfileDvdRwRestricted:
    case kProfileDvdRwSequential:
        return OV_MEDIUM_DVDRW;
    case kProfileDvdRDualLayer:
    case kProfileDvdRDualLayerJump:
        return OV_MEDIUM_DVDR_DL;
    case kProfileDvdPlusRw:
        return OV_MEDIUM_DVDPRW;
    case kProfileDvdPlusR:
        return OV_MEDIUM_DVDPR;
    case kProfileDvdPlusRDualLayer:
        return OV_MEDIUM_DVDPR_DL;
    case kProfileDvdRam:
        return RecorderWritesDvdRam(nRecorder) ? OV_MEDIUM_DVDRAM : 0;
    default:
        return 0;
    }
}

// Limits: the session count (less one for an appendable disc) first, then the last track.
DWORD LimitProblems(const _tagCdrDiscInfo& info, int nProfile)
{
    // With a maximum of 99, an appendable disc reporting 99 sessions counts as 98 and passes,
    // while a disc in another state reporting 99 hits the limit. At most one of the two limit
    // flags is returned.
    int nSessions = static_cast<int>(WordAt(info, kSessionsAt));
    if (WordAt(info, kStatusAt) == OV_DISC_APPENDABLE)
        --nSessions;
    if (nSessions >= GetMediumMaxSessionNo(nProfile))
        return kMediumSessionLimit;
    if (static_cast<int>(WordAt(info, kLastTrackAt)) >= GetMediumMaxTrackNo(nProfile))
        return kMediumTrackLimit;
    return 0;
}

// A blank disc must offer the quick format and an appendable one the quick grow; an open disc
// passes without a capacity query, and other states fail.
BOOL RestrictedOverwriteUsable(int nRecorder, DWORD dwStatus)
{
    if (!CdrGetRestrictedOverwriteCap(nRecorder))
        return FALSE;
    switch (dwStatus) {
    case OV_DISC_BLANK:
        return CdrReadFormatCapacityEx(nRecorder, kQuickFormat, 0, 0) != 0;
    case OV_DISC_APPENDABLE:
        return CdrReadFormatCapacityEx(nRecorder, kQuickGrow, 0, 0) != 0;
    case OV_DISC_OPEN:
        return TRUE;
    default:
        return FALSE;
    }
}

// Sequential DVD kinds: whether one more border or session can follow; 0x08 goes to *pFlags
// for an open disc.
BOOL SequentialDvdUsable(int nRecorder, int nProfile, const _tagCdrDiscInfo& info, DWORD* pFlags)
{
    DWORD dwStatus = WordAt(info, kStatusAt);
    const BOOL bJudgeAsAppendable = ByteAt(info, kJudgeAsAppendableAt) != 0;
    if (dwStatus == OV_DISC_OPEN) {
        *pFlags |= kMediumOpenDvd;
        if (!bJudgeAsAppendable)
            return TRUE;
        dwStatus = OV_DISC_APPENDABLE;
    } else if (dwStatus == OV_DISC_CLOSED) {
        // A closed disc without the mark passes here because CheckMediumWritable has already
        // flagged its state; a marked one goes through the append test like an appendable disc.
        if (!bJudgeAsAppendable)
            return TRUE;
        dwStatus = OV_DISC_APPENDABLE;
    }
    if (dwStatus == OV_DISC_BLANK)
        return TRUE;
    // Sequential DVD-RW is refused outright. The others need a drive that can both write and read
    // further sessions (mode 2); dual layer DVD-R also ends as FALSE, since CanAppendSession does
    // not list it.
    if (dwStatus == OV_DISC_APPENDABLE)
        return nProfile != kProfileDvdRwSequential && CanAppendSession(nRecorder, nProfile, 2);
    return FALSE;
}

} // namespace

// Gives the actual profile and, separately, the one the drive reported; either pointer may be
// NULL. If reading the disc structure fails, the reported profile has already been stored but
// *pProfile is untouched.
BOOL QueryCurrentProfile(int nRecorder, WORD* pProfile, WORD* pReportedProfile)
{
    int nReported = 0;
    if (!CdrGetCurrentProfile(nRecorder, &nReported))
        return FALSE;
    if (pReportedProfile != NULL)
        *pReportedProfile = static_cast<WORD>(nReported);
    int nProfile = nReported;
    if (nReported == kProfileDvdRom) {
        uint8_t structure[2048] = {};
        if (!CdrGetDVDStructure(nRecorder, structure))
            return FALSE;
        // The first byte selects the kind: 10 gives DVD+R, and 2 gives DVD-R, or its dual layer
        // form when byte 3 is 1. Any other value leaves the DVD-ROM profile in place.
        switch (structure[0]) {
        case 2:
            nProfile = structure[3] == 1 ? kProfileDvdRDualLayer : kProfileDvdR;
            break;
        case 3:
            nProfile = kProfileDvdRwSequential;
            break;
        case 9:
            nProfile = kProfileDvdPlusRw;
            break;
        case 10:
            nProfile = kProfileDvdPlusR;
            break;
        case 14:
            nProfile = kProfileDvdPlusRDualLayer;
            break;
        default:
            break;
        }
    }
    if (pProfile != NULL)
        *pProfile = static_cast<WORD>(nProfile);
    return TRUE;
}

int GetMediumMaxTrackNo(int nProfile)
{
    int nMax = CdrGetMediumMaxTno(nProfile);
    // The limit test uses >=, so a maximum of 1 would already refuse a disc whose last track is 1;
    // raised to 2, it lets that disc pass.
    if (nMax == 1)
        nMax = 2;
    int nClamp = 0;
    switch (nProfile) {
    case kProfileNone:
    case kProfileCdRom:
    case kProfileCdR:
    case kProfileCdRw:
        nClamp = 99;
        break;
    case kProfileDvdRom:
    case kProfileDvdR:
    case kProfileDvdRwSequential:
        nClamp = 512;
        break;
    case kProfileDvdPlusR:
        nClamp = 191;
        break;
    case kProfileDvdPlusRDualLayer:
        nClamp = 127;
        break;
    default:
        return nMax;
    }
    // The clamp only lowers the engine's value: for DVD+R 300 becomes 191, while 100 stays 100.
    // Profiles without a clamp returned above.
    return nMax > nClamp ? nClamp : nMax;
}

int GetMediumMaxSessionNo(int nProfile)
{
    return GetMediumMaxTrackNo(nProfile);
}

// Mode 0 tests reading of further sessions, 1 writing and 2 both. kProfileNone stands for the disc
// now in the recorder, whose profile is looked up first.
BOOL CanAppendSession(int nRecorder, int nProfile, int nMode)
{
    if (nProfile == kProfileNone) {
        WORD wProfile = 0;
        if (!QueryCurrentProfile(nRecorder, &wProfile, NULL))
            return FALSE;
        nProfile = wProfile;
    }
    if (nMode == 1 || nMode == 2) {
        const DWORD dwCaps = static_cast<DWORD>(CdrGetWriteMediumCap(nRecorder));
        BOOL bWrite;
        switch (nProfile) {
        case kProfileDvdRom:
            // An unresolved DVD-ROM profile is tested like DVD-R, but only in mode 2; in mode 1 it
            // fails.
            bWrite = nMode == 2 && (dwCaps & OV_MEDIUM_DVDR) && CdrDVDRMultiBorderWriteCap(nRecorder);
            break;
        case kProfileDvdR:
            bWrite = (dwCaps & OV_MEDIUM_DVDR) && CdrDVDRMultiBorderWriteCap(nRecorder);
            break;
        case kProfileDvdPlusR:
            bWrite = (dwCaps & OV_MEDIUM_DVDPR) && CdrDVDpRMultiSessionWriteCap(nRecorder);
            break;
        case kProfileDvdPlusRDualLayer:
            bWrite = (dwCaps & OV_MEDIUM_DVDPR_DL) && CdrDVDpRDLMultiSessionWriteCap(nRecorder);
            break;
        default:
            bWrite = FALSE;
            break;
        }
        if (!bWrite)
            return FALSE;
    }
    // Only modes 0 and 2 get to the read test; mode 1 has its answer once the write test passed.
    if (nMode == 0 || nMode == 2) {
        switch (nProfile) {
        case kProfileDvdRom:
        case kProfileDvdR:
            return CdrDVDRMultiBorderReadCap(nRecorder) != 0;
        case kProfileDvdPlusR:
            return CdrDVDpRMultiSessionReadCap(nRecorder) != 0;
        case kProfileDvdPlusRDualLayer:
            return CdrDVDpRDLMultiSessionReadCap(nRecorder) != 0;
        default:
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CheckMediumWritable(int nRecorder, const _tagCdrDiscInfo& info, DWORD* pFlags)
{
    DWORD dwFlags = 0;
    const DWORD dwMediumStatus = WordAt(info, kMediumStatusAt);
    // Bits 2 and 3 count only while bit 0 is set, and bit 2 wins: 5 and 13 give kMediumUnusableA,
    // 9 gives kMediumUnusableB and 4 gives nothing.
    if (dwMediumStatus & 1) {
        if (dwMediumStatus & 4)
            dwFlags |= kMediumUnusableA;
        else if (dwMediumStatus & 8)
            dwFlags |= kMediumUnusableB;
    }
    const DWORD dwStatus = WordAt(info, kStatusAt);
    if (dwStatus != OV_DISC_BLANK && dwStatus != OV_DISC_OPEN && dwStatus != OV_DISC_APPENDABLE)
        dwFlags |= kMediumNotWritableState;
    const DWORD dwCaps = static_cast<DWORD>(CdrGetWriteMediumCap(nRecorder));
    if (!ByteAt(info, kDvdAt)) {
        // The rewritable mark decides which capability the drive needs; the track and session
        // limits are those of CD-R for both kinds.
        const DWORD dwBit = ByteAt(info, kRewritableAt) ? OV_MEDIUM_CDRW : OV_MEDIUM_CDR;
        if (!(dwCaps & dwBit))
            dwFlags |= kMediumUnusableB;
        else
            dwFlags |= LimitProblems(info, kProfileCdR);
    } else {
        WORD wProfile = 0, wReported = 0;
        if (!QueryCurrentProfile(nRecorder, &wProfile, &wReported)) {
            dwFlags |= kMediumUnusableB;
        } else {
            // Tests the reported profile, not the resolved one, so a disc that presents itself as
            // DVD-ROM is never writable even when its actual kind is recognized.
            if (wReported == kProfileDvdRom)
                dwFlags |= kMediumReadOnlyDvd;
            const int nProfile = wProfile;
            if (!(dwCaps & MediumBitsOfProfile(nRecorder, nProfile, dwCaps))) {
                dwFlags |= kMediumUnusableB;
            } else {
                dwFlags |= LimitProblems(info, nProfile);
                switch (nProfile) {
                case kProfileDvdRwRestricted:
                    if (!RestrictedOverwriteUsable(nRecorder, dwStatus))
                        dwFlags |= kMediumRestrictedOverwrite;
                    break;
                case kProfileDvdR:
                case kProfileDvdRwSequential:
                case kProfileDvdRDualLayer:
                case kProfileDvdPlusR:
                case kProfileDvdPlusRDualLayer:
                    // The flag word is passed along because an open disc gets kMediumOpenDvd
                    // there. That bit alone makes the final result FALSE, even when the helper
                    // returns TRUE.
                    if (!SequentialDvdUsable(nRecorder, nProfile, info, &dwFlags))
                        dwFlags |= kMediumNoFurtherSession;
                    break;
                // Refused whatever the drive's capabilities say.
                case kProfileDvdRDualLayerJump:
                    dwFlags |= kMediumUnusableB;
                    break;
                default:
                    break;
                }
            }
        }
    }
    if (pFlags != NULL)
        *pFlags = dwFlags;
    return dwFlags == 0;
}

void FormatMediumProblems(CString& strText, DWORD dwFlagsA, DWORD dwFlagsB, LPCTSTR pszPrefix,
                          MediumTextLoader pfnLoad)
{
    if (pfnLoad == NULL)
        pfnLoad = LoadResourceText;
    // Only problems present in both words are listed; passing the same word twice lists all of its
    // problems.
    const DWORD dwFlags = dwFlagsA & dwFlagsB;
    CArray<UINT, UINT> ids;
    // An unusable medium hides every other problem. Otherwise up to three lines result: the state,
    // then one limit, then one of open disc, no further session or restricted overwrite.
    if (dwFlags & kMediumUnusableA) {
        ids.Add(IDS_MEDIUM_PROBLEM_FIRST + 0);
    } else if (dwFlags & kMediumUnusableB) {
        ids.Add(IDS_MEDIUM_PROBLEM_FIRST + 1);
    } else {
        if (dwFlags & kMediumNotWritableState)
            ids.Add(IDS_MEDIUM_PROBLEM_FIRST + 2);
        if (dwFlags & kMediumTrackLimit)
            ids.Add(IDS_MEDIUM_PROBLEM_FIRST + 6);
        else if (dwFlags & kMediumSessionLimit)
            ids.Add(IDS_MEDIUM_PROBLEM_FIRST + 7);
        if (dwFlags & kMediumOpenDvd)
            ids.Add(IDS_MEDIUM_PROBLEM_FIRST + 5);
        else if (dwFlags & kMediumNoFurtherSession)
            ids.Add(IDS_MEDIUM_PROBLEM_FIRST + 3);
        else if (dwFlags & kMediumRestrictedOverwrite)
            ids.Add(IDS_MEDIUM_PROBLEM_FIRST + 4);
    }
    strText.Empty();
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        if (i > 0)
            strText += "\n";
        strText += pszPrefix != NULL ? pszPrefix : "";
        strText += pfnLoad(ids[i]);
    }
}

// Returns a single text for the gravest problem, or 0 for none. A disc in a state that cannot be
// written yields 0 before the limits are looked at, so ShowMediumWriteError stays silent for it.
UINT GetMediumWriteErrorId(DWORD dwFlags)
{
    if (dwFlags & kMediumUnusableA)
        return IDS_MEDIUM_UNUSABLE_A;
    if (dwFlags & kMediumUnusableB)
        return IDS_MEDIUM_UNUSABLE_B;
    if (dwFlags & kMediumNotWritableState)
        return 0;
    if (dwFlags & kMediumSessionLimit)
        return IDS_MEDIUM_SESSION_LIMIT;
    if (dwFlags & kMediumTrackLimit)
        return IDS_MEDIUM_TRACK_LIMIT;
    return 0;
}

void ShowMediumWriteError(DWORD dwFlags)
{
    UINT nId = GetMediumWriteErrorId(dwFlags);
    if (nId != 0)
        AfxMessageBox(nId, MB_ICONINFORMATION);
}

int ShowMediumProblems(DWORD dwFlagsA, UINT nMessageId, DWORD dwFlagsB, UINT nBoxType)
{
    CString strList;
    // The heading serves as prefix and so stands before each problem, not once above the list.
    FormatMediumProblems(strList, dwFlagsA, dwFlagsB, LoadResourceText(IDS_MEDIUM_PROBLEM_HEADING));
    CString strMessage = LoadResourceText(nMessageId);
    // The program's prompt box with a details area is not part of this library yet: the
    // problems follow the message in the same box.
    if (!strList.IsEmpty())
        strMessage += "\n\n" + strList;
    return AfxMessageBox(strMessage, nBoxType | MB_ICONEXCLAMATION);
}

// Reads the mode from the source and writes only the mode to the target. Source mode 1 is kept for
// every profile; otherwise mode 3 with profile 20 becomes 4, while with an unlisted profile such
// as 19 it stays 3.
void SetWriteModeForProfile(_tagOvWriteOptions* pTarget, const _tagOvWriteOptions* pSource, int nProfile)
{
    if (pTarget == NULL || pSource == NULL)
        return;
    int nMode = InfoGetWriteMode(pSource);
    if (nMode != 1) {
        switch (nProfile) {
        case 17:
        case 27:
        case 43: nMode = 5; break;
        case 18: nMode = 6; break;
        case 20: nMode = 4; break;
        case 21:
        case 22:
        case 26: nMode = 1; break;
        default: break;
        }
    }
    InfoSetWriteMode(pTarget, nMode);
}
