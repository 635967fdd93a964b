// Extension classes: bitmap buttons, control bars and the status bar.
#pragma once

#include "afxwin.h"
#include "windows/ControlBar.h"
#include "windows/Splitter.h"
