// CCmdTarget, core part.
//
// Split with the window layer: the core owns thread creation and a plain message loop; the
// window layer owns message maps and command routing. It installs its dispatcher in
// _afxPfnCmdMsg (CCmdTarget::OnCmdMsg calls it), defines AFX_MSGMAP/AFX_CMDHANDLERINFO, and
// overrides the pump members (PreTranslateMessage, OnIdle, Run, ...) in CWinApp.
// CCmdTarget::GetThisMessageMap returns NULL: a message map whose base is CCmdTarget ends there.
#pragma once

#include "core/AfxObject.h"

class CWnd;
class CException;
struct AFX_MSGMAP;
struct AFX_CMDHANDLERINFO;
class CCmdTarget;

typedef BOOL (AFXAPI* AFX_PFN_CMDMSG)(CCmdTarget* pTarget, UINT nID, int nCode, void* pExtra,
                                       AFX_CMDHANDLERINFO* pHandlerInfo);
extern AFX_PFN_CMDMSG _afxPfnCmdMsg;
// Optional: the window layer routes the wait cursor through the application (nCode 1 begin,
// -1 end, 0 restore); without it the core sets the system wait cursor itself.
typedef void (AFXAPI* AFX_PFN_WAITCURSOR)(int nCode);
extern AFX_PFN_WAITCURSOR _afxPfnDoWaitCursor;

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();

    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
