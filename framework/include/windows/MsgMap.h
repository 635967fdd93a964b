// Message maps: the tables that route window messages, commands and notifications to
// afx_msg member functions. Each entry holds a thunk instantiated from the handler's
// member pointer, so a handler with the wrong signature fails to compile.
#pragma once

#include <type_traits>

// Routes a message to a member function through static tables. Each class has an entry array
// closed by a zero entry and linked to its base class's map by a function pointer, so a search can
// go from derived to base. To dispatch, the caller fills an AFX_DISPATCH and calls the entry's pfn
// with the target. That thunk casts the target to the handler's class, unpacks wParam, lParam or
// pExtra into typed arguments and makes the call. Window message thunks put the outcome in
// lResult, while command and notification thunks report through their BOOL return.
class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;
class CMenu;
class CScrollBar;
class CPoint;

// Hides a pointer's origin from the optimiser so that the framework's "may be called on
// NULL" members (GetSafeHwnd and the like) keep their null test.
template <class T> inline T* AfxOpaque(T* p)
{
    // The empty assembly emits no instruction but claims to read and rewrite p, so the compiler
    // must forget anything it had deduced about the value, including that a this pointer cannot be
    // null.
    __asm__("" : "+r"(p));
    return p;
}

#ifndef afx_msg
#define afx_msg
#endif

// Codes used with OnCmdMsg, as the framework encodes them.
#define CN_COMMAND              0
// Stored as 0xFFFFFFFF because nCode in the entries is unsigned. It keeps an update entry apart
// from a command entry with the same message and id.
#define CN_UPDATE_COMMAND_UI    ((UINT)(-1))
// Added to the original message number to give reflected messages a range of their own:
// WM_COMMAND, 0x0111, becomes 0xBD11, so a control's reflected entry cannot be mistaken for its
// ordinary WM_COMMAND entry.
#define WM_REFLECT_BASE         0xBC00

// Command ids (as opposed to control ids and system commands).
#define IS_COMMAND_ID(nID) ((nID) >= 0x8000 && (nID) <= 0xDFFF)

// Framework private messages.
#define WM_KICKIDLE             0x036A
#define WM_IDLEUPDATECMDUI      0x0363
#define WM_SETMESSAGESTRING     0x0362
#define WM_INITIALUPDATE        0x0364
#define WM_COMMANDHELP          0x0365
#define WM_POPMESSAGESTRING     0x0375

// Bundles the two notification pointers so that they fit in the single pExtra pointer. The handler
// writes its result through pResult, so that must point to live storage for the whole call.
struct AFX_NOTIFY
{
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Arguments of one dispatch, filled by the caller and read by the entry's thunk.
struct AFX_DISPATCH
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;          // command or control id
    // Untyped, and the thunks cast it without a check, so the caller must match it to the kind of
    // entry being called.
    void* pExtra;      // CCmdUI* for updates, AFX_NOTIFY* for notifications
    // Set by the window message thunks only. The command, update and notification thunks leave it
    // as the caller had it.
    LRESULT lResult;
};

// One common signature lets handlers with different parameters share a table. TRUE means handled;
// the window message thunks return it whatever the handler returned, since that value travels in
// lResult.
typedef BOOL (*AFX_THUNK)(CCmdTarget* pTarget, AFX_DISPATCH& d);

struct AFX_MSGMAP_ENTRY
{
    // Zero marks the end of the table, because no count is stored.
    UINT nMessage;       // window message (or WM_COMMAND / WM_NOTIFY / reflected)
    UINT nCode;          // notification code, CN_COMMAND or CN_UPDATE_COMMAND_UI
    UINT nID;
    // Single-id macros repeat nID here and range macros store the last id. Window message entries
    // hold 0 in both.
    UINT nLastID;
    // An address rather than a number, because a registered message gets its value at run time,
    // possibly after the table is built. It is null in all other entries.
    const UINT* pnRegistered;   // registered message number, for ON_REGISTERED_MESSAGE
    AFX_THUNK pfn;
};

struct AFX_MSGMAP
{
    // A function rather than a pointer to the map, since each map is a static local of
    // GetThisMessageMap and can be reached only by calling it.
    const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

// Finds the entry for a window message in a chain of maps (null when none).
const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg, UINT nCode, UINT nID);
// The framework's command dispatcher (installed into the core's CCmdTarget::OnCmdMsg).
BOOL AFXAPI AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, void* pExtra,
                              AFX_CMDHANDLERINFO* pHandlerInfo);

// Ends in private, so members declared after the macro are private unless a new access label
// follows.
#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
    virtual const AFX_MSGMAP* GetMessageMap() const; \
