// Capability questions of a recorder: write modes, multi-border, test write (simulation),
// buffer-under-run protection and the write-speed list.
#include "DriveClass.h"

#include <string.h>

#include "OvEngineClass.h"

namespace
{

// Ties an MMC profile number to its medium bit, its speed row and the write mode that
// CanTestWriteDvd puts in place of a general one.
struct ProfileEntry
{
    int profile;
    DWORD mediumBit;
    int speedRow;
    int writeMode;
};

// Profiles may share a medium bit and a speed row: 19 and 20 both give OV_MEDIUM_DVDRW and row 4.
// The row numbers must agree with kRowQueryKind, kRowConversionKind and kRowProfiles, because a
// row is also the capability bit of a speed entry.
const ProfileEntry kProfiles[] = {
    {9, OV_MEDIUM_CDR, 0, 0},       {10, OV_MEDIUM_CDRW, 1, 0},
    {17, OV_MEDIUM_DVDR, 3, 5},     {18, OV_MEDIUM_DVDRAM, 9, 6},
    {19, OV_MEDIUM_DVDRW, 4, 4},    {20, OV_MEDIUM_DVDRW, 4, 4},
    {21, OV_MEDIUM_DVDR_DL, 5, 5},  {22, OV_MEDIUM_DVDR_DL, 5, 5},
    {26, OV_MEDIUM_DVDPRW, 6, 1},   {27, OV_MEDIUM_DVDPR, 7, 5},
    {43, OV_MEDIUM_DVDPR_DL, 8, 5},
};

const ProfileEntry* FindProfile(int profile)
{
    for (size_t i = 0; i < sizeof(kProfiles) / sizeof(kProfiles[0]); ++i) {
        if (kProfiles[i].profile == profile)
            return &kProfiles[i];
    }
    return NULL;
}

// The DVD profiles asked when no profile is given, in the order they are tried.
const int kAnyDvdProfiles[] = {17, 20, 19, 21, 22, 26, 27, 43, 18};

// Speed rows: the engine's query kind and, for DVD rows, the speed conversion kind.
const int kRowCount = 10;
// Rows 0 and 1 go to the CD query and rows 3 to 9 to the DVD query, so the equal kinds in rows 0
// and 3 do not clash. GetWriteSpeeds leaves row 2 zero.
const int kRowQueryKind[kRowCount] = {2, 3, 0, 2, 3, 14, 6, 8, 12, 10};
const int kRowConversionKind[kRowCount] = {0, 1, 2, 8, 9, 136, 25, 40, 72, 264};
const int kMaxSpeedTenths = 1270;

BOOL RowHasBit(const OvSpeedRow& row, int bit)
{
    // A row is a set of 128 whole speeds, lowest bit first: speed 10 is bit 2 of byte 1. The range
    // check comes first to keep the index inside the row.
    return bit >= 0 && bit < 128 && (row[bit / 8] & (1u << (bit % 8))) != 0;
}

void ClearRowBit(OvSpeedRow& row, int bit)
{
    row[bit / 8] &= static_cast<uint8_t>(~(1u << (bit % 8)));
}

BOOL IsMaximumSpeed(int speedTenths)
{
    return speedTenths >= kMaximumSpeedTenths;
}

}

// Gives 0 for an unknown profile, which CanWriteDvdMedium would read as any DVD, so the profile
// has to be checked first, as the switches below do.
DWORD DriveClass::GetProfileMediumBit(int profile)
{
    const ProfileEntry* entry = FindProfile(profile);
    return entry != NULL ? entry->mediumBit : 0;
}

int DriveClass::GetProfileSpeedRow(int profile)
{
    const ProfileEntry* entry = FindProfile(profile);
    return entry != NULL ? entry->speedRow : -1;
}

int DriveClass::GetProfileWriteMode(int profile)
{
    const ProfileEntry* entry = FindProfile(profile);
    return entry != NULL ? entry->writeMode : 0;
}

BOOL DriveClass::CanWriteCdMedium(DWORD mask)
{
    // A zero mask asks for any CD medium; otherwise one shared bit is enough.
    if (mask == 0)
        mask = OV_MEDIUM_CD_MASK;
    return (static_cast<DWORD>(OV_ENGINE(CdrGetWriteMediumCap)(m_hRecorder)) & mask) != 0;
}

