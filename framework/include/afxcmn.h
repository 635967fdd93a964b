// Common controls: list and tree controls, progress, slider, spin, tooltips, tabs, date
// picker, toolbar control, animation and image lists.
#pragma once

#include "afxwin.h"
#include "windows/CommonControls.h"
