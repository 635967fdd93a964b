// One audio track's CD-TEXT with its number, the engine's track information and flags, and the
// list that owns such records.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include <stdint.h>

#include "OvCdText.h"

class CTrackTextEntry
{
public:
    enum {
        kTrackInfoSize = 96,
        kTextSize = OV_CDTEXT_FIELD,
        kCdTextSize = OV_CDTEXT_BLOCK,
        // Flag bits.
        kSingleByteTitle = 0x001,
        kTitleFallback = 0x100,
    };

    CTrackTextEntry();
    virtual ~CTrackTextEntry() {}

    // The single-byte title (first text of the block) with kSingleByteTitle, else the
    // double-byte one (third text); with kTitleFallback an empty choice takes the other.
    // FALSE when the title used is empty.
    BOOL GetTitle(CString& strTitle) const;
    // Stores text nIndex (0-3) of the block, cut to 160 characters.
    void SetText(int nIndex, LPCTSTR pszText);
    CString GetText(int nIndex) const;

    uint8_t m_nNumber;
    uint8_t m_trackInfo[kTrackInfoSize];
    uint8_t m_cdText[kCdTextSize];
    uint32_t m_dwFlags;
};

class CTrackTextEntryList
{
public:
    CTrackTextEntryList() {}
    ~CTrackTextEntryList();
    CTrackTextEntryList(const CTrackTextEntryList&) = delete;
    CTrackTextEntryList& operator=(const CTrackTextEntryList&) = delete;

    // Takes ownership of the record; its index.
    int Add(CTrackTextEntry* pEntry);
    int GetCount() const { return (int)m_entries.GetSize(); }
    CTrackTextEntry* GetAt(int nIndex) const;
    // Deletes every record.
    void RemoveAll();

private:
    CArray<CTrackTextEntry*, CTrackTextEntry*> m_entries;
};
