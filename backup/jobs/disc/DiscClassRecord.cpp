// Recording a disc image tree as a new session of the medium.
#include "DiscClass.h"

#include <string.h>

#include "DiscCallbackClass.h"
#include "DiscDirectoryClass.h"
#include "DriveClass.h"
#include "OvEngineClass.h"
#include "StatusError.h"
#include "TemporaryMemoryClass.h"

namespace
{

// Bits of dwTestWrite: 1 asks for writing only, 2 for a test only and 3 for a test followed by
// writing.
const uint32_t kWritePass = 1;
const uint32_t kTestPass = 2;
// The engine's query after a failed DVD verification: "DUDF", "RECD".
const uint32_t kVerifyQueryCode1 = 0x44554446;
const uint32_t kVerifyQueryCode2 = 0x52454344;
const int kVerifyQueryValue = 0xFFFE;

// Polls every 10 ms and looks only at the hold, so callers test for a stop after it returns.
void WaitWhileHeld(DiscCallbackClass* callback)
{
    if (callback == NULL)
        return;
    while (callback->IsOnHold())
        ::Sleep(10);
}

// Waits while held; a stop ends the passes.
void CheckBeforePass(DiscCallbackClass* callback)
{
    if (callback == NULL)
        return;
    WaitWhileHeld(callback);
    if (callback->IsStopRequested())
        throw StatusError::Error(1);
}

}

// Lends this tree to the engine for one recording. The parse callbacks are set for the engine as a
// whole and reach the tree through the current-tree setting, so recordings must not overlap.
// Exceptions are turned into FALSE so that the restoring steps below always run.
BOOL DiscDirectoryClass::PrepareAppendSession(DiscClass* disc, _tagOvWriteOptions& settings, OvDiscLayout layout,
                                              BOOL ejectAfterWrite, DiscCallbackClass* callback)
{
    if (disc == NULL)
        return FALSE;
    OV_ENGINE(DiscMgrSetAppendMode)(0);
    OvParseTreeCallBack savedIso = NULL;
    OvParseTreeCallBack savedUdf = NULL;
    OV_ENGINE(Iso9660GetParseTreeFn)(&savedIso);
    OV_ENGINE(Iso9660SetParseTreeFn)(IsoParseTreeCallback);
    OV_ENGINE(Udf102GetParseTreeFn)(&savedUdf);
    OV_ENGINE(Udf102SetParseTreeFn)(UdfParseTreeCallback);

    SetCurrentDiscTree(this);
    BOOL result = FALSE;
    try {
        result = disc->RecordSession(settings, layout, ejectAfterWrite, callback);
    } catch (...) {
        result = FALSE;
    }
    // The tree is withdrawn only after RecordSession has returned, since the engine may call back
    // at any time during the passes.
    SetCurrentDiscTree(NULL);

    OV_ENGINE(Iso9660SetParseTreeFn)(savedIso);
    OV_ENGINE(Udf102SetParseTreeFn)(savedUdf);
    return result;
}