private:

// GetMessageMap is virtual and gives the map of the object's real class, while the static
// GetThisMessageMap gives that of the named class. The table sits inside a member function, so
// entries may name private and protected handlers, and the ThisClass typedef lets the entry macros
// do so without being told the class.
#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        (void)sizeof(ThisClass); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Appends the zero terminator and closes what BEGIN_MESSAGE_MAP opened, so the two must be used as
// a pair. TheBaseClass must provide a GetThisMessageMap, its own or inherited.
#define END_MESSAGE_MAP() \
            { 0, 0, 0, 0, nullptr, nullptr } }; \
        static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &_messageEntries[0] }; \
        return &messageMap; \
    }

namespace afxmm {

template <class T> struct ClassOf;
// Splits a member pointer type to recover its class. For an inherited handler, &ThisClass::fn has
// the type of the base that declares it, so C is that base. The primary template has no body, so
// anything but a member pointer fails to compile.
template <class C, class M> struct ClassOf<M C::*> { typedef C type; };

template <auto F> inline auto* Obj(CCmdTarget* p)
{
    // The cast adjusts the pointer if the CCmdTarget part is not at the start of the object, but
    // makes no run-time check, so an entry may be called only with a target of the class its map
    // belongs to.
    return static_cast<typename ClassOf<decltype(F)>::type*>(p);
}

// Calls the handler and turns whatever it returns into an LRESULT.
template <auto F, class... A> inline LRESULT Call(CCmdTarget* p, A... a)
{
    using R = decltype((Obj<F>(p)->*F)(a...));
    // The branch must be chosen at compile time, because a void call cannot be cast to LRESULT and
    // the other branches would not compile.
    if constexpr (std::is_void_v<R>) {
        (Obj<F>(p)->*F)(a...);
        // Zero is the usual "processed" answer for a window message.
        return 0;
    } else if constexpr (std::is_pointer_v<R>) {
        // Covers handle types that are pointers under STRICT, such as HBRUSH; the pointer value
        // itself becomes the result.
        return (LRESULT)(Obj<F>(p)->*F)(a...);
    } else {
        return (LRESULT)(Obj<F>(p)->*F)(a...);
    }
}

// Only declared here, so the thunks can turn raw handles into wrapper objects while those classes
// are still incomplete.
CWnd* WndFromHandle(HWND h);
CDC* DCFromHandle(HDC h);
CMenu* MenuFromHandle(HMENU h);
CPoint PointFromLParam(LPARAM l);

// Drops any value the handler returns and reports the command as handled. A handler that must be
// able to decline needs CmdEx or CmdBool.
template <auto F> BOOL Cmd(CCmdTarget* p, AFX_DISPATCH&) { (Obj<F>(p)->*F)(); return TRUE; }
// Passes the id and lets the handler decide: FALSE reports the command as not handled.
template <auto F> BOOL CmdEx(CCmdTarget* p, AFX_DISPATCH& d) { return (Obj<F>(p)->*F)(d.nID); }
template <auto F> BOOL CmdRange(CCmdTarget* p, AFX_DISPATCH& d) { (Obj<F>(p)->*F)(d.nID); return TRUE; }
template <auto F> BOOL CmdBool(CCmdTarget* p, AFX_DISPATCH&) { return (Obj<F>(p)->*F)(); }
// Relies on pExtra being a CCmdUI, so whoever dispatches with CN_UPDATE_COMMAND_UI must supply
// one.
template <auto F> BOOL Update(CCmdTarget* p, AFX_DISPATCH& d) { (Obj<F>(p)->*F)((CCmdUI*)d.pExtra); return TRUE; }
template <auto F> BOOL Notify(CCmdTarget* p, AFX_DISPATCH& d)
{
    // pExtra is dereferenced without a test, so it must point to a filled AFX_NOTIFY. The same
    // holds for the other three notification thunks.
    AFX_NOTIFY* n = (AFX_NOTIFY*)d.pExtra;
    (Obj<F>(p)->*F)(n->pNMHDR, n->pResult);
    return TRUE;
}
template <auto F> BOOL NotifyEx(CCmdTarget* p, AFX_DISPATCH& d)
{
    AFX_NOTIFY* n = (AFX_NOTIFY*)d.pExtra;
    return (Obj<F>(p)->*F)(n->pNMHDR, n->pResult);
}
template <auto F> BOOL NotifyRange(CCmdTarget* p, AFX_DISPATCH& d)
{
    AFX_NOTIFY* n = (AFX_NOTIFY*)d.pExtra;
    (Obj<F>(p)->*F)(d.nID, n->pNMHDR, n->pResult);
    return TRUE;
}
template <auto F> BOOL NotifyExRange(CCmdTarget* p, AFX_DISPATCH& d)
{
    AFX_NOTIFY* n = (AFX_NOTIFY*)d.pExtra;
    return (Obj<F>(p)->*F)(d.nID, n->pNMHDR, n->pResult);
}

template <auto F> BOOL Msg(CCmdTarget* p, AFX_DISPATCH& d)
{
    // No unpacking: the handler gets the raw WPARAM and LPARAM, and a void handler gives a result
    // of 0.
    d.lResult = Call<F>(p, d.wParam, d.lParam);
    return TRUE;
}

// Window message crackers.
template <auto F> BOOL V(CCmdTarget* p, AFX_DISPATCH& d) { d.lResult = Call<F>(p); return TRUE; }
// Serves two messages whose results mean opposite things: 0 lets creation go on after WM_CREATE,
// where -1 stops it, but 0 from WM_NCCREATE stops it.
template <auto F> BOOL Create(CCmdTarget* p, AFX_DISPATCH& d)
{ d.lResult = Call<F>(p, (LPCREATESTRUCT)d.lParam); return TRUE; }
template <auto F> BOOL Size(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (UINT)d.wParam, (int)(short)LOWORD(d.lParam), (int)(short)HIWORD(d.lParam)); d.lResult = 0; return TRUE; }
// The cast to short restores the sign that LOWORD and HIWORD lose. A window at x = -10 arrives as
// 0xFFF6, which would otherwise read as 65526.
template <auto F> BOOL Move(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (int)(short)LOWORD(d.lParam), (int)(short)HIWORD(d.lParam)); d.lResult = 0; return TRUE; }
template <auto F> BOOL Timer(CCmdTarget* p, AFX_DISPATCH& d) { Call<F>(p, (UINT_PTR)d.wParam); d.lResult = 0; return TRUE; }
template <auto F> BOOL EraseBkgnd(CCmdTarget* p, AFX_DISPATCH& d)
{ d.lResult = Call<F>(p, DCFromHandle((HDC)d.wParam)); return TRUE; }
template <auto F> BOOL CopyData(CCmdTarget* p, AFX_DISPATCH& d)
{ d.lResult = Call<F>(p, WndFromHandle((HWND)d.wParam), (COPYDATASTRUCT*)d.lParam); return TRUE; }
template <auto F> BOOL HelpInfo(CCmdTarget* p, AFX_DISPATCH& d)
{ d.lResult = Call<F>(p, (HELPINFO*)d.lParam); return TRUE; }
template <auto F> BOOL MinMax(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (MINMAXINFO*)d.lParam); d.lResult = 0; return TRUE; }
template <auto F> BOOL ShowWnd(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (BOOL)d.wParam, (UINT)d.lParam); d.lResult = 0; return TRUE; }
template <auto F> BOOL Mouse(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (UINT)d.wParam, PointFromLParam(d.lParam)); d.lResult = 0; return TRUE; }
// Same unpacking as Mouse but with other meanings: the first argument is a hit-test code rather
// than key flags, and the point is in screen coordinates.
template <auto F> BOOL NcMouse(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (UINT)d.wParam, PointFromLParam(d.lParam)); d.lResult = 0; return TRUE; }
// The high word is a signed distance, so 0xFF88 reaches the handler as -120, one notch towards the
// user. The point is in screen coordinates, unlike that of the other client mouse messages.
template <auto F> BOOL MouseWheel(CCmdTarget* p, AFX_DISPATCH& d)
{ d.lResult = Call<F>(p, (UINT)LOWORD(d.wParam), (short)HIWORD(d.wParam), PointFromLParam(d.lParam)); return TRUE; }
// Splits lParam into repeat count and flags: 0x001E0001 gives a count of 1 and flags 0x001E, with
// the scan code in the low byte of the flags.
template <auto F> BOOL Key(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (UINT)d.wParam, (UINT)LOWORD(d.lParam), (UINT)HIWORD(d.lParam)); d.lResult = 0; return TRUE; }
template <auto F> BOOL Focus(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, WndFromHandle((HWND)d.wParam)); d.lResult = 0; return TRUE; }
template <auto F> BOOL Bool(CCmdTarget* p, AFX_DISPATCH& d) { Call<F>(p, (BOOL)d.wParam); d.lResult = 0; return TRUE; }
// The handler takes over the HDROP and must release it with DragFinish.
template <auto F> BOOL DropFiles(CCmdTarget* p, AFX_DISPATCH& d) { Call<F>(p, (HDROP)d.wParam); d.lResult = 0; return TRUE; }
template <auto F> BOOL Scroll(CCmdTarget* p, AFX_DISPATCH& d)
{
    // lParam is 0 when the window's own scroll bar sent the message. The position has 16 bits and
    // means something only for the thumb codes. The CScrollBar cast is unchecked.
    Call<F>(p, (UINT)LOWORD(d.wParam), (UINT)(short)HIWORD(d.wParam), (CScrollBar*)WndFromHandle((HWND)d.lParam));
    d.lResult = 0;
    return TRUE;
}
// Has no scroll bar argument, because the control receiving the reflected message is the scroll
// bar itself.
template <auto F> BOOL ScrollReflect(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (UINT)LOWORD(d.wParam), (UINT)(short)HIWORD(d.wParam)); d.lResult = 0; return TRUE; }
template <auto F> BOOL SettingChange(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (UINT)d.wParam, (LPCTSTR)d.lParam); d.lResult = 0; return TRUE; }
// A menu requested from the keyboard arrives with lParam equal to -1, so the handler must then
// choose a position itself.
template <auto F> BOOL ContextMenu(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, WndFromHandle((HWND)d.wParam), PointFromLParam(d.lParam)); d.lResult = 0; return TRUE; }
// The result is fixed at TRUE, the documented answer once the message is processed, whatever the
// handler returns. DrawItem does the same.
template <auto F> BOOL MeasureItem(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (int)d.wParam, (LPMEASUREITEMSTRUCT)d.lParam); d.lResult = TRUE; return TRUE; }
template <auto F> BOOL DrawItem(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (int)d.wParam, (LPDRAWITEMSTRUCT)d.lParam); d.lResult = TRUE; return TRUE; }
template <auto F> BOOL Activate(CCmdTarget* p, AFX_DISPATCH& d)
{
    // The high word is the minimized state, where any nonzero value counts, so test it for nonzero
    // rather than comparing it with TRUE.
    Call<F>(p, (UINT)LOWORD(d.wParam), WndFromHandle((HWND)d.lParam), (BOOL)HIWORD(d.wParam));
    d.lResult = 0;
    return TRUE;
}
template <auto F> BOOL ActivateApp(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (BOOL)d.wParam, (DWORD)d.lParam); d.lResult = 0; return TRUE; }
template <auto F> BOOL NcHitTest(CCmdTarget* p, AFX_DISPATCH& d)
{ d.lResult = Call<F>(p, PointFromLParam(d.lParam)); return TRUE; }
// The kind of control is read from d.nID, so the caller must fill that field as well as wParam and
// lParam. Windows paints with the returned brush but does not free it, so the brush must outlive
// the call.
template <auto F> BOOL CtlColor(CCmdTarget* p, AFX_DISPATCH& d)
{
    // wParam/lParam as WM_CTLCOLOR* carry them; nCode holds the control kind (set by the caller).
    d.lResult = (LRESULT)Call<F>(p, DCFromHandle((HDC)d.wParam), WndFromHandle((HWND)d.lParam), (UINT)d.nID);
    return TRUE;
}
template <auto F> BOOL CtlColorReflect(CCmdTarget* p, AFX_DISPATCH& d)
{ d.lResult = (LRESULT)Call<F>(p, DCFromHandle((HDC)d.wParam), (UINT)d.nID); return TRUE; }
// Windows uses the low four bits of wParam internally and they are passed on here, so handlers
// must mask with 0xFFF0 before comparing: 0xF012 becomes 0xF010, SC_MOVE.
template <auto F> BOOL SysCommand(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (UINT)d.wParam, d.lParam); d.lResult = 0; return TRUE; }
template <auto F> BOOL InitMenuPopup(CCmdTarget* p, AFX_DISPATCH& d)
{
    Call<F>(p, MenuFromHandle((HMENU)d.wParam), (UINT)LOWORD(d.lParam), (BOOL)HIWORD(d.lParam));
    d.lResult = 0;
    return TRUE;
}
// The menu stays a raw HMENU, unlike in InitMenuPopup. When a menu closes, the flags are 0xFFFF
// and the handle is NULL; since HIWORD is unsigned, compare with 0xFFFF and not with -1.
template <auto F> BOOL MenuSelect(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (UINT)LOWORD(d.wParam), (UINT)HIWORD(d.wParam), (HMENU)d.lParam); d.lResult = 0; return TRUE; }
template <auto F> BOOL SetCursor(CCmdTarget* p, AFX_DISPATCH& d)
{
    // A TRUE result tells Windows the cursor has been set and halts further processing.
    d.lResult = Call<F>(p, WndFromHandle((HWND)d.wParam), (UINT)LOWORD(d.lParam), (UINT)HIWORD(d.lParam));
    return TRUE;
}
template <auto F> BOOL MouseActivate(CCmdTarget* p, AFX_DISPATCH& d)
{
    d.lResult = Call<F>(p, WndFromHandle((HWND)d.wParam), (UINT)LOWORD(d.lParam), (UINT)HIWORD(d.lParam));
    return TRUE;
}
// The pointer refers to the sender's own structure, so changes made while handling
// WM_WINDOWPOSCHANGING alter the move or resize about to happen.
template <auto F> BOOL WndPos(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (WINDOWPOS*)d.lParam); d.lResult = 0; return TRUE; }
// The pointer has the same type in both cases, but when the first argument is FALSE lParam points
// to a single RECT, so only rgrc[0] may be touched.
template <auto F> BOOL NcCalcSize(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, (BOOL)d.wParam, (NCCALCSIZE_PARAMS*)d.lParam); d.lResult = 0; return TRUE; }
// lParam is kept at pointer width because many device events pass the address of a structure in
// it. The result is returned, so a handler can refuse a query.
template <auto F> BOOL DeviceChange(CCmdTarget* p, AFX_DISPATCH& d)
{ d.lResult = Call<F>(p, (UINT)d.wParam, (DWORD_PTR)d.lParam); return TRUE; }
template <auto F> BOOL Wnd(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, WndFromHandle((HWND)d.lParam)); d.lResult = 0; return TRUE; }
// Differs from Wnd only in taking the window from wParam, where WM_PALETTECHANGED puts it;
// WM_CAPTURECHANGED uses lParam.
template <auto F> BOOL WndW(CCmdTarget* p, AFX_DISPATCH& d)
{ Call<F>(p, WndFromHandle((HWND)d.wParam)); d.lResult = 0; return TRUE; }
template <auto F> BOOL Ret(CCmdTarget* p, AFX_DISPATCH& d) { d.lResult = Call<F>(p); return TRUE; }

} // namespace afxmm

