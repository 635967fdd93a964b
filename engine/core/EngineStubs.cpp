// Small engine functions: the gestalt request and text lengths.
#include <windows.h>

#include <string.h>

#include "OvEngine.h"

extern "C" {

int OVAPI OvRecGestaltInit(_tagOvRecGestalt* request, int selector)
{
    if (!request)
        return 0;
    // Zeroed before the assignments, so a field that is not set below reads as 0.
    memset(request, 0, sizeof(*request));
    request->dwSelector = static_cast<uint32_t>(selector);
    request->dwSize = sizeof(*request);
    request->nHandle = OV_NO_RECORDER;
    return 1;
}

int OVAPI LibMbSlen(const char* text)
{
    if (!text)
        return 0;
    int count = 0;
    // CharNextA steps over a whole double-byte character, so a lead and trail byte count once
    // here, but as 2 in LibStrlen.
    for (const char* p = text; *p; p = CharNextA(p))
        ++count;
    return count;
}

int OVAPI LibStrlen(const char* text) { return text ? static_cast<int>(strlen(text)) : 0; }

} // extern "C"
