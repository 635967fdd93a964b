// Per-thread state of the window layer: handle maps, the window being created, the
// message being processed. Each thread has its own; the objects it holds belong to it.
#pragma once

#include "afxcmn.h"
#include <unordered_map>

// A map from handles to the C++ objects bound to them. Permanent entries belong to their
// owners; temporary ones are created on demand and deleted by DeleteTemp.
template <class H, class T>
class CHandleMapT
{
public:
    std::unordered_map<H, T*> permanent;
    std::unordered_map<H, T*> temporary;
    int nLock = 0;

    T* LookupPermanent(H h) const
    {
        auto it = permanent.find(h);
        return it == permanent.end() ? nullptr : it->second;
    }
    T* LookupTemporary(H h) const
    {
        auto it = temporary.find(h);
        return it == temporary.end() ? nullptr : it->second;
    }
    // A temporary object for the same handle stays until the temporary map is emptied:
    // callers may still hold it; lookups find the permanent one first.
    void SetPermanent(H h, T* p) { permanent[h] = p; }
    void RemoveHandle(H h, T* p)
    {
        auto it = permanent.find(h);
        if (it != permanent.end() && it->second == p)
            permanent.erase(it);
        it = temporary.find(h);
        if (it != temporary.end() && it->second == p)
            temporary.erase(it);
    }
    void DeleteTemp()
    {
        if (nLock != 0)
            return;
        std::unordered_map<H, T*> old;
        old.swap(temporary);
        for (auto& e : old) {
            ClearHandle(e.second);
            delete e.second;
        }
    }
    static void ClearHandle(T* p);
};

struct AFX_WIN_THREAD_STATE
{
    CHandleMapT<HWND, CWnd> wnds;
    CHandleMapT<HGDIOBJ, CGdiObject> gdis;
    CHandleMapT<HDC, CDC> dcs;
    CHandleMapT<HMENU, CMenu> menus;
    CHandleMapT<HIMAGELIST, CImageList> imageLists;

    CWnd* pWndInit = nullptr;          // window whose creation the hook waits for
    HHOOK hHookOldCbtFilter = nullptr;
    MSG lastSentMsg = {};
    HWND hLockoutNotifyWindow = nullptr;  // UpdateData in progress: control notifications ignored
    int nWaitCursorCount = 0;
    HCURSOR hcurWaitCursorRestore = nullptr;
    int nTempMapLock = 0;

    // Tooltips of windows that called EnableToolTips: one control per thread.
    CToolTipCtrl* pToolTip = nullptr;
    HWND hWndToolOwner = nullptr;
    UINT_PTR nLastToolId = (UINT_PTR)-1;

    ~AFX_WIN_THREAD_STATE();
};

AFX_WIN_THREAD_STATE* AfxGetWinThreadState();
void AfxInstallCmdRouting();

void AfxDoWaitCursorDefault(int nCode);
int AFXAPI AfxDefaultMessageBox(LPCTSTR lpszPrompt, UINT nType);
// The system's message box, opened centred on its owner window (the system centres it on the screen).
int AfxMessageBoxOnOwner(HWND hWndOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);
// Centres a top-level window on another (on the work area when that one is NULL, hidden or
// minimised), kept inside the work area.
void AfxCenterTopLevelWindow(HWND hWnd, HWND hWndCenter);

// Framework prompt text: the string resource when the program has one, else the default.
CString AfxFrameworkText(UINT nID, LPCTSTR lpszDefault);