// Each entry macro ends with a comma, so map lines are written without one.
#define AFX_MM_ENTRY(msg, code, id, last, thunk) { (UINT)(msg), (UINT)(code), (UINT)(id), (UINT)(last), nullptr, thunk },

// Windows messages.
#define ON_MESSAGE(message, memberFxn) AFX_MM_ENTRY(message, 0, 0, 0, &afxmm::Msg<&ThisClass::memberFxn>)
// Written out in full because AFX_MM_ENTRY stores a null pnRegistered. 0xC000, where registered
// message numbers begin, only marks the entry; the real number is read through the pointer, so the
// argument must be a variable that lives as long as the table.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    { 0xC000, 0, 0, 0, &nMessageVariable, &afxmm::Msg<&ThisClass::memberFxn> },

// The handler's name is fixed by each ON_WM macro, so the class must use exactly that name. It
// must not be overloaded either, since the thunk's template argument has to identify one function.
#define AFX_ON_WM(msg, kind, fn) AFX_MM_ENTRY(msg, 0, 0, 0, &afxmm::kind<&ThisClass::fn>)
#define ON_WM_CREATE()          AFX_ON_WM(WM_CREATE, Create, OnCreate)
#define ON_WM_NCCREATE()        AFX_ON_WM(WM_NCCREATE, Create, OnNcCreate)
#define ON_WM_DESTROY()         AFX_ON_WM(WM_DESTROY, V, OnDestroy)
#define ON_WM_NCDESTROY()       AFX_ON_WM(WM_NCDESTROY, V, OnNcDestroy)
#define ON_WM_CLOSE()           AFX_ON_WM(WM_CLOSE, V, OnClose)
#define ON_WM_SIZE()            AFX_ON_WM(WM_SIZE, Size, OnSize)
#define ON_WM_MOVE()            AFX_ON_WM(WM_MOVE, Move, OnMove)
#define ON_WM_TIMER()           AFX_ON_WM(WM_TIMER, Timer, OnTimer)
// The handler gets no device context and must validate the window itself, normally through
// BeginPaint, or Windows keeps sending WM_PAINT.
#define ON_WM_PAINT()           AFX_ON_WM(WM_PAINT, V, OnPaint)
#define ON_WM_NCPAINT()         AFX_ON_WM(WM_NCPAINT, V, OnNcPaint)
#define ON_WM_ERASEBKGND()      AFX_ON_WM(WM_ERASEBKGND, EraseBkgnd, OnEraseBkgnd)
#define ON_WM_COPYDATA()        AFX_ON_WM(WM_COPYDATA, CopyData, OnCopyData)
#define ON_WM_HELPINFO()        AFX_ON_WM(WM_HELP, HelpInfo, OnHelpInfo)
#define ON_WM_GETMINMAXINFO()   AFX_ON_WM(WM_GETMINMAXINFO, MinMax, OnGetMinMaxInfo)
#define ON_WM_SHOWWINDOW()      AFX_ON_WM(WM_SHOWWINDOW, ShowWnd, OnShowWindow)
#define ON_WM_LBUTTONDOWN()     AFX_ON_WM(WM_LBUTTONDOWN, Mouse, OnLButtonDown)
#define ON_WM_LBUTTONUP()       AFX_ON_WM(WM_LBUTTONUP, Mouse, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK()   AFX_ON_WM(WM_LBUTTONDBLCLK, Mouse, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN()     AFX_ON_WM(WM_RBUTTONDOWN, Mouse, OnRButtonDown)
#define ON_WM_RBUTTONUP()       AFX_ON_WM(WM_RBUTTONUP, Mouse, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK()   AFX_ON_WM(WM_RBUTTONDBLCLK, Mouse, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN()     AFX_ON_WM(WM_MBUTTONDOWN, Mouse, OnMButtonDown)
#define ON_WM_MBUTTONUP()       AFX_ON_WM(WM_MBUTTONUP, Mouse, OnMButtonUp)
#define ON_WM_MOUSEMOVE()       AFX_ON_WM(WM_MOUSEMOVE, Mouse, OnMouseMove)
#define ON_WM_MOUSEWHEEL()      AFX_ON_WM(WM_MOUSEWHEEL, MouseWheel, OnMouseWheel)
#define ON_WM_NCLBUTTONDOWN()   AFX_ON_WM(WM_NCLBUTTONDOWN, NcMouse, OnNcLButtonDown)
#define ON_WM_NCLBUTTONDBLCLK() AFX_ON_WM(WM_NCLBUTTONDBLCLK, NcMouse, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN()   AFX_ON_WM(WM_NCRBUTTONDOWN, NcMouse, OnNcRButtonDown)
#define ON_WM_NCRBUTTONDBLCLK() AFX_ON_WM(WM_NCRBUTTONDBLCLK, NcMouse, OnNcRButtonDblClk)
#define ON_WM_NCLBUTTONUP()     AFX_ON_WM(WM_NCLBUTTONUP, NcMouse, OnNcLButtonUp)
#define ON_WM_NCMOUSEMOVE()     AFX_ON_WM(WM_NCMOUSEMOVE, NcMouse, OnNcMouseMove)
#define ON_WM_NCHITTEST()       AFX_ON_WM(WM_NCHITTEST, NcHitTest, OnNcHitTest)
#define ON_WM_NCCALCSIZE()      AFX_ON_WM(WM_NCCALCSIZE, NcCalcSize, OnNcCalcSize)
#define ON_WM_KEYDOWN()         AFX_ON_WM(WM_KEYDOWN, Key, OnKeyDown)
#define ON_WM_KEYUP()           AFX_ON_WM(WM_KEYUP, Key, OnKeyUp)
#define ON_WM_CHAR()            AFX_ON_WM(WM_CHAR, Key, OnChar)
#define ON_WM_SYSKEYDOWN()      AFX_ON_WM(WM_SYSKEYDOWN, Key, OnSysKeyDown)
#define ON_WM_SYSCHAR()         AFX_ON_WM(WM_SYSCHAR, Key, OnSysChar)
#define ON_WM_SETFOCUS()        AFX_ON_WM(WM_SETFOCUS, Focus, OnSetFocus)
#define ON_WM_KILLFOCUS()       AFX_ON_WM(WM_KILLFOCUS, Focus, OnKillFocus)
#define ON_WM_ENABLE()          AFX_ON_WM(WM_ENABLE, Bool, OnEnable)
#define ON_WM_DROPFILES()       AFX_ON_WM(WM_DROPFILES, DropFiles, OnDropFiles)
#define ON_WM_HSCROLL()         AFX_ON_WM(WM_HSCROLL, Scroll, OnHScroll)
#define ON_WM_VSCROLL()         AFX_ON_WM(WM_VSCROLL, Scroll, OnVScroll)
#define ON_WM_SETTINGCHANGE()   AFX_ON_WM(WM_SETTINGCHANGE, SettingChange, OnSettingChange)
#define ON_WM_QUERYDRAGICON()   AFX_ON_WM(WM_QUERYDRAGICON, Ret, OnQueryDragIcon)
#define ON_WM_CONTEXTMENU()     AFX_ON_WM(WM_CONTEXTMENU, ContextMenu, OnContextMenu)
#define ON_WM_MEASUREITEM()     AFX_ON_WM(WM_MEASUREITEM, MeasureItem, OnMeasureItem)
#define ON_WM_DRAWITEM()        AFX_ON_WM(WM_DRAWITEM, DrawItem, OnDrawItem)
#define ON_WM_QUERYNEWPALETTE() AFX_ON_WM(WM_QUERYNEWPALETTE, Ret, OnQueryNewPalette)
#define ON_WM_PALETTECHANGED()  AFX_ON_WM(WM_PALETTECHANGED, WndW, OnPaletteChanged)
#define ON_WM_ACTIVATE()        AFX_ON_WM(WM_ACTIVATE, Activate, OnActivate)
#define ON_WM_ACTIVATEAPP()     AFX_ON_WM(WM_ACTIVATEAPP, ActivateApp, OnActivateApp)
// WM_CTLCOLOR may be defined further down, because a macro body is expanded only where a map uses
// it.
#define ON_WM_CTLCOLOR()        AFX_ON_WM(WM_CTLCOLOR, CtlColor, OnCtlColor)
#define ON_WM_SYSCOMMAND()      AFX_ON_WM(WM_SYSCOMMAND, SysCommand, OnSysCommand)
#define ON_WM_INITMENUPOPUP()   AFX_ON_WM(WM_INITMENUPOPUP, InitMenuPopup, OnInitMenuPopup)
#define ON_WM_MENUSELECT()      AFX_ON_WM(WM_MENUSELECT, MenuSelect, OnMenuSelect)
#define ON_WM_SETCURSOR()       AFX_ON_WM(WM_SETCURSOR, SetCursor, OnSetCursor)
#define ON_WM_MOUSEACTIVATE()   AFX_ON_WM(WM_MOUSEACTIVATE, MouseActivate, OnMouseActivate)
#define ON_WM_WINDOWPOSCHANGED()  AFX_ON_WM(WM_WINDOWPOSCHANGED, WndPos, OnWindowPosChanged)
#define ON_WM_WINDOWPOSCHANGING() AFX_ON_WM(WM_WINDOWPOSCHANGING, WndPos, OnWindowPosChanging)
#define ON_WM_DEVICECHANGE()    AFX_ON_WM(WM_DEVICECHANGE, DeviceChange, OnDeviceChange)
#define ON_WM_CAPTURECHANGED()  AFX_ON_WM(WM_CAPTURECHANGED, Wnd, OnCaptureChanged)
#define ON_WM_CANCELMODE()      AFX_ON_WM(WM_CANCELMODE, V, OnCancelMode)
#define ON_WM_GETDLGCODE()      AFX_ON_WM(WM_GETDLGCODE, Ret, OnGetDlgCode)
#define ON_WM_QUERYENDSESSION() AFX_ON_WM(WM_QUERYENDSESSION, Ret, OnQueryEndSession)
#define ON_WM_ENDSESSION()      AFX_ON_WM(WM_ENDSESSION, Bool, OnEndSession)
#define ON_WM_SYSCOLORCHANGE()  AFX_ON_WM(WM_SYSCOLORCHANGE, V, OnSysColorChange)

