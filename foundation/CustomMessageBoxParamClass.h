#pragma once
#include <afx.h>
#include <afxcoll.h>
#include "ExtHeapString.h"

class CCustomMessageBox;

// Asked before a button ends the box; a result of exactly 1 keeps the box open.
typedef int (*CustomMessageBoxButtonProc)(CCustomMessageBox* box, void* userData, int buttonId);
// Called every 100 ms while the box is open; sends WM_COMMAND 617 to the box to close it.
typedef void (*CustomMessageBoxTimerProc)(CCustomMessageBox* box, void* userData);

// What the custom message box shows: message key with placeholders, up to four button keys (610 at the
// right, then 611, 612, 613 to its left; an empty key leaves that button and those left of it out),
// an optional check box, a system icon, the Enter and Escape buttons and two callbacks.
class CustomMessageBoxParamClass
{
public:
    CustomMessageBoxParamClass();
    CustomMessageBoxParamClass(const CustomMessageBoxParamClass& other);
    virtual ~CustomMessageBoxParamClass();
    // Copies every field except m_timerStartTime.
    CustomMessageBoxParamClass& operator=(const CustomMessageBoxParamClass& other);

    CExtHeapString m_messageKey;
    CMapStringToString m_placeholders;
    CExtHeapString m_placeholderName;
    CExtHeapString m_placeholderValue;
    CExtHeapString m_button1Key;
    CExtHeapString m_button2Key;
    CExtHeapString m_button3Key;
    CExtHeapString m_button4Key;
    CExtHeapString m_checkBoxKey;
    int m_checkBoxState;
    int m_systemIconId;
    int m_enterButtonId;
    int m_escapeButtonId;
    CustomMessageBoxButtonProc m_buttonCallback;
    CustomMessageBoxTimerProc m_timerCallback;
    DWORD m_timerStartTime;   // working field of the box: timeGetTime when its timer started
    void* m_userData;
};

// The pressed button (610-613, 617, or -1) and the check box state (1 checked, else 0).
struct CustomMessageBoxResultClass
{
    CustomMessageBoxResultClass() : m_button(-1), m_checked(0) {}
    int m_button;
    int m_checked;
};
