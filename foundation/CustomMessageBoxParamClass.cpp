/*
 * Gives message box settings their starting values and copies them. The copy constructor runs the
 * default constructor and then operator=, so a new field needs a line in both. Strings and
 * placeholders are duplicated, while callbacks and user data are copied as bare pointers, so the
 * user data must outlive the copies that use it.
 */
#include "CustomMessageBoxParamClass.h"

CustomMessageBoxParamClass::CustomMessageBoxParamClass()
    : m_placeholders(10),
      m_checkBoxState(0),
      m_systemIconId(-1),
      m_enterButtonId(-1),
      m_escapeButtonId(-1),
      m_buttonCallback(NULL),
      m_timerCallback(NULL),
      m_timerStartTime(0),
      m_userData(NULL)
{
}

// Delegating first matters because operator= skips m_timerStartTime, which therefore starts at 0
// in the copy.
CustomMessageBoxParamClass::CustomMessageBoxParamClass(const CustomMessageBoxParamClass& other)
    : CustomMessageBoxParamClass()
{
    *this = other;
}

CustomMessageBoxParamClass::~CustomMessageBoxParamClass()
{
    m_placeholders.RemoveAll();
}

CustomMessageBoxParamClass& CustomMessageBoxParamClass::operator=(const CustomMessageBoxParamClass& other)
{
    // Without this test, self-assignment would empty the placeholder map before reading it.
    if (this == &other)
        return *this;
    m_messageKey = other.m_messageKey;
    m_placeholders.RemoveAll();
    // MFC maps cannot be assigned, so the entries are copied singly; GetNextAssoc sets position to
    // NULL after the last one.
    POSITION position = other.m_placeholders.GetStartPosition();
    while (position != NULL)
    {
        CString key, value;
        other.m_placeholders.GetNextAssoc(position, key, value);
        m_placeholders.SetAt(key, value);
    }
    m_placeholderName = other.m_placeholderName;
    m_placeholderValue = other.m_placeholderValue;
    m_button1Key = other.m_button1Key;
    m_button2Key = other.m_button2Key;
    m_button3Key = other.m_button3Key;
    m_button4Key = other.m_button4Key;
    m_checkBoxKey = other.m_checkBoxKey;
    m_checkBoxState = other.m_checkBoxState;
    m_systemIconId = other.m_systemIconId;
    m_enterButtonId = other.m_enterButtonId;
    m_escapeButtonId = other.m_escapeButtonId;
    m_buttonCallback = other.m_buttonCallback;
    m_timerCallback = other.m_timerCallback;
    m_userData = other.m_userData;
    return *this;
}
