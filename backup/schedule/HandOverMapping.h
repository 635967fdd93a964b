#pragma once

#include <afx.h>

// The named shared block through which the daemon hands a due schedule to the backup
// application: page-file backed, read-write, 16384 bytes.
extern const char kHandOverMappingName[];  // "marlowen application file mapping file name"
const UINT kHandOverBlockSize = 16384;

// Creates the block for a hand-over. NULL when it cannot be created, and also when a block
// of that name already exists: a block made by another process is never used. The handle
// is not inheritable. The error code of the failure goes to *pError when given.
HANDLE CreateHandOverMapping(DWORD* pError = NULL);

// Opens an existing block by name with full access (the backup application's side).
HANDLE OpenHandOverMapping(const char* name);
