// Window layer of the framework: message maps, windows, GDI, menus, standard controls,
// dialogs, the application object, frames and document/view.
#pragma once

#include "afx.h"
#include "afxres.h"
#include <commctrl.h>
#include <shellapi.h>

// Thrown when a window or GDI resource cannot be created.
class CResourceException : public CException
{
    DECLARE_DYNAMIC(CResourceException)
public:
    explicit CResourceException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
};
[[noreturn]] void AFXAPI AfxThrowResourceException();

#include "windows/MsgMap.h"
#include "windows/Wnd.h"
#include "windows/Gdi.h"
#include "windows/Menu.h"
#include "windows/Controls.h"
#include "windows/Dialog.h"
#include "windows/WinApp.h"
#include "windows/DocView.h"
#include "windows/Frame.h"

CWnd* AFXAPI AfxGetMainWnd();
CWinApp* AFXAPI AfxGetApp();
LPCTSTR AFXAPI AfxGetAppName();
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
BOOL AFXAPI AfxPumpMessage();
BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);
void AFXAPI AfxPostQuitMessage(int nExitCode);
void AFXAPI AfxLockTempMaps();
BOOL AFXAPI AfxUnlockTempMaps();
void AFXAPI AfxEnableControlContainer();
BOOL AFXAPI AfxInitCommonControls(DWORD dwFlags = ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES);
