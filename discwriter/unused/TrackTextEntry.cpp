/*
 * Keeps one track's CD-TEXT block and flags, reads and writes the texts through CCdTextBlock, and
 * holds such records in a list that deletes them.
 */
#include "TrackTextEntry.h"

#include "CdTextBlock.h"

#include <string.h>

CTrackTextEntry::CTrackTextEntry() : m_nNumber(0), m_dwFlags(0)
{
    memset(m_trackInfo, 0, sizeof(m_trackInfo));
    memset(m_cdText, 0, sizeof(m_cdText));
}

CString CTrackTextEntry::GetText(int nIndex) const
{
    return CCdTextBlock::GetFieldText(m_cdText, nIndex);
}

void CTrackTextEntry::SetText(int nIndex, LPCTSTR pszText)
{
    CCdTextBlock::SetText(m_cdText, nIndex, pszText);
}

BOOL CTrackTextEntry::GetTitle(CString& strTitle) const
{
    // Flags 0x100 try the second block and then the first, 0x101 the first and then the second,
    // and 0x001 the first alone.
    const BOOL bSecondBlock = (m_dwFlags & kSingleByteTitle) == 0;
    CString strText = GetText(CCdTextBlock::Title(bSecondBlock));
    if (strText.IsEmpty() && (m_dwFlags & kTitleFallback))
        strText = GetText(CCdTextBlock::Title(!bSecondBlock));
    // On failure strTitle keeps the caller's value.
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
    // The list still owns the record returned, so the pointer is dead after RemoveAll.
    return nIndex >= 0 && nIndex < GetCount() ? m_entries[nIndex] : NULL;
}

void CTrackTextEntryList::RemoveAll()
{
    for (int i = 0; i < GetCount(); ++i)
        delete m_entries[i];
    m_entries.RemoveAll();
}