BOOL DiscClass::RecordSession(_tagOvWriteOptions& settings, OvDiscLayout layout, BOOL ejectAfterWrite,
                              DiscCallbackClass* callback)
{
    BOOL result = FALSE;
    // Kept in a local because UnlockMedium detaches the recorder, after which GetRecorderHandle no
    // longer gives this handle.
    const int recorder = GetRecorderHandle();
    const BOOL dvd = IsDvd();

    OV_ENGINE(DiscMgrSetbEnhancedCD)(0);
    // Only a CD that is to be written and verified is not recorded on the fly; a DVD, or a CD
    // without verification, is.
    const BOOL buildFirst = !dvd && settings.bVerify != 0 && (settings.dwTestWrite & kWritePass) != 0;
    OV_ENGINE(Iso9660SetonTheFly)(buildFirst ? 0 : 1);

    if (callback != NULL) {
        callback->RefreshCancel();
        WaitWhileHeld(callback);
        // Stand-by has not begun, so no stand-down is due; the medium stays locked until the disc
        // is closed.
        if (callback->IsStopRequested())
            return FALSE;
    }

    const int writeMode = GetWriteModeForMedium(static_cast<int>(settings.dwWriteMode));
    settings.dwWriteMode = static_cast<uint32_t>(writeMode);
    // Verification runs as a pass of its own at the end, so the flag is remembered here and
    // cleared for the test and write passes.
    const uint8_t savedVerify = settings.bVerify;
    settings.bVerify = 0;
    // dwTestWrite is overwritten below to tell the engine which single pass to run. A request of 3
    // leads to a call with 2 and then one with 1.
    const uint32_t passes = settings.dwTestWrite;

    try {
        if (OV_ENGINE(DiscMgrStandBy)(recorder, &settings, layout) == 0)
            return FALSE;
    } catch (...) {
        return FALSE;
    }

    // Also decides the ending: if no write pass begins, the write bit stays clear and the medium
    // is not ejected.
    settings.dwTestWrite = kTestPass;
    try {
        if ((passes & kTestPass) != 0) {
            CheckBeforePass(callback);
            // The test pass uses up the cue sheet of a disc-at-once recording; the write pass
            // needs it as it was before.
            TemporaryMemoryClass<unsigned char*> cueSheet;
            if (writeMode == 1) {
                unsigned int size = static_cast<uint16_t>(OV_ENGINE(DiscMgrCueSheetGetSize)());
                if (size != 0 && cueSheet.Resize(size) != NULL)
                    OV_ENGINE(DiscMgrCueSheetSave)(cueSheet.m_buffer);
            }
            result = OV_ENGINE(DiscMgrRecord)(recorder, &settings, layout) != 0;
            // Put back before the result is examined, so a failed test pass leaves the cue sheet
            // restored as well.
            if (writeMode == 1 && cueSheet.m_buffer != NULL)
                OV_ENGINE(DiscMgrCueSheetRestore)(cueSheet.m_buffer);
            if (!result)
                throw StatusError::Error(1003);
        }
        if ((passes & kWritePass) != 0) {
            CheckBeforePass(callback);
            settings.dwTestWrite = kWritePass;
            result = OV_ENGINE(DiscMgrRecord)(recorder, &settings, layout) != 0;
            if (!result)
                throw StatusError::Error(1003);
        }
    } catch (...) {
        // A stop and a recording error both end here as FALSE; the thrown value does not reach the
        // caller, and stand-down still follows.
        result = FALSE;
    }

    if (result) {
        WaitWhileHeld(callback);
        if (callback != NULL && callback->IsStopRequested()) {
            // A stop between writing and verifying reports failure although the write pass has
            // succeeded.
            result = FALSE;
        } else if (savedVerify != 0 && (passes & kWritePass) != 0) {
            try {
                settings.bVerify = 1;
                settings.dwTestWrite = kWritePass;
                result = OV_ENGINE(DiscMgrRecord)(recorder, &settings, layout) != 0;
                // A DVD needs a second confirmation: the query must succeed with a nonzero
                // dwAnswer and both values must be 0. An answer2 of 3, for example, fails the
                // verification.
                if (result && dvd) {
                    _tagOvRecGestalt request;
                    memset(&request, 0, sizeof(request));
                    uint32_t answer1 = 0;
                    uint32_t answer2 = 0;
                    OV_ENGINE(OvRecGestaltInit)(&request, OV_GESTALT_VERIFY);
                    request.nHandle = recorder;
                    request.pdwValue1 = &answer1;
                    request.pdwValue2 = &answer2;
                    result = OV_ENGINE(OvRecGestalt)(&request) != 0 && request.dwAnswer != 0 && answer1 == 0 &&
                             answer2 == 0;
                    if (!result)
                        OV_ENGINE(Query)(1, kVerifyQueryCode1, kVerifyQueryCode2, kVerifyQueryValue);
                }
            } catch (...) {
                result = FALSE;
            }
        }
    }

    // A recording that did nothing is no success.
    if ((passes & (kWritePass | kTestPass)) == 0)
        result = FALSE;

    // Reached after failed passes too, since each successful stand-by needs its stand-down. An
    // exception in here leaves the result as it is.
    try {
        OV_ENGINE(DiscMgrStandDown)(recorder, &settings, layout);
        // The write bit is set before the write pass is recorded, so a write that fails also
        // ejects the medium.
        if (ejectAfterWrite && (settings.dwTestWrite & kWritePass) != 0) {
            // The tray must be unlocked before it can open. Clearing the flag keeps a later
            // UnlockMedium from unlocking it again.
            if (OvEngineClass::PreventAllow(recorder, 0, 0) != 0 && m_pRecorder != NULL)
                m_pRecorder->m_bMediumLocked = 0;
            OvEngineClass::LoadEject(recorder, 0);
        } else {
            UnlockMedium();
        }
        OV_ENGINE(DiscMgrRmIsoImg)();
        OV_ENGINE(DiscMgrRmCdTextImg)();
        OV_ENGINE(LibGarbageMem)();
    } catch (...) {
    }
    return result;
}
