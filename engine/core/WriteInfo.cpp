// The write-option record as the programs change it (Info calls), the enhanced-CD switch, and
// the cue sheet of a disc-at-once write: laid out again for a further pass, and printed into
// the report after the write when printing is on.
#include "EngineInternal.h"

#include <string.h>

#include "OvDevice.h"
#include "OvRecording.h"
#include "OvSettings.h"
#include "OvTools.h"

namespace {

const uint32_t kPassWrite = 1;
const uint32_t kPassTest = 2;

int g_enhancedCd = 0;

} // namespace

void PrintRecordedCueSheet(int handle)
{
    if (!DiscMgrGetPrintCueSheet())
        return;
    // Asked without a buffer, the medium answers -(length + 1); 0 without a sheet.
    int size = OvdReadCueSheet(handle, nullptr, 0);
    if (size >= 0)
        return;
    std::string text(static_cast<size_t>(-size), '\0');
    if (OvdReadCueSheet(handle, &text[0], -size) <= 0)
        return;
    text.resize(strlen(text.c_str()));
    Report("Cue sheet of the session:\n");
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        std::string line = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            Report(line + "\n");
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
}

extern "C" {

int OVAPI InfoSetWriteMode(_tagOvWriteOptions* record, int mode)
{
    if (!record || mode < 0 || mode > 6)
        return 0;
    record->dwWriteMode = static_cast<uint32_t>(mode);
    // Track at once leaves each track's run-out to the recorder.
    record->dwFlag8 = mode == 1 || mode == 2 ? 0 : 1;
    return 1;
}

int OVAPI InfoGetWriteMode(const _tagOvWriteOptions* record) { return record ? static_cast<int>(record->dwWriteMode) : 0; }

int OVAPI InfoSetVerifyMode(_tagOvWriteOptions* record, int verify)
{
    if (!record)
        return 0;
    record->bVerify = verify ? 1 : 0;
    return 1;
}

int OVAPI InfoIsVerifyMode(const _tagOvWriteOptions* record) { return record && record->bVerify ? 1 : 0; }

int OVAPI InfoSetWriteSpeed(_tagOvWriteOptions* record, int speed)
{
    if (!record)
        return 0;
    record->dwWriteSpeed = speed <= 0 || speed >= 0xFFFF ? 0xFFFF : static_cast<uint32_t>(speed);
    return 1;
}

// 1 writes, 2 a test pass that the write follows, 3 a test pass and the write in one call.
int OVAPI InfoSetTestWrite(_tagOvWriteOptions* record, int value)
{
    if (!record || value < 1 || value > 3)
        return 0;
    record->dwTestWrite = static_cast<uint32_t>(value);
    return 1;
}

int OVAPI InfoIsTestAfterWrite(const _tagOvWriteOptions* record)
{
    return record && (record->dwTestWrite & kPassTest) ? 1 : 0;
}

// 0 leaves the session open, 1 closes the session, 2 closes the disc.
int OVAPI InfoSetSessionMode(_tagOvWriteOptions* record, int mode)
{
    if (!record || mode < 0 || mode > 2)
        return 0;
    record->bSessionMode = static_cast<uint8_t>(mode);
    return 1;
}

// After a passed test pass the recorder takes the record's write pass.
int OVAPI OvRecResetTestWrite(int handle, _tagOvWriteOptions* record)
{
    if (!record || !CdrGetRecHandle(handle))
        return 0;
    record->dwTestWrite = (record->dwTestWrite & ~kPassTest) | kPassWrite;
    return 1;
}

int OVAPI DiscMgrSetbEnhancedCD(int value)
{
    EngineLock lock;
    g_enhancedCd = value ? 1 : 0;
    return 1;
}

int OVAPI DiscMgrGetbEnhancedCD(void)
{
    EngineLock lock;
    return g_enhancedCd;
}

// A UDF session is laid out with the disc manager's session: both go together.
int OVAPI Udf102RemoveUdfImage(void) { return DiscMgrRmIsoImg(); }

// The next pass lays the session's cue sheet out again for the record's write mode.
int OVAPI DiscMgrCueSheetInit(const _tagOvWriteOptions* record)
{
    if (!record)
        return 0;
    return ResetSessionLayout() ? 1 : 0;
}

} // extern "C"
