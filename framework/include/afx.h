// Core of the framework: objects and run-time classes, exceptions, strings, files, archives,
// collections, times, geometry, synchronisation and threads. Multibyte build (TCHAR is char).
#pragma once

#include <windows.h>
#include <tchar.h>
#include <mbstring.h>

#include "core/AfxDefs.h"
#include "core/AfxObject.h"
#include "core/AfxString.h"
#include "core/AfxException.h"
#include "core/AfxTime.h"
#include "core/AfxFile.h"
#include "core/AfxMemFile.h"
#include "core/AfxStdioFile.h"
#include "core/AfxFileFind.h"
#include "core/AfxArchive.h"
#include "core/AfxGeometry.h"
#include "core/AfxCmdTarget.h"
#include "core/AfxWinThread.h"
#include "afxcoll.h"
#include "afxmt.h"
