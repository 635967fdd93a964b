// Views built on the list and tree controls.
#pragma once

#include "afxwin.h"
#include "afxcmn.h"
#include "windows/CtrlView.h"