// WM_CTLCOLOR is the framework's single message for every WM_CTLCOLOR* kind.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

// Commands and update handlers.
#define ON_COMMAND(id, memberFxn) AFX_MM_ENTRY(WM_COMMAND, CN_COMMAND, id, id, &afxmm::Cmd<&ThisClass::memberFxn>)
#define ON_COMMAND_EX(id, memberFxn) AFX_MM_ENTRY(WM_COMMAND, CN_COMMAND, id, id, &afxmm::CmdEx<&ThisClass::memberFxn>)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    AFX_MM_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, &afxmm::CmdRange<&ThisClass::memberFxn>)
// Needs no thunk of its own, because CmdEx already hands the id to the handler.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    AFX_MM_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, &afxmm::CmdEx<&ThisClass::memberFxn>)
// Has the same message and id as the matching ON_COMMAND entry, so both can stand in one map and
// only nCode tells them apart.
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    AFX_MM_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, &afxmm::Update<&ThisClass::memberFxn>)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    AFX_MM_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, &afxmm::Update<&ThisClass::memberFxn>)

// Control notifications sent through WM_COMMAND.
#define ON_CONTROL(code, id, memberFxn) AFX_MM_ENTRY(WM_COMMAND, code, id, id, &afxmm::Cmd<&ThisClass::memberFxn>)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
    AFX_MM_ENTRY(WM_COMMAND, code, id, idLast, &afxmm::CmdRange<&ThisClass::memberFxn>)
