// Standard dialogs: file dialogs and property sheets.
#pragma once

#include "afxwin.h"
#include "afxcmn.h"
#include "windows/FileDialog.h"
#include "windows/PropertySheet.h"
