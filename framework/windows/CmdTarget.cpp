// Message-map search and command dispatch, and CCmdUI.
#include "afxwin.h"
#include "WinState.h"

// Finds message-map entries and runs their handlers, updates menu items and controls by the same
// route, and keeps the wait cursor. The search goes from a class's own map to its bases, so the
// nearest entry wins. CCmdUI::DoUpdate sends itself through OnCmdMsg, the handler calls back into
// methods such as Enable, and the flags left in the object decide what follows. Two static objects
// store the dispatch and wait-cursor functions in global pointers at start-up. Nested wait cursors
// share a per-thread count.
const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg, UINT nCode, UINT nID)
{
    for (; pMap != NULL; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->pfn != NULL; ++e) {
            if (e->pnRegistered != NULL) {
                // Registered messages get their number, 0xC000 or above, only at run time, so the
                // entry points to a variable. Code and ID are not compared.
                if (nMsg >= 0xC000 && *e->pnRegistered == nMsg)
                    return e;
                continue;
            }
            if (e->nMessage == nMsg && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID)
                return e;
        }
    }
    return NULL;
}

BOOL AFXAPI AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, void* pExtra,
                              AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // nCode carries the message in its high word (WM_NOTIFY, reflected messages) except for
    // update requests, which are CN_UPDATE_COMMAND_UI as a whole.
    UINT nMsg = 0;
    UINT nNotify = (UINT)nCode;
    if ((UINT)nCode != CN_UPDATE_COMMAND_UI) {
        nMsg = HIWORD(nCode);
        nNotify = LOWORD(nCode);
    }
    // An edit control's EN_CHANGE arrives as 0x0300: the high word is 0, so it is looked up as
    // WM_COMMAND with code 0x0300. Update requests arrive here with nMsg still 0 and are found
    // under WM_COMMAND too.
    if (nMsg == 0)
        nMsg = WM_COMMAND;

    const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(pTarget->GetMessageMap(), nMsg, nNotify, nID);
    if (e == NULL)
        return FALSE;
    if (pHandlerInfo != NULL) {
        pHandlerInfo->pTarget = pTarget;
        pHandlerInfo->pEntry = e;
        return TRUE;
    }
    AFX_DISPATCH d = {};
    d.message = nMsg;
    d.nID = nID;
    d.pExtra = pExtra;
    if ((UINT)nCode == CN_UPDATE_COMMAND_UI) {
        // A handler that calls ContinueRouting lets the next target update the item.
        CCmdUI* pCmdUI = (CCmdUI*)pExtra;
        // Cleared first so that only this handler's wish counts, and again afterwards so that it
        // doesn't carry over to the next target.
        pCmdUI->m_bContinueRouting = FALSE;
        e->pfn(pTarget, d);
        BOOL bResult = !pCmdUI->m_bContinueRouting;
        pCmdUI->m_bContinueRouting = FALSE;
        return bResult;
    }
    return e->pfn(pTarget, d);
}

void AfxInstallCmdRouting()
{
    _afxPfnCmdMsg = &AfxDispatchCmdMsg;
}

namespace {
struct CmdRoutingInstaller
{
    CmdRoutingInstaller() { AfxInstallCmdRouting(); }
} g_cmdRoutingInstaller;
}

// CCmdUI

CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(NULL), m_pSubMenu(NULL), m_pParentMenu(NULL), m_pOther(NULL),
      m_bEnableChanged(FALSE), m_bContinueRouting(FALSE), m_nIndexMax(0)
{
}

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu != NULL) {
        if (m_pSubMenu != NULL)
            return;   // popups are not enabled by command
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther != NULL) {
        // Move the focus off a control that is being disabled.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
            CWnd* pParent = m_pOther->GetParent();
            if (pParent != NULL)
                pParent->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
        }
        // Disabling comes after the focus move: a disabled window that kept the focus would leave
        // the keyboard without a target.
        m_pOther->EnableWindow(bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu != NULL) {
        if (m_pSubMenu != NULL)
            return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther != NULL) {
        // BM_SETCHECK has a meaning only for buttons, so the control is asked what it is first.
        if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)
            m_pOther->SendMessage(BM_SETCHECK, nCheck);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu != NULL) {
        if (m_pSubMenu != NULL)
            return;
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE;
        ::GetMenuItemInfoA(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
        // The type is read and written back whole to keep its other bits. MFT_RADIOCHECK only
        // picks the bullet shape; CheckMenuItem sets the mark itself.
        info.fType = bOn ? (info.fType | MFT_RADIOCHECK) : (info.fType & ~MFT_RADIOCHECK);
        ::SetMenuItemInfoA(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_CHECKED : MF_UNCHECKED));
        return;
    }
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pMenu != NULL) {
        if (m_pSubMenu != NULL)
            return;
        // ModifyMenu replaces the state, so the old check and grey bits are passed back in. The
        // type bits are dropped because the item becomes a string.
        UINT nState = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
    } else if (m_pOther != NULL) {
        CString strOld;
        m_pOther->GetWindowText(strOld);
        if (strOld != lpszText)
            m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;   // separators and unnamed items are left alone
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, NULL);
    // With no decision from an update handler, the item follows its command handler: found means
    // enabled, none means greyed. Passing info makes this a query, so the command isn't carried
    // out.
    if (!bResult && bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info = {};
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}

// Wait cursor

void AfxDoWaitCursorDefault(int nCode)
{
    AFX_WIN_THREAD_STATE* s = AfxGetWinThreadState();
    if (nCode == 1) {
        // Only the outermost call saves the cursor; a nested one would save the wait cursor
        // itself. After two begins the count is 2: the first end lowers it to 1 and changes
        // nothing, the second restores the saved cursor.
        if (s->nWaitCursorCount++ == 0)
            s->hcurWaitCursorRestore = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
        else
            ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    } else if (nCode == -1) {
        if (s->nWaitCursorCount > 0 && --s->nWaitCursorCount == 0)
            ::SetCursor(s->hcurWaitCursorRestore);
    } else if (s->nWaitCursorCount > 0) {
        ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    }
}

namespace {
// The application may show its own wait cursor (CWinApp::DoWaitCursor).
void AFXAPI DoWaitCursor(int nCode)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        pApp->DoWaitCursor(nCode);
    else
        AfxDoWaitCursorDefault(nCode);
}

struct WaitCursorInstaller
{
    WaitCursorInstaller() { _afxPfnDoWaitCursor = &DoWaitCursor; }
} g_waitCursorInstaller;
}

CWaitCursor::CWaitCursor()
{
    DoWaitCursor(1);
}

CWaitCursor::~CWaitCursor()
{
    DoWaitCursor(-1);
}

// Shows the wait cursor again after something else has changed it; the count stays as it is.
void CWaitCursor::Restore()
{
    DoWaitCursor(0);
}