BOOL DriveClass::CanWriteDvdMedium(DWORD mask)
{
    if (mask == 0)
        mask = OV_MEDIUM_DVD_MASK;
    return (static_cast<DWORD>(OV_ENGINE(CdrGetWriteMediumCap)(m_hRecorder)) & mask) != 0;
}

DWORD DriveClass::GetWriteModeMask()
{
    // Without a handle the answer comes from the record kept from the search.
    if (m_hRecorder != OV_NO_RECORDER)
        return static_cast<DWORD>(OV_ENGINE(CdrGetWriteModeCap)(m_hRecorder));
    return static_cast<DWORD>(OV_ENGINE(CdrGetWriteModeCapRecInfo)(&m_recorderInfo));
}

BOOL DriveClass::CanWriteCdDiscAtOnce()
{
    return CanWriteCdMedium(0) && (GetWriteModeMask() & OV_WRITEMODE_DISC_AT_ONCE) != 0;
}

BOOL DriveClass::CanWriteCdIncrementally()
{
    return CanWriteCdMedium(0) && (GetWriteModeMask() & OV_WRITEMODE_INCREMENTAL) != 0;
}

BOOL DriveClass::CanWriteDvdDiscAtOnce(int profile)
{
    switch (profile) {
    case 0:
        // Profile 0 asks about any DVD. The table itself holds no 0, so the recursion goes one
        // level deep.
        for (size_t i = 0; i < sizeof(kAnyDvdProfiles) / sizeof(kAnyDvdProfiles[0]); ++i) {
            if (CanWriteDvdDiscAtOnce(kAnyDvdProfiles[i]))
                return TRUE;
        }
        return FALSE;
    case 17: case 20: case 21: case 27: case 43:
        return CanWriteDvdMedium(GetProfileMediumBit(profile));
    case 18:
        return CanWriteDvdRam();
    default:
        return FALSE;
    }
}

BOOL DriveClass::CanWriteDvdIncrementally(int profile)
{
    switch (profile) {
    case 0:
        for (size_t i = 0; i < sizeof(kAnyDvdProfiles) / sizeof(kAnyDvdProfiles[0]); ++i) {
            if (CanWriteDvdIncrementally(kAnyDvdProfiles[i]))
                return TRUE;
        }
        return FALSE;
    // Write-once media are continued by adding a border, so they depend on multi-border writing.
    // DVD-RAM and DVD+RW only need to be writable, and DVD-RW needs restricted overwrite.
    case 17: case 21: case 22: case 27: case 43:
        return CanWriteMultiBorder(GetProfileMediumBit(profile));
    case 18: case 26:
        return CanWriteDvdMedium(GetProfileMediumBit(profile));
    case 19: case 20:
        return CanRestrictedOverwrite();
    default:
        return FALSE;
    }
}

BOOL DriveClass::CanReadMultiBorder(DWORD mediumBit)
{
    if (mediumBit == 0) {
        return CanReadMultiBorder(OV_MEDIUM_DVDR) || CanReadMultiBorder(OV_MEDIUM_DVDR_DL) ||
               CanReadMultiBorder(OV_MEDIUM_DVDPR) || CanReadMultiBorder(OV_MEDIUM_DVDPR_DL);
    }
    if (!IsDvdReader())
        return FALSE;
    switch (mediumBit) {
    case OV_MEDIUM_DVDR:
        return OV_ENGINE(CdrDVDRMultiBorderReadCap)(m_hRecorder) != 0;
    case OV_MEDIUM_DVDPR:
        return OV_ENGINE(CdrDVDpRMultiSessionReadCap)(m_hRecorder) != 0;
    case OV_MEDIUM_DVDPR_DL:
        return OV_ENGINE(CdrDVDpRDLMultiSessionReadCap)(m_hRecorder) != 0;
    // For this medium the answer is taken from the write capability.
    case OV_MEDIUM_DVDR_DL:
        return CanWriteDvdMedium(OV_MEDIUM_DVDR_DL);
    default:
        return FALSE;
    }
}

