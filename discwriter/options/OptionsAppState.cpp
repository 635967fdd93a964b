/*
 * Copies option values between the layout's application state and the dialogs' data, and turns the
 * state's raw disc information into the two medium descriptions that the dialogs read. The fill
 * runs before a dialog opens and the store after it was accepted. The store covers less than the
 * fill: close flags, disc header choice, project type, file-system type and medium travel only
 * towards the dialogs. Both medium descriptions come from one decoding of the disc information, so
 * they cannot disagree.
 */
#include <afx.h>

#include "OptionsAppState.h"

// Fields without a counterpart in the state, such as nBootable or strWorkRoot, are not touched and
// keep what the caller put there.
void FillOptionsFromLayoutState(const CLayoutAppState& state, COptionsData& data)
{
    data.nAlarm = state.m_nAlarm;
    data.nCheckName = state.m_nCheckName;
    data.nRecordingPanel = state.m_nRecordingPanel;
    data.nTestWrite = state.m_nTestWrite;
    data.nWriteSpeed = state.m_nWriteSpeed;
    data.nVerifyMode = state.m_nVerifyMode;
    data.nWriteMode = state.m_nWriteMode;
    data.nBufferUnderRun = state.m_nBufferUnderRun;
    data.nSessionClose = state.m_nMultiSession1;
    data.nDiscClose = state.m_nMultiSession2;
    data.nDiscHeader = state.m_nDiscTypeOption;
    data.nOnTheFly = state.m_nOnTheFly;
    data.nDataCopyPermit = state.m_nDataCopyPermitted;
    data.nIsoOption = state.m_nDataIsoSpecial;
    data.nMaxDepth = state.m_nDataMaxDepth;
    data.nMode2 = state.m_nDataMode2;
    data.dataPause = state.m_dataTime;
    data.strDefaultVolumeId = state.m_strDefaultVolumeId;
    data.nAudioCopyPermit = state.m_nAudioCopyPermitted;
    data.nPreEmphasis = state.m_nAudioPreEmphasis;
    data.audioPause1 = state.m_audioTime1;
    data.audioPause2 = state.m_audioTime2;
    data.nCdTextOn = state.m_nWriteCdText;
    data.nImageKind = state.m_nImageMode;
    for (int i = 0; i < 4; ++i)
        data.imageFlags[i] = state.m_imageControl[i];
    data.imagePause1 = state.m_imageTime1;
    data.imagePause2 = state.m_imageTime2;
    data.nProjectType = state.m_nProjectType;
    data.nFileSystemType = state.m_nFileSystemType;
    // OptionsMediumOf returns a new record whose bDataContent is FALSE, and the assignment below
    // replaces the whole medium. The mark is therefore saved first and put back afterwards;
    // without that, a TRUE set by the caller would be lost.
    const BOOL bDataContent = data.medium.bDataContent;
    data.medium = OptionsMediumOf(state);
    data.medium.bDataContent = bDataContent;
}

// A caller that wants an edited nSessionClose, nDiscClose or nDiscHeader has to take it from the
// data itself, as the state keeps its old values here.
void StoreOptionsToLayoutState(const COptionsData& data, CLayoutAppState& state)
{
    state.m_nAlarm = data.nAlarm;
    state.m_nCheckName = data.nCheckName;
    state.m_nRecordingPanel = data.nRecordingPanel;
    state.m_nTestWrite = data.nTestWrite;
    state.m_nWriteSpeed = data.nWriteSpeed;
    state.m_nVerifyMode = data.nVerifyMode;
    state.m_nWriteMode = data.nWriteMode;
    state.m_nBufferUnderRun = data.nBufferUnderRun;
    state.m_nOnTheFly = data.nOnTheFly;
    state.m_nDataCopyPermitted = data.nDataCopyPermit;
    state.m_nDataIsoSpecial = data.nIsoOption;
    state.m_nDataMaxDepth = data.nMaxDepth;
    state.m_nDataMode2 = data.nMode2;
    state.m_dataTime = data.dataPause;
    state.m_strDefaultVolumeId = data.strDefaultVolumeId;
    state.m_nAudioCopyPermitted = data.nAudioCopyPermit;
    state.m_nAudioPreEmphasis = data.nPreEmphasis;
    state.m_audioTime1 = data.audioPause1;
    state.m_audioTime2 = data.audioPause2;
    state.m_nWriteCdText = data.nCdTextOn;
    state.m_nImageMode = data.nImageKind;
    for (int i = 0; i < 4; ++i)
        state.m_imageControl[i] = data.imageFlags[i];
    state.m_imageTime1 = data.imagePause1;
    state.m_imageTime2 = data.imagePause2;
}

// bDataContent stays at its default FALSE, because nothing in the state supplies it.
COptionsMedium OptionsMediumOf(const CLayoutAppState& state)
{
    COptionsMedium medium;
    const _tagCdrDiscInfo& info = state.m_discInfo;
    medium.bRegistered = state.m_bMediumLoaded;
    medium.bDvd = info.bDvd != 0;
    // Upper bits are dropped so that the profile compares equal to plain profile numbers:
    // 0x0001001B becomes 0x001B.
    medium.nProfile = state.m_nMediumProfile & 0xFFFF;
    medium.nDiscStatus = (int)info.dwDiscState;
    medium.bRewritable = info.bRewritableCd != 0;
    medium.bByte68 = info.reserved68[0] != 0;
    medium.bByte70 = info.cDvdWriteFlags != 0;
    medium.bSessionImported = state.m_bImportedSession;
    return medium;
}

// Narrows the result of OptionsMediumOf instead of reading the state again, so a change in the
// decoding reaches both records.
CChoiceMedium ChoiceMediumOf(const CLayoutAppState& state)
{
    const COptionsMedium medium = OptionsMediumOf(state);
    CChoiceMedium choice;
    choice.bRegistered = medium.bRegistered;
    choice.bDvd = medium.bDvd;
    choice.bByte68 = medium.bByte68;
    choice.nDiscStatus = medium.nDiscStatus;
    choice.bSessionImported = medium.bSessionImported;
    return choice;
}
