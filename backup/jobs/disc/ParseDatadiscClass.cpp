#include "ParseDatadiscClass.h"

#include "DiscCallbackClass.h"

ParseDatadiscClass::ParseDatadiscClass(DiscReadMedium* medium, DiscCallbackClass* callback)
    : m_medium(medium), m_callback(callback), m_pIdentifier(NULL)
{
}

ParseDatadiscClass::~ParseDatadiscClass()
{
    delete m_pIdentifier;
}

void ParseDatadiscClass::SetIdentifier(const CString& text)
{
    delete m_pIdentifier;
    m_pIdentifier = new CString(text);
}

BOOL ParseDatadiscClass::WaitAndCheckStop()
{
    if (m_callback == NULL)
        return FALSE;
    while (m_callback->IsOnHold())
        Sleep(50);
    return m_callback->IsStopRequested();
}