BOOL DriveClass::CanWriteMultiBorder(DWORD mediumBit)
{
    if (mediumBit == 0) {
        return CanWriteMultiBorder(OV_MEDIUM_DVDR) || CanWriteMultiBorder(OV_MEDIUM_DVDR_DL) ||
               CanWriteMultiBorder(OV_MEDIUM_DVDPR) || CanWriteMultiBorder(OV_MEDIUM_DVDPR_DL);
    }
    if (!CanWriteDvdMedium(mediumBit))
        return FALSE;
    switch (mediumBit) {
    case OV_MEDIUM_DVDR:
        return OV_ENGINE(CdrDVDRMultiBorderWriteCap)(m_hRecorder) != 0;
    case OV_MEDIUM_DVDPR:
        return OV_ENGINE(CdrDVDpRMultiSessionWriteCap)(m_hRecorder) != 0;
    case OV_MEDIUM_DVDPR_DL:
        return OV_ENGINE(CdrDVDpRDLMultiSessionWriteCap)(m_hRecorder) != 0;
    default:
        return FALSE;
    }
}

BOOL DriveClass::CanReadMultiBorder()
{
    return CanReadMultiBorder(static_cast<DWORD>(0));
}

BOOL DriveClass::CanWriteMultiBorder()
{
    return CanWriteMultiBorder(static_cast<DWORD>(0));
}

BOOL DriveClass::CanWriteDiscAtOnce()
{
    return CanWriteDvdDiscAtOnce(0) || CanWriteCdDiscAtOnce();
}

BOOL DriveClass::CanWriteIncrementally()
{
    return CanWriteDvdIncrementally(0) || CanWriteCdIncrementally();
}

BOOL DriveClass::CanRestrictedOverwrite()
{
    return CanWriteDvdMedium(OV_MEDIUM_DVDRW) &&
           OV_ENGINE(CdrGetRestrictedOverwriteCap)(m_hRecorder) != 0;
}

BOOL DriveClass::CanWriteDvdRam()
{
    if (!CanWriteDvdMedium(OV_MEDIUM_DVDRAM))
        return FALSE;
    _tagOvRecGestalt request;
    memset(&request, 0, sizeof(request));
    OV_ENGINE(OvRecGestaltInit)(&request, OV_GESTALT_DVDRAM);
    request.nHandle = m_hRecorder;
    // Both values must be nonzero, since a call that succeeds can still answer no.
    return OV_ENGINE(OvRecGestalt)(&request) != 0 && request.dwAnswer != 0;
}

BOOL DriveClass::CanTestWrite(const BOOL* pBufferUnderrun, int writeMode, int speedTenths)
{
    // In kProfiles these modes belong to DVD media, so the CD side is skipped. Modes 4 and 6 then
    // end in FALSE, while 5 can pass. With other modes either side may say yes.
    if (writeMode == 4 || writeMode == 5 || writeMode == 6)
        return CanTestWriteDvd(writeMode, 0, speedTenths);
    return CanTestWriteCd(pBufferUnderrun, speedTenths) || CanTestWriteDvd(writeMode, 0, speedTenths);
}

BOOL DriveClass::HasBufferUnderrunProtection(const int* pTestWrite)
{
    return CanWriteAnyDvd() || HasCdBufferUnderrunProtection(pTestWrite);
}

BOOL DriveClass::FindSpeed(int speedTenths, SpeedClass& entry)
{
    SpeedArray speeds;
    // Asked without the USB limit, so a speed that the limit hides is still found. The match is
    // exact in tenths: 24 does not find 20.
    GetWriteSpeeds(speeds, TRUE);
    for (int i = 0; i < speeds.GetSize(); ++i) {
        if (speeds[i].m_nTenths == speedTenths) {
            entry = speeds[i];
            return TRUE;
        }
    }
    return FALSE;
}

