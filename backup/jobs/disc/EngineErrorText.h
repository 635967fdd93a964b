#pragma once

#include <afx.h>

#include "OvEngine.h"

struct FileAttributeInfo;

// Texts for a failed drive command that the engine reports, and the engine's file-status
// record of a file that goes into a disc image.

// Sense key, additional sense code and qualifier of a report; 255 each without sense data.
struct EngineSense
{
    int key;
    int asc;
    int ascq;
};
EngineSense GetEngineSense(const _tagOvErrorReport& report);

// The kind of failure, 0 to 6: 1 no medium or not ready, 2 medium cannot be written, 3 medium
// error, 4 unit attention or aborted, 5 engine code 2, 6 other drive or engine failures.
int ClassifyEngineError(const _tagOvErrorReport& report);
// The engine's own message for the report's kind (its text database); empty when it has none.
CString GetEngineErrorText(const _tagOvErrorReport& report);
// "[KK]-[AA]-[QQ]" of the sense data; empty without sense data or for all-zero values.
CString FormatSenseText(const unsigned char* sense);
// The command block has no readable form yet: always empty.
CString FormatCommandBlockText(const unsigned char* commandBlock, DWORD length);

// The engine's status record of a file or folder: attributes, the three local times (an unset
// time stays 0) and the size.
_tagOvStat MakeEngineFileStat(const FileAttributeInfo& info, DWORD sizeLow, DWORD sizeHigh);
