// Automation support: the OLE initialisation call, and event-sink maps that stay empty
// (no embedded OLE controls in these programs).
#pragma once

#include "afxole.h"

#define DECLARE_EVENTSINK_MAP()
#define BEGIN_EVENTSINK_MAP(theClass, baseClass)
#define END_EVENTSINK_MAP()
#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams)
