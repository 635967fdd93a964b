// OLE support: only the initialisation call is provided.
#pragma once

#include "afxwin.h"
#include <ole2.h>

BOOL AFXAPI AfxOleInit();