BOOL DriveClass::CanTestWriteCd(const BOOL* pBufferUnderrun, int speedTenths)
{
    if (!CanWriteCdMedium(0))
        return FALSE;
    // The maximum names no particular speed and skips the lookup. Any other speed must be offered
    // in row 0 or 1, CD-R or CD-RW; a DVD row is not enough.
    if (!IsMaximumSpeed(speedTenths)) {
        SpeedClass entry;
        if (!FindSpeed(speedTenths, entry) || !(entry.TestCapabilityBit(0) || entry.TestCapabilityBit(1)))
            return FALSE;
    }
    if (pBufferUnderrun == NULL)
        return TRUE;
    int kind = 0;
    // Without protection there is no setting that could rule out the test write.
    if (OV_ENGINE(CdrBUFRCap)(m_hRecorder, &kind) == 0)
        return TRUE;
    if (*pBufferUnderrun)
        return kind != 2 && kind != 4;
    // With protection wanted off, the recorder must not report it as a default for test writes.
    return OV_ENGINE(CdrBUFRDefaultCapOnTest)(m_hRecorder) == 0;
}

BOOL DriveClass::CanTestWriteDvd(int writeMode, int profile, int speedTenths)
{
    // A given profile replaces the general modes by its own: mode 0 with profile 17 becomes 5 and
    // goes on, with profile 20 it becomes 4 and is refused below. Mode 1 is kept, so profile 20
    // can pass with it.
    if (profile != 0 && (writeMode == 0 || writeMode == 4 || writeMode == 5 || writeMode == 6))
        writeMode = GetProfileWriteMode(profile);
    if (writeMode == 4 || writeMode == 6)
        return FALSE;

    // At maximum speed the medium and mode alone decide. Calls for a particular speed also end in
    // this branch once the speed has been found.
    if (IsMaximumSpeed(speedTenths)) {
        if (profile != 0) {
            if (profile != 17 && profile != 20 && profile != 21 && profile != 22)
                return FALSE;
            return CanWriteDvdDiscAtOnce(profile) || CanWriteDvdIncrementally(profile);
        }
        for (size_t i = 0; i < sizeof(kAnyDvdProfiles) / sizeof(kAnyDvdProfiles[0]); ++i) {
            if (CanTestWriteDvd(writeMode, kAnyDvdProfiles[i], kMaximumSpeedTenths))
                return TRUE;
        }
        return FALSE;
    }

    SpeedClass entry;
    if (!FindSpeed(speedTenths, entry))
        return FALSE;
    if (profile != 0) {
        // The speed must be offered in the profile's own row; one known only from another medium
        // does not count.
        if (!entry.TestCapabilityBit(GetProfileSpeedRow(profile)))
            return FALSE;
        return CanTestWriteDvd(writeMode, profile, kMaximumSpeedTenths);
    }
    // Each DVD row that offers the speed, tried as its profile.
    static const int kRowProfiles[][2] = {
        {3, 17}, {4, 20}, {5, 21}, {5, 22}, {6, 26}, {7, 27}, {8, 43}, {9, 18}};
    // Row 5 appears twice because profiles 21 and 22 share it. The row bit already proves the
    // speed, so the profile is asked at maximum speed, which avoids a second lookup.
    for (size_t i = 0; i < sizeof(kRowProfiles) / sizeof(kRowProfiles[0]); ++i) {
        if (entry.TestCapabilityBit(kRowProfiles[i][0]) &&
            CanTestWriteDvd(writeMode, kRowProfiles[i][1], kMaximumSpeedTenths))
            return TRUE;
    }
    return FALSE;
}

BOOL DriveClass::HasCdBufferUnderrunProtection(const int* pTestWrite)
{
    if (!CanWriteCdMedium(0))
        return FALSE;
    // With test write on (2), kinds 2 and 4 do not count as protection, the same rule as in
    // CanTestWriteCd.
    if (pTestWrite != NULL && *pTestWrite == 2) {
        int kind = 0;
        return OV_ENGINE(CdrBUFRCap)(m_hRecorder, &kind) != 0 && kind != 2 && kind != 4;
    }
    return OV_ENGINE(CdrBUFRCap)(m_hRecorder, NULL) != 0;
}

