// Framework internals that programs occasionally use: private messages, the recent file list.
#pragma once

#include "afxwin.h"
#include "windows/RecentFileList.h"
