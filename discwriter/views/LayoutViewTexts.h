// Numbers of the resource library's strings that the layout views show.
#pragma once

enum LayoutViewTextId : unsigned {
    kVtxNameColumn = 201,
    kVtxModifiedColumn = 202,
    kVtxSizeColumn = 203,
    kVtxEmptyLayout = 204,
    kVtxLengthColumn = 268,
    kVtxCannotDeleteTrackNode = 311,
    kVtxTitleColumn = 363,
    kVtxTrackColumn = 364,
    kVtxStartColumn = 365,
    kVtxEndColumn = 366,
    kVtxPreviewColumn = 371,
    kVtxSizeSectorsColumn = 372,
    kVtxDiscTracksSelected = 237,
    kVtxInvalidVolumeLabel = 252,
    kVtxJolietLabelCut = 336,
    kVtxNameTooLong = 1153,
    kVtxNameBadCharacters = 1154,
    kVtxNameExtraDots = 1155,
    kVtxNameBlanks = 1156,
    kVtxTooDeep = 5100,
    kVtxRowWithoutEntry = 191,
    kVtxCannotCopyTrackNode = 205,
    kVtxCopyingFiles = 386,
    kVtxDiscAudioNotCopied = 390,
    kVtxDiscAudioNotOpened = 391,
    kVtxAddOnDropRefused = 5020
};

// The message of the first fault bit of a name check (0x2, 0x8, 0x1, 0x4 in that order),
// or 0 when none of them is set.
inline unsigned NameFaultText(int nFaults)
{
    if (nFaults & 0x2)
        return kVtxNameTooLong;
    if (nFaults & 0x8)
        return kVtxNameExtraDots;
    if (nFaults & 0x1)
        return kVtxNameBadCharacters;
    if (nFaults & 0x4)
        return kVtxNameBlanks;
    return 0;
}
