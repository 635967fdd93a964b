#pragma once
#include <afx.h>
#include <atomic>
#include <afxcoll.h>
#include "CustomMessageBoxParamClass.h"
#include "ExtHeapString.h"

// The status protocol between a job's worker thread and its CStatusDialog.
//
// A thread asks the dialog for anything that needs the user interface by posting WM_STATUS_REQUEST
// (PostMessage to the dialog's window, wParam = code, lParam = request object or 0). The dialog serves
// it on the user-interface thread and, when the request wants an answer, posts WM_STATUS_ANSWER with the
// answer code and object to the request's sender thread (PostThreadMessage, retried every 10 ms while
// that thread lives; when it has ended the answer object is freed). The dialog also posts the control
// codes 102 hold, 101 stop and 103 resume to the worker around the cancel question. The sender of an
// object allocates it on the heap; the receiver deletes it after reading it. A worker waits for an
// answer by polling its own queue every 10 ms; a stop (101) ends every wait except the wait for 114.
// The worker's end (code 100) closes the dialog.
enum
{
    WM_STATUS_REQUEST = WM_USER + 1,
    WM_STATUS_ANSWER = WM_USER + 2
};

enum StatusProtocolCode
{
    kStatusJobEnded = 100,
    kStatusStop = 101,
    kStatusHold = 102,
    kStatusResume = 103,
    kStatusGetString = 104,
    kStatusGetStringResult = 105,
    kStatusChooseFolder = 106,
    kStatusChooseFolderResult = 107,
    kStatusShowAlert = 108,
    kStatusShowAlertResult = 109,
    kStatusSetMessage = 110,
    kStatusSetMessageDone = 111,
    kStatusEnableCancel = 112,
    kStatusDisableCancel = 113,
    kStatusCancelButtonSet = 114,
    kStatusCustomMessageBox = 115,
    kStatusCustomMessageBoxResult = 116,
    kStatusShowRestoreBrowse = 117,
    kStatusRestoreBrowseClosed = 118,
    kStatusRestoreFiles = 119
};

// Base of every request and answer object. Answers go to the thread that built the request.
class ThreadMessageBaseClass
{
public:
    ThreadMessageBaseClass();
    virtual ~ThreadMessageBaseClass();
    ThreadMessageBaseClass(const ThreadMessageBaseClass&) = delete;
    ThreadMessageBaseClass& operator=(const ThreadMessageBaseClass&) = delete;

    DWORD m_senderThreadId;
    BOOL m_answerWanted;

    // Objects alive in the process; every object is freed exactly once, so this returns to its start.
    static LONG GetLiveObjectCount();
};

class GetExtStringParamClass : public ThreadMessageBaseClass
{
public:
    explicit GetExtStringParamClass(const char* key) : m_key(key) {}
    CExtHeapString m_key;
};

class GetExtStringResultParamClass : public ThreadMessageBaseClass
{
public:
    CString m_text;
};

class ChooseFolderParamClass : public ThreadMessageBaseClass
{
public:
    ChooseFolderParamClass(int specified, const CString& documentName, int documentNumber)
        : m_specified(specified), m_documentName(documentName), m_documentNumber(documentNumber) {}
    int m_specified;
    CString m_documentName;
    int m_documentNumber;   // counted from 0
};

class ChooseFolderResultParamClass : public ThreadMessageBaseClass
{
public:
    CString m_folder;       // empty when the user cancelled
};

class ShowMainAlertParamClass : public ThreadMessageBaseClass
{
public:
    ShowMainAlertParamClass(const char* key, UINT type, UINT helpId);
    virtual ~ShowMainAlertParamClass();
    CExtHeapString m_key;
    CMapStringToString* m_placeholders;   // owned, or NULL
    CString* m_placeholder;               // owned, or NULL
    CString* m_value;                     // owned, or NULL
    UINT m_type;
    UINT m_helpId;
};

class ShowAlertResultParamClass : public ThreadMessageBaseClass
{
public:
    ShowAlertResultParamClass() : m_button(IDOK) {}
    int m_button;
};

// Line commands: 0 set from the key, -2 clear, -3 keep the text and mark the line in use, -1 no change.
// Bounds: a value, or -1/-2/-3 for no change. Positions: a value, -1 no change, -2 reset to the lower
// bound and hide, -3 show.
class SetStatusMessageParamClass : public ThreadMessageBaseClass
{
public:
    SetStatusMessageParamClass();
    int m_messageCommand;
    int m_whoCommand;
    int m_whatCommand;
    int m_whereCommand;
    CString m_messageKey;
    CString m_whoKey;
    CString m_whatKey;
    CString m_whereKey;
    int m_unused1;
    int m_unused2;
    int m_bar1Upper;
    int m_bar1Lower;
    int m_bar1Position;
    int m_bar2Upper;
    int m_bar2Lower;
    int m_bar2Position;
    CMapStringToString m_placeholders;
    CString m_placeholder;
    CString m_value;
};

class CustomThreadMessageInputParam : public ThreadMessageBaseClass
{
public:
    explicit CustomThreadMessageInputParam(const CustomMessageBoxParamClass& param) { m_param = param; }
    CustomMessageBoxParamClass m_param;
};

class CustomThreadMessageOutputParam : public ThreadMessageBaseClass
{
public:
    CustomThreadMessageOutputParam() : m_button(-1), m_checked(0) {}
    int m_button;
    int m_checked;
};

// Request 117: two pointers that the restore worker hands to the restore browser.
class ShowRestoreBrowseParamClass : public ThreadMessageBaseClass
{
public:
    ShowRestoreBrowseParamClass(void* first, void* second) : m_first(first), m_second(second) {}
    void* m_first;
    void* m_second;
};

class ShowRestoreBrowseResultParamClass : public ThreadMessageBaseClass
{
};

// Code 119 from the restore browser to the restore worker: restore this list now. The object owns the
// list; SetRestoreList records how to delete it, so this layer needs no knowledge of the list's type.
class ShowRestoreBrowseRestoreFileParamClass : public ThreadMessageBaseClass
{
public:
    ShowRestoreBrowseRestoreFileParamClass()
        : m_done(FALSE), m_closeBrowser(FALSE), m_refused(FALSE), m_acknowledged(FALSE), m_restoreList(NULL),
          m_deleteList(NULL) {}
    virtual ~ShowRestoreBrowseRestoreFileParamClass();

    template <class T>
    void SetRestoreList(T* list)
    {
        DeleteRestoreList();
        m_restoreList = list;
        m_deleteList = [](void* object) { delete static_cast<T*>(object); };
    }
    template <class T>
    T* GetRestoreList() const { return static_cast<T*>(m_restoreList); }
    void DeleteRestoreList();

    std::atomic<BOOL> m_done;          // set by the restore worker when it has restored the list
    std::atomic<BOOL> m_closeBrowser;  // set by the restore worker when restoring the list failed
    std::atomic<BOOL> m_refused;       // set by the restore worker when the target folder is not allowed
    std::atomic<BOOL> m_acknowledged;  // set by the browser after it has seen m_done
    CString m_targetFolder;         // the folder the listed entries go to; empty: their original places

private:
    void* m_restoreList;
    void (*m_deleteList)(void*);
};
