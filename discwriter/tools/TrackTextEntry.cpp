/*
 * Keeps a track's four texts in one block of equal slots, and keeps entries in a list that owns
 * them and deletes them.
 */
#include "TrackTextEntry.h"

#include <string.h>

CTrackTextEntry::CTrackTextEntry() : m_nNumber(0), m_dwFlags(0)
{
    memset(m_trackInfo, 0, sizeof(m_trackInfo));
    memset(m_cdText, 0, sizeof(m_cdText));
}

CString CTrackTextEntry::GetText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= 4)
        return CString();
    // A text fills at most its 161 bytes; it need not end with a zero.
    const char* p = (const char*)m_cdText + nIndex * kTextSize;
    size_t n = 0;
    while (n < (size_t)kTextSize && p[n] != '\0')
        ++n;
    return CString(p, (int)n);
}

// Clearing the slot first removes the rest of a longer old text. At most kTextSize - 1 bytes are
// copied, so texts stored here end with a zero; NULL just empties the slot.
void CTrackTextEntry::SetText(int nIndex, LPCTSTR pszText)
{
    if (nIndex < 0 || nIndex >= 4)
        return;
    char* p = (char*)m_cdText + nIndex * kTextSize;
    memset(p, 0, kTextSize);
    if (pszText != NULL)
        strncpy(p, pszText, kTextSize - 1);
}

// Titles sit in slots 0 and 2, so 2 - nChosen is the other one. On FALSE strTitle is unchanged.
BOOL CTrackTextEntry::GetTitle(CString& strTitle) const
{
    int nChosen = (m_dwFlags & kSingleByteTitle) ? 0 : 2;
    CString strText = GetText(nChosen);
    if (strText.IsEmpty() && (m_dwFlags & kTitleFallback))
        strText = GetText(2 - nChosen);
    if (strText.IsEmpty())
        return FALSE;
    strTitle = strText;
    return TRUE;
}

CTrackTextEntryList::~CTrackTextEntryList()
{
    RemoveAll();
}

int CTrackTextEntryList::Add(CTrackTextEntry* pEntry)
{
    return (int)m_entries.Add(pEntry);
}

CTrackTextEntry* CTrackTextEntryList::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_entries[nIndex] : NULL;
}

// Pointers obtained from GetAt are invalid after this.
void CTrackTextEntryList::RemoveAll()
{
    for (int i = 0; i < GetCount(); ++i)
        delete m_entries[i];
    m_entries.RemoveAll();
}
