// Automation support: only the OLE initialisation call is provided.
#pragma once

#include "afxole.h"
