#pragma once
#include <atomic>
#include <deque>
#include <utility>
#include <afx.h>
#include <afxcoll.h>
#include "CustomMessageBoxParamClass.h"
#include "StatusThreadRecord.h"

class ThreadMessageBaseClass;
class SetStatusMessageParamClass;

// The worker's end of the status protocol (see ThreadMessageClasses.h) and the base of the job classes.
// Built at the start of the worker procedure from the record the status dialog passes; its destructor
// tells the dialog that the job has ended. The request operations may be called from any thread: each
// answer goes to the thread that asked. A stop (code 101) makes every wait fail, except the wait for
// the Cancel button's answer; the request operations then return their failure results. Once the stop is
// set, the questions (alert, custom box, folder) are not shown at all: their answer would be ignored.
class CommonThreadClass
{
public:
    explicit CommonThreadClass(StatusThreadRecord* record);
    virtual ~CommonThreadClass();
    CommonThreadClass(const CommonThreadClass&) = delete;
    CommonThreadClass& operator=(const CommonThreadClass&) = delete;

    StatusThreadRecord* GetRecord() const { return m_record; }
    BOOL GetStop() const { return m_stop; }
    void SetStop(BOOL stop) { m_stop = stop; }
    BOOL GetHold() const { return m_hold; }
    void SetUpdateAll(BOOL updateAll) { m_updateAll = updateAll; }
    BOOL HasDialog() const { return !m_noDialog; }

    // A line for the job's log, when the job keeps one (called on the worker thread).
    virtual void WriteJobLogLine(const CString& line) { (void)line; }

    // Requests (any thread).
    CString GetExtString(int unused, const char* key);
    void GetExtString(CString& text, int unused, const char* key);
    CString ChooseFolder(int specified, const CString& documentName, int documentNumber);
    int ShowMainAlert(const char* key, const CMapStringToString* placeholders, UINT type, UINT helpId,
                      const char* additionalInfoKey);
    int ShowMainAlertReplace(const char* key, const char* placeholder, const char* value, UINT type,
                             UINT helpId, const char* additionalInfoKey);
    CustomMessageBoxResultClass ShowCustomMessageBox(const CustomMessageBoxParamClass& param);
    void ShowCustomMessageBox(CustomMessageBoxResultClass& result, const CustomMessageBoxParamClass& param);
    BOOL EnableCancelButton(BOOL enable);

    // Status lines and bars ("1" the upper bar, "2" the lower bar).
    BOOL SetStatusMessage(const char* key, const CMapStringToString* placeholders, BOOL force);
    BOOL ShowStatusMessage(BOOL show);
    BOOL SetWhoText(const char* key, const char* placeholder, const char* value, BOOL force);
    BOOL SetWhatText(const char* key, const char* placeholder, const char* value, BOOL force);
    BOOL SetWhereText(const char* key, const char* placeholder, const char* value, BOOL force);
    BOOL ShowWhoText(BOOL show);
    BOOL ShowWhatText(BOOL show);
    BOOL ShowWhereText(BOOL show);
    void SetStatusTexts(const char* messageKey, const char* whoKey, const char* whatKey, const char* whoFileName,
                        const char* whatFileName, BOOL force);
    // The lines whose keys are given, in one request, each with the placeholders filled; a NULL key
    // leaves its line as it is. The what and where lines stand above the upper and the lower bar.
    BOOL SetStatusLines(const char* messageKey, const char* whoKey, const char* whatKey, const char* whereKey,
                        const CMapStringToString& placeholders, BOOL force);
    BOOL SetProgress1Range(int lower, int upper);
    BOOL SetProgress2Range(int lower, int upper);
    void SetProgress1Pos(int position, BOOL force);
    void SetProgress2Pos(int position, BOOL force);
    BOOL ShowProgress1(BOOL show);
    BOOL ShowProgress2(BOOL show);
    int GetProgress1Upper() const;
    int GetProgress1Lower() const;
    int GetProgress1Pos() const;
    int GetProgress2Upper() const;
    int GetProgress2Lower() const;
    int GetProgress2Pos() const;

    // The calling thread's queue.
    void PollMessages(BOOL take);
    BOOL WaitForAnswer(UINT code, UINT* outCode, ThreadMessageBaseClass** outObject);
    BOOL WaitForEitherAnswer(UINT code1, UINT code2, UINT* outCode, ThreadMessageBaseClass** outObject);
    BOOL PeekThreadMessage(UINT* outCode, ThreadMessageBaseClass** outObject);

protected:
    StatusThreadRecord* m_record;
    std::atomic<BOOL> m_stop;
    std::atomic<BOOL> m_hold;
    BOOL m_updateAll;
    DWORD m_textTime;
    DWORD m_bar1Time;
    DWORD m_bar2Time;

private:
    BOOL PostRequest(UINT code, ThreadMessageBaseClass* request);
    BOOL Exchange(UINT requestCode, ThreadMessageBaseClass* request, UINT answerCode,
                  ThreadMessageBaseClass** answer);
    BOOL SendStatus(SetStatusMessageParamClass* request);
    BOOL SetLineText(int line, const char* key, const char* placeholder, const char* value, BOOL force);
    BOOL ShowLine(int line, BOOL show);
    BOOL TextThrottled(BOOL force);
    void SetProgressPos(int bar, int position, BOOL force);

    BOOL m_noDialog;   // the dialog's window could not be created: nothing is sent, every wait fails
    // Browser requests that came while the thread polled or waited for another answer; the next
    // wait for them takes them from here.
    std::deque<std::pair<UINT, ThreadMessageBaseClass*>> m_kept;

    void KeepOrDelete(UINT code, ThreadMessageBaseClass* object);
};
