// Numbers of the resource library's strings and messages that the layout document shows.
#pragma once

enum LayoutTextId : unsigned {
    kTxtBusyInserting = 138,
    kTxtOpenRefused = 184,            // not a project file of a known version, or damaged
    kTxtConfirmDiscard = 200,
    kTxtImageSizeUnusable = 240,
    kTxtPathGone = 244,
    kTxtAudioUnusable = 249,
    kTxtBusyOrRecording = 251,
    kTxtInvalidVolumeLabel = 252,
    kTxtWriteModeUnsupported = 278,
    kTxtOldProjectFile = 281,
    kTxtProjectSizeMismatch = 282,
    kTxtLongPathsHead1 = 290,
    kTxtLongPathsHead2 = 291,
    kTxtCannotWriteCd = 305,
    kTxtJolietLabelCut = 336,
    kTxtAudioNotStored = 388,
    kTxtCannotWriteDvd = 952,
    kTxtAllNamesValid = 1166,
    kTxtDiscModified = 3446,          // document title
    kTxtRootData = 3447,
    kTxtRootAudio = 3449,
    kTxtRootCdExtra = 3450,
    kTxtRootMixed = 3451,
    kTxtRootTrackImage = 3452,
    kTxtDataTrack = 3460,
    kTxtNewFolder = 3461,
    kTxtNoTrackImageNode = 3463,
    kTxtWrongNode = 3464,
    kTxtDiscStatus = 3478,
    kTxtDataIntoTrackNode = 3481,
    kTxtBusyCheckingNames = 3488,
    kTxtBusyConvertingNames = 3489,
    kTxtBusyShortNames = 3495,
    kTxtAudioOnCdExtraDisc = 3496,
    kTxtRootVideoCd = 3508,
    kTxtNameCompareDiffers = 4133,
    kTxtAfterInsertion = 5100,
    kTxtTrackLimit = 7000,
    kTxtFileFolderClash = 7600
};
