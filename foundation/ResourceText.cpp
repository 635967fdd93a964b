/*
 * Loads a string resource, cut to 1023 characters by the buffer, or returns the fallback when it
 * is missing or empty.
 */
#include "ResourceText.h"

CString LoadResourceText(UINT id, const char* fallback)
{
    HINSTANCE module = AfxGetResourceHandle();
    if (module == NULL)
        module = ::GetModuleHandleA(NULL);
    char buffer[1024];
    const int length = ::LoadStringA(module, id, buffer, sizeof(buffer));
    return length > 0 ? CString(buffer, length) : CString(fallback);
}
