/*
 * Creates or opens the named memory block that carries a schedule between two processes; the
 * caller closes the handle.
 */
#include "HandOverMapping.h"

const char kHandOverMappingName[] = "marlowen application file mapping file name";

HANDLE CreateHandOverMapping(DWORD* pError)
{
    SECURITY_ATTRIBUTES attributes;
    attributes.nLength = sizeof(attributes);
    attributes.lpSecurityDescriptor = NULL;
    attributes.bInheritHandle = FALSE;
    HANDLE mapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0,
                                          kHandOverBlockSize, kHandOverMappingName);
    // For an existing name the call still returns a valid handle, and only the last error tells.
    // It must be read before CloseHandle can change it.
    DWORD error = ::GetLastError();
    if (mapping != NULL && error == ERROR_ALREADY_EXISTS)
    {
        ::CloseHandle(mapping);
        mapping = NULL;
    }
    else if (mapping != NULL)
    {
        error = ERROR_SUCCESS;
    }
    if (pError != NULL)
        *pError = error;
    return mapping;
}

HANDLE OpenHandOverMapping(const char* name)
{
    if (name == NULL || *name == '\0')
        return NULL;
    return ::OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
}
