/*
 * Reads and writes the four fixed-size text fields inside a disc or track header. An object works
 * on its own copy: FromDiscHeader or FromTrackHeader takes it, SetText changes it, and the header
 * sees nothing until the matching store call. The static overloads work directly on the caller's
 * buffer instead. A field number out of range reads as empty and is ignored on writing.
 */
#include "CdTextBlock.h"

#include <string.h>


// The copies below do no bounds checks of their own; these assertions keep them inside the block
// and the headers.
static_assert(OV_CDTEXT_BLOCK == CCdTextBlock::kTextCount * OV_CDTEXT_FIELD, "a block holds four fields");
static_assert(OV_DISC_HEADER_CDTEXT + OV_CDTEXT_BLOCK <= OV_DISC_HEADER_SIZE, "the block fits the disc header");
static_assert(OV_TRACK_HEADER_CDTEXT + OV_CDTEXT_BLOCK <= OV_TRACK_HEADER_SIZE, "the block fits the track header");

CCdTextBlock::CCdTextBlock()
{
    Clear();
}

CCdTextBlock::CCdTextBlock(const BYTE* pBlock)
{
    memcpy(m_block, pBlock, sizeof(m_block));
}

CCdTextBlock CCdTextBlock::FromDiscHeader(const BYTE* pHeader)
{
    return CCdTextBlock(pHeader + OV_DISC_HEADER_CDTEXT);
}

CCdTextBlock CCdTextBlock::FromTrackHeader(const BYTE* pHeader)
{
    return CCdTextBlock(pHeader + OV_TRACK_HEADER_CDTEXT);
}

void CCdTextBlock::StoreInDiscHeader(BYTE* pHeader) const
{
    Store(pHeader + OV_DISC_HEADER_CDTEXT);
}

void CCdTextBlock::StoreInTrackHeader(BYTE* pHeader) const
{
    Store(pHeader + OV_TRACK_HEADER_CDTEXT);
}

void CCdTextBlock::Store(BYTE* pBlock) const
{
    memcpy(pBlock, m_block, sizeof(m_block));
}

size_t CCdTextBlock::GetLength(int nText) const
{
    // The bound matters for a field without a terminator: the result is then OV_CDTEXT_FIELD, not
    // a run into the next field.
    return IsValid(nText) ? strnlen((const char*)m_block + nText * OV_CDTEXT_FIELD, OV_CDTEXT_FIELD) : 0;
}

CString CCdTextBlock::GetText(int nText) const
{
    if (!IsValid(nText))
        return CString();
    // A full, unterminated field loses its last byte here, so the result fits what SetText can
    // store; GetFieldText keeps that byte.
    const size_t nLength = GetLength(nText);
    return CString((const char*)m_block + nText * OV_CDTEXT_FIELD,
                   (int)(nLength < OV_CDTEXT_FIELD ? nLength : OV_CDTEXT_FIELD - 1));
}

CString CCdTextBlock::GetFieldText(int nText) const
{
    return GetFieldText(m_block, nText);
}

CString CCdTextBlock::GetFieldText(const BYTE* pBlock, int nText)
{
    if (!IsValid(nText))
        return CString();
    const char* pField = (const char*)pBlock + nText * OV_CDTEXT_FIELD;
    return CString(pField, (int)strnlen(pField, OV_CDTEXT_FIELD));
}

void CCdTextBlock::SetText(int nText, LPCSTR pszText)
{
    SetText(m_block, nText, pszText);
}

void CCdTextBlock::SetText(BYTE* pBlock, int nText, LPCSTR pszText)
{
    if (!IsValid(nText))
        return;
    char* pField = (char*)pBlock + nText * OV_CDTEXT_FIELD;
    // Zeroing the whole field supplies the terminator and removes the tail of a longer old text.
    // The source must therefore not lie inside this field. A NULL text leaves it empty.
    memset(pField, 0, OV_CDTEXT_FIELD);
    if (pszText != NULL)
        memcpy(pField, pszText, strnlen(pszText, OV_CDTEXT_FIELD - 1));
}

void CCdTextBlock::Clear()
{
    memset(m_block, 0, sizeof(m_block));
}