// BN_CLICKED is 0, the same as CN_COMMAND, so this produces the very entry ON_COMMAND would. A
// button and a menu item sharing an id therefore reach the same handler.
#define ON_BN_CLICKED(id, fn)        ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn)  ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_BN_SETFOCUS(id, fn)       ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn)      ON_CONTROL(BN_KILLFOCUS, id, fn)
#define ON_EN_CHANGE(id, fn)         ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn)         ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn)       ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn)      ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn)        ON_CONTROL(EN_MAXTEXT, id, fn)
#define ON_CBN_SELCHANGE(id, fn)     ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_SELENDOK(id, fn)      ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn)  ON_CONTROL(CBN_SELENDCANCEL, id, fn)
#define ON_CBN_DROPDOWN(id, fn)      ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn)       ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_EDITCHANGE(id, fn)    ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn)    ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_SETFOCUS(id, fn)      ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_CBN_KILLFOCUS(id, fn)     ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_DBLCLK(id, fn)        ON_CONTROL(CBN_DBLCLK, id, fn)
// LBN_SELCHANGE and CBN_SELCHANGE are both 1, so the entry does not record the kind of control;
// only the id separates a list box from a combo box.
#define ON_LBN_SELCHANGE(id, fn)     ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn)        ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_LBN_SETFOCUS(id, fn)      ON_CONTROL(LBN_SETFOCUS, id, fn)
#define ON_LBN_KILLFOCUS(id, fn)     ON_CONTROL(LBN_KILLFOCUS, id, fn)
#define ON_LBN_SELCANCEL(id, fn)     ON_CONTROL(LBN_SELCANCEL, id, fn)
// Static controls send their notifications only when they have the SS_NOTIFY style.
#define ON_STN_CLICKED(id, fn)       ON_CONTROL(STN_CLICKED, id, fn)
#define ON_STN_DBLCLK(id, fn)        ON_CONTROL(STN_DBLCLK, id, fn)