BOOL DriveClass::CanSwitchBufferUnderrunProtection(const int* pTestWrite)
{
    if (!CanWriteCdMedium(0))
        return FALSE;
    BOOL hasProtection = OV_ENGINE(CdrBUFRCap)(m_hRecorder, NULL) != 0;
    // Protection that is reported as a default counts as not switchable.
    if (hasProtection && OV_ENGINE(CdrBUFRDefaultCap)(m_hRecorder) != 0)
        return FALSE;
    if (pTestWrite == NULL)
        return hasProtection;
    if (!hasProtection)
        return FALSE;
    if (*pTestWrite != 2)
        return TRUE;
    return OV_ENGINE(CdrBUFRDefaultCapOnTest)(m_hRecorder) == 0;
}

BOOL DriveClass::CanFormat(int formatType)
{
    return OV_ENGINE(CdrReadFormatCapacityEx)(m_hRecorder, formatType, 0, 0) != 0;
}

int DriveClass::ConvertDvdWriteSpeed(int speed, int row)
{
    // Rows 3 to 9 become the engine's conversion kind, row 5 giving 136 for example; other values
    // pass through as given.
    int kind = (row >= 3 && row < kRowCount) ? kRowConversionKind[row] : row;
    return OV_ENGINE(CdrConvertDVDWriteLogicalSpeed)(m_hRecorder, speed, kind);
}

void DriveClass::GetWriteSpeeds(SpeedArray& speeds, BOOL unlimited)
{
    OvSpeedRow rows[kRowCount];
    memset(rows, 0, sizeof(rows));
    int savedNoLimit = 0;
    // The limit is a setting of the engine, not of this call, so the old value is saved here and
    // put back once the rows are read. A return in between would leave the limit lifted.
    if (unlimited) {
        savedNoLimit = OV_ENGINE(CdrGetNoUsbLimit)();
        OV_ENGINE(CdrSetNoUsbLimit)(1);
    }
    for (int row = 0; row < 2; ++row) {
        OV_ENGINE(CdrGetWriteSpeedCap)(m_hRecorder, kRowQueryKind[row], rows[row]);
        // Under the USB limit a CD recorder does not offer 8x.
        if (OV_ENGINE(CdrGetNoUsbLimit)() == 0)
            ClearRowBit(rows[row], 8);
    }
    for (int row = 3; row < kRowCount; ++row)
        OV_ENGINE(CdrGetDVDWriteSpeedCapEx)(m_hRecorder, kRowQueryKind[row], rows[row]);
    if (unlimited)
        OV_ENGINE(CdrSetNoUsbLimit)(savedNoLimit);
    BuildSpeedList(rows, speeds);
}

void DriveClass::BuildSpeedList(const OvSpeedRow* rows, SpeedArray& speeds)
{
    speeds.RemoveAll();
    // Walking the tenths upward gives an ascending list with each value at most once. Rounding
    // maps 15 to 24 onto speed 2, and the top value 1270 onto 127, the last bit of a row.
    for (int tenths = 0; tenths <= kMaxSpeedTenths; ++tenths) {
        int speed = (tenths + 5) / 10;
        BOOL offered = FALSE;
        for (int row = 0; row < kRowCount && !offered; ++row)
            offered = RowHasBit(rows[row], speed);
        if (!offered)
            continue;
        DWORD mask = 0;
        // The first three rows hold whole speeds, so speed 2 counts at 20 tenths but not at 19 or
        // 24.
        if (tenths % 10 == 0) {
            for (int row = 0; row < 3; ++row) {
                if (RowHasBit(rows[row], speed))
                    mask |= 1u << row;
            }
        }
        for (int row = 3; row < kRowCount; ++row) {
            // A DVD speed lands only on the value the engine converts it to. If speed 2 in row 3
            // converts to 24, then 24 gets bit 3 and 20 gets nothing from that row. A conversion
            // outside 15 to 24 would leave speed 2 of that row unlisted.
            if (RowHasBit(rows[row], speed) && ConvertDvdWriteSpeed(speed, row) == tenths)
                mask |= 1u << row;
        }
        if (mask != 0) {
            SpeedClass entry(speed, tenths, mask);
            speeds.Add(entry);
        }
    }
}
