/*
 * Holds what the session readers share: an owned identifier text, a wait that honours hold and
 * stop, and a record on the medium of names left out of the tree. A derived reader calls these
 * while its Parse runs.
 */
#include "ParseDatadiscClass.h"

#include "DiscCallbackClass.h"
#include "DiscReadMedium.h"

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
    // Without a callback nobody can hold or stop the reading.
    if (m_callback == NULL)
        return FALSE;
    while (m_callback->IsOnHold())
        Sleep(50);
    return m_callback->IsStopRequested();
}

void ParseDatadiscClass::NoteLeftOut(const CString& folder, const CString& name)
{
    if (m_medium == NULL)
        return;
    // Control characters are shown as question marks: the log stays one line a name.
    CString shown = name;
    for (int i = 0; i < shown.GetLength(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(shown[i]);
        if (c < 32 || c == 127)
            shown.SetAt(i, '?');
    }
    CString relative = folder;
    if (relative == "Root")
        relative.Empty();
    else if (relative.Left(5) == "Root\\")
        relative = relative.Mid(5);
    // Folder "Root\Docs" and name "a.txt" are noted as "Docs\a.txt"; directly under "Root" the
    // name stands alone.
    m_medium->m_leftOutNames.Add(relative.IsEmpty() ? shown : relative + "\\" + shown);
}