// WM_NOTIFY notifications.
#define ON_NOTIFY(code, id, memberFxn) \
    AFX_MM_ENTRY(WM_NOTIFY, (WORD)(int)(code), id, id, &afxmm::Notify<&ThisClass::memberFxn>)
// Notification codes are often negative and are cut to 16 bits: NM_CLICK, -2, is stored as 0xFFFE.
// A code being looked up must be cut the same way to match. The cut also keeps a code of -1, now
// 0xFFFF, distinct from CN_UPDATE_COMMAND_UI.
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn) \
    AFX_MM_ENTRY(WM_NOTIFY, (WORD)(int)(code), id, idLast, &afxmm::NotifyRange<&ThisClass::memberFxn>)
// Uses the range thunk even for one id, so the handler takes the id first, unlike an ON_NOTIFY
// handler.
#define ON_NOTIFY_EX(code, id, memberFxn) \
    AFX_MM_ENTRY(WM_NOTIFY, (WORD)(int)(code), id, id, &afxmm::NotifyExRange<&ThisClass::memberFxn>)
#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn) \
    AFX_MM_ENTRY(WM_NOTIFY, (WORD)(int)(code), id, idLast, &afxmm::NotifyExRange<&ThisClass::memberFxn>)

// Notifications reflected back to the control that sent them.
#define ON_NOTIFY_REFLECT(code, memberFxn) \
    AFX_MM_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(code), 0, 0, &afxmm::Notify<&ThisClass::memberFxn>)
