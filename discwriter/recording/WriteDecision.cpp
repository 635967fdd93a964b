#include "WriteDecision.h"

#include "LayoutAppState.h"

namespace {

const int kOnTheFlySpeedLimit = 12;
const DWORD kMaximumSpeed = 65535;  // the engine's "as fast as the recorder can"
const int kMaximumSettingFactor = (0xFFFF + 5) / 10;

} // namespace

CWriteDecision DecideWrite(const CWriteDecisionInput& in)
{
    CWriteDecision out;
    int nMode = in.nWriteMode;
    if (!in.bDvd) {
        if (in.nProjectType == kProjectData)
            nMode = 0;
        else if (in.nProjectType == kProjectAudio)
            nMode = 1;
        if (!(in.dwWriteModeCap & 3) || (in.nProjectType == kProjectCdExtra && !(in.dwWriteModeCap & 4)) ||
            in.bForceMode0) {
            nMode = 0;
        } else if (in.dwDiscState == OV_DISC_BLANK) {
            if (in.dwWriteModeCap == 2 && in.nRestrictedOverwriteCap == 0)
                nMode = 1;
        } else if (nMode != 4) {
            nMode = 0;
        }
        // Disc at once needs the recorder's capability.
        if (nMode == 1 && !(in.dwWriteModeCap & 2))
            nMode = 0;
        if ((in.dwWriteMediumCap & 0x10) && in.bForceMode1)
            nMode = 1;
    }
    out.nWriteMode = nMode;
    if (nMode != 0) {
        out.bCloseSession = TRUE;
        out.bCloseDisc = TRUE;
    } else {
        out.bCloseSession = in.bDetailOption ? in.bCloseSession : TRUE;
        out.bCloseDisc = in.bDetailOption ? in.bCloseDisc : FALSE;
        if (!out.bCloseSession)
            out.bCloseDisc = FALSE;
        if (in.nProjectType == kProjectAudio && !in.bMultiSessionAudio)
            out.bCloseDisc = TRUE;
    }
    BOOL bOnTheFly = in.bOnTheFly;
    if (in.bMode2 || in.nProjectType == kProjectVideoCd || !in.bDetailOption)
        bOnTheFly = FALSE;
    if (nMode != 0 && in.bRawDiscAtOnce)
        bOnTheFly = FALSE;
    // Fast writes read on the fly only when the recorder's protection is there and switched on.
    if (in.nWriteSpeed > kOnTheFlySpeedLimit && (in.nBufferUnderRunKind == 0 || !in.bBufferUnderRun))
        bOnTheFly = FALSE;
    if (in.nProjectType == kProjectAudio || in.nProjectType == kProjectTrackImage)
        bOnTheFly = TRUE;
    out.bOnTheFly = bOnTheFly;
    // Recorders whose protection is of kind 2 or 4 cannot test with it switched on.
    out.bTestWrite = in.bTestWrite;
    if (in.bBufferUnderRun && (in.nBufferUnderRunKind == 4 || in.nBufferUnderRunKind == 2))
        out.bTestWrite = FALSE;
    BOOL bVerify = in.bVerify;
    if (nMode != 0 || out.bTestWrite || bOnTheFly || in.bMode2 || !in.bDetailOption ||
        in.nProjectType == kProjectVideoCd)
        bVerify = FALSE;
    out.bVerify = bVerify;
    return out;
}

DWORD EngineWriteSpeed(int nSetting, const OvSpeedRow row)
{
    // "Maximum" (the write page stores its value 0xFFFF as 6554) and no setting leave the speed
    // to the engine.
    if (nSetting <= 0 || nSetting >= kMaximumSettingFactor)
        return kMaximumSpeed;
    int nHighest = 0;
    for (int n = 127; n > 0 && nHighest == 0; --n) {
        if (row[n / 8] & (1u << (n % 8)))
            nHighest = n;
    }
    if (nHighest == 0)
        return kMaximumSpeed;
    if (nSetting > nHighest)
        return (DWORD)nHighest;
    return (DWORD)nSetting;
}
