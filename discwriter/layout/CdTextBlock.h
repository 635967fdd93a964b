// The four CD-TEXT texts of a disc or track header: title and performer of the first
// (single-byte) block, then title and performer of the second (double-byte) block, each in a
// field of OV_CDTEXT_FIELD bytes. Every place that reads or writes the texts of a header goes
// through this class.
#pragma once

#include <afx.h>

#include "OvCdText.h"

class CCdTextBlock
{
public:
    enum Text { kTitle = 0, kPerformer = 1, kTitle2 = 2, kPerformer2 = 3, kTextCount = 4 };

    CCdTextBlock();
    explicit CCdTextBlock(const BYTE* pBlock);
    static CCdTextBlock FromDiscHeader(const BYTE* pHeader);
    static CCdTextBlock FromTrackHeader(const BYTE* pHeader);
    void StoreInDiscHeader(BYTE* pHeader) const;
    void StoreInTrackHeader(BYTE* pHeader) const;
    void Store(BYTE* pBlock) const;

    // The title or performer of the first block, or of the second with bSecondBlock.
    static Text Title(BOOL bSecondBlock) { return bSecondBlock ? kTitle2 : kTitle; }
    static Text Performer(BOOL bSecondBlock) { return bSecondBlock ? kPerformer2 : kPerformer; }
    static BOOL IsSecondBlock(int nText) { return nText >= kTitle2; }

    // The text as a field holds it: at most OV_CDTEXT_FIELD - 1 bytes.
    CString GetText(int nText) const;
    // The whole field: OV_CDTEXT_FIELD bytes when a project file or an older layout left it
    // without its terminator.
    CString GetFieldText(int nText) const;
    size_t GetLength(int nText) const;
    BOOL HasText(int nText) const { return GetLength(nText) != 0; }
    // Clears the field and stores the text, cut to OV_CDTEXT_FIELD - 1 bytes.
    void SetText(int nText, LPCSTR pszText);
    void Clear();

    const BYTE* GetData() const { return m_block; }

    // The same reads and writes on a block kept elsewhere (OV_CDTEXT_BLOCK bytes).
    static CString GetFieldText(const BYTE* pBlock, int nText);
    static void SetText(BYTE* pBlock, int nText, LPCSTR pszText);

private:
    static BOOL IsValid(int nText) { return nText >= 0 && nText < kTextCount; }
    BYTE m_block[OV_CDTEXT_BLOCK];
};