// The handler takes no id, since the control is itself the target, and its BOOL can report the
// notification as not handled, which ON_NOTIFY_REFLECT cannot do.
#define ON_NOTIFY_REFLECT_EX(code, memberFxn) \
    AFX_MM_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(code), 0, 0, &afxmm::NotifyEx<&ThisClass::memberFxn>)
#define ON_CONTROL_REFLECT(code, memberFxn) \
    AFX_MM_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, &afxmm::Cmd<&ThisClass::memberFxn>)
// Uses CmdBool, so the handler takes no arguments and returns FALSE to leave the notification
// unhandled.
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
    AFX_MM_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, &afxmm::CmdBool<&ThisClass::memberFxn>)
// Expects a member named CtlColor, without the On prefix, taking a device context and the control
// kind. HScroll and VScroll below follow the same naming.
#define ON_WM_CTLCOLOR_REFLECT() \
    AFX_MM_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, &afxmm::CtlColorReflect<&ThisClass::CtlColor>)
#define ON_WM_HSCROLL_REFLECT() \
    AFX_MM_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0, &afxmm::ScrollReflect<&ThisClass::HScroll>)
#define ON_WM_VSCROLL_REFLECT() \
    AFX_MM_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0, &afxmm::ScrollReflect<&ThisClass::VScroll>)
