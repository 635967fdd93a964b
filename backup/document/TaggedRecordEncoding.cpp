/*
 * Writes and reads records as a sequence of fields, each a four-byte tag, a four-byte size and a
 * value, with numbers stored high byte first. Small values are written with a size known
 * beforehand, while nested records and record arrays get theirs patched in afterwards, which needs
 * a file that can seek. Text, byte blocks and nested values are padded to an even length. The
 * reading side checks sizes and counts from the file before it relies on them and reports damage
 * by an exception. Flushing the archive before asking for or moving the file position is what
 * keeps the two in step.
 */
#include "TaggedRecordEncoding.h"

#include "ArrayGrowth.h"
#include "IndexedFlagArrayClass.h"
#include "RecordValueCodec.h"
#include "DateInfoClass.h"

#include <string.h>
#include <vector>

namespace
{
// Values up to this size are read without asking the file how much it still holds: a
// damaged length that small costs little and its read fails at the end of the data.
const ULONGLONG kUncheckedValueSize = 64 * 1024;

// The shortest record: its start and end fields.
const DWORD kMinimumRecordSize = 16;

// Number of ReadFrame objects alive on this thread, which is how deep the nested reading currently
// is.
thread_local int t_readDepth = 0;
}

// Damaged sizes and a file that ends too soon are reported alike, so a caller cannot tell them
// apart by the cause.
void TaggedRecordEncoding::ThrowDamaged()
{
    AfxThrowArchiveException(CArchiveException::endOfFile);
}

// Writing ------------------------------------------------------------------------------

void TaggedRecordEncoding::PutWord(CArchive& ar, WORD value)
{
    WORD v = ToBigEndian16(value, TRUE);
    ar.Write(&v, 2);
}

void TaggedRecordEncoding::PutDword(CArchive& ar, DWORD value)
{
    DWORD v = ToBigEndian32(value, TRUE);
    ar.Write(&v, 4);
}

void TaggedRecordEncoding::PutQword(CArchive& ar, ULONGLONG value)
{
    ULONGLONG v = ToBigEndian64(value, TRUE);
    ar.Write(&v, 8);
}

void TaggedRecordEncoding::WriteFieldHeader(CArchive& ar, DWORD tag, DWORD size)
{
    PutDword(ar, tag);
    PutDword(ar, size);
}

// A marker is a bare header of eight bytes, so a record with only its start and end markers takes
// 16, the minimum used when array counts are checked.
void TaggedRecordEncoding::WriteMarker(CArchive& ar, DWORD tag)
{
    WriteFieldHeader(ar, tag, 0);
}

void TaggedRecordEncoding::WriteInt8(CArchive& ar, DWORD tag, BYTE value)
{
    WriteFieldHeader(ar, tag, 1);
    ar.Write(&value, 1);
}

void TaggedRecordEncoding::WriteInt16(CArchive& ar, DWORD tag, WORD value)
{
    WriteFieldHeader(ar, tag, 2);
    PutWord(ar, value);
}

void TaggedRecordEncoding::WriteInt32(CArchive& ar, DWORD tag, DWORD value)
{
    WriteFieldHeader(ar, tag, 4);
    PutDword(ar, value);
}

void TaggedRecordEncoding::WriteInt64(CArchive& ar, DWORD tag, ULONGLONG value)
{
    WriteFieldHeader(ar, tag, 8);
    PutQword(ar, value);
}

void TaggedRecordEncoding::WriteBool(CArchive& ar, DWORD tag, BOOL value)
{
    WriteFieldHeader(ar, tag, 2);
    PutWord(ar, value ? 1 : 0);
}

void TaggedRecordEncoding::WriteText(CArchive& ar, DWORD tag, const CString& text)
{
    WriteText(ar, tag, (const char*)text);
}

// The padding is counted in the size: "ab" encodes to 3 bytes with its terminator, so size 4 is
// written and one zero added, while "abc" fills 4 bytes and needs none.
void TaggedRecordEncoding::WriteText(CArchive& ar, DWORD tag, const char* text)
{
    std::vector<char> utf8;
    RecordValueCodec::Encode(text, utf8);   // terminator included
    DWORD n = (DWORD)utf8.size();
    WriteFieldHeader(ar, tag, (n + 1) & ~1u);
    ar.Write(utf8.data(), n);
    if (n & 1)
    {
        BYTE zero = 0;
        ar.Write(&zero, 1);
    }
}

void TaggedRecordEncoding::WriteBytes(CArchive& ar, DWORD tag, const void* data, DWORD length)
{
    // The size covers the length word and the padding, while the length word keeps the exact
    // count: 5 bytes give size 10 and length 5.
    WriteFieldHeader(ar, tag, 4 + ((length + 1) & ~1u));
    PutDword(ar, length);
    if (length != 0)
        ar.Write(data, length);
    if (length & 1)
    {
        BYTE zero = 0;
        ar.Write(&zero, 1);
    }
}

// All texts are encoded first because the size precedes them in the file. For "ab" and an empty
// text it is 4 for the count, 4 + 4 for the first and 4 + 2 for the second, 18 in all.
void TaggedRecordEncoding::WriteTextArray(CArchive& ar, DWORD tag, const CStringArray& texts)
{
    INT_PTR count = texts.GetSize();
    std::vector<std::vector<char>> encoded((size_t)count);
    DWORD size = 4;
    for (INT_PTR i = 0; i < count; ++i)
    {
        RecordValueCodec::Encode((const char*)texts[i], encoded[(size_t)i]);
        size += 4 + (((DWORD)encoded[(size_t)i].size() + 1) & ~1u);
    }
    WriteFieldHeader(ar, tag, size);
    PutDword(ar, (DWORD)count);
    for (const std::vector<char>& text : encoded)
    {
        DWORD n = (DWORD)text.size();
        DWORD rounded = (n + 1) & ~1u;
        PutDword(ar, rounded);
        ar.Write(text.data(), n);
        if (n & 1)
        {
            BYTE zero = 0;
            ar.Write(&zero, 1);
        }
    }
}

void TaggedRecordEncoding::WriteFlagArray(CArchive& ar, DWORD tag, const IndexedFlagArrayClass& flags)
{
    // A negative count is stored as no flags. With 33 flags there are two words and a size of 16.
    DWORD count = flags.m_count > 0 ? (DWORD)flags.m_count : 0;
    DWORD words = (count + 31) / 32;
    WriteFieldHeader(ar, tag, 8 + 4 * words);
    PutDword(ar, (DWORD)flags.m_base);
    PutDword(ar, count);
    for (DWORD w = 0; w < words; ++w)
    {
        DWORD word = 0;
        for (DWORD bit = 0; bit < 32; ++bit)
        {
            DWORD i = w * 32 + bit;
            // The first flag takes the highest bit of the first word. Bits beyond the count stay
            // zero.
            if (i < count && flags.IsSet(flags.m_base + (int)i))
                word |= 0x80000000u >> bit;
        }
        PutDword(ar, word);
    }
}

// An unset date is just a zero word, size 2. A set one is a word of 1, the year as a word and six
// single bytes, size 10.
void TaggedRecordEncoding::WriteDate(CArchive& ar, DWORD tag, const DateInfoClass& date)
{
    SYSTEMTIME utc;
    if (!RecordValueCodec::DateToUtc(date, utc))
    {
        WriteFieldHeader(ar, tag, 2);
        PutWord(ar, 0);
        return;
    }
    WriteFieldHeader(ar, tag, 10);
    PutWord(ar, 1);
    PutWord(ar, utc.wYear);
    BYTE bytes[6] = { (BYTE)utc.wMonth, (BYTE)utc.wDay, (BYTE)utc.wHour,
                      (BYTE)utc.wMinute, (BYTE)utc.wSecond, (BYTE)(utc.wMilliseconds & 0xFF) };
    ar.Write(bytes, 6);
}

ULONGLONG TaggedRecordEncoding::BeginSizedValue(CArchive& ar, DWORD tag)
{
    PutDword(ar, tag);
    // Without this flush the tag could still sit in the archive's buffer, and the file position
    // would not be that of the size field.
    ar.Flush();
    ULONGLONG position = ar.GetFile()->GetPosition();
    // Holds the place of the size until EndSizedValue overwrites it, so each call needs its
    // matching EndSizedValue with the returned position.
    PutDword(ar, 0);
    return position;
}

void TaggedRecordEncoding::EndSizedValue(CArchive& ar, ULONGLONG sizePosition)
{
    ar.Flush();
    CFile* file = ar.GetFile();
    ULONGLONG end = file->GetPosition();
    // The four bytes of the size field itself are not counted. With the size at 104 and the end at
    // 121 the length is 13, which becomes 14 with the padding byte.
    ULONGLONG length = end - sizePosition - 4;
    if (length & 1)
    {
        // The padding byte stays in the archive's buffer and reaches the file at the
        // end position with a later flush.
        BYTE zero = 0;
        ar.Write(&zero, 1);
        ++length;
    }
    // The size field has only 32 bits, so a longer value cannot be described and is refused.
    if (length > 0xFFFFFFFFull)
        AfxThrowArchiveException(CArchiveException::generic);
    // The size is written to the file directly, past the archive, and the file must then return to
    // the end or later output would overwrite the value.
    file->Seek((LONGLONG)sizePosition, CFile::begin);
    DWORD size = ToBigEndian32((DWORD)length, TRUE);
    file->Write(&size, 4);
    file->Seek((LONGLONG)end, CFile::begin);
}

void TaggedRecordEncoding::WriteNested(CArchive& ar, DWORD tag, CObject& record)
{
    ULONGLONG position = BeginSizedValue(ar, tag);
    record.Serialize(ar);
    EndSizedValue(ar, position);
}

// Elements follow the count without a tag or size of their own, so each must write its own end
// marker for the reader to find where the next one starts.
void TaggedRecordEncoding::WriteRecordArray(CArchive& ar, DWORD tag, const CObArray& records)
{
    ULONGLONG position = BeginSizedValue(ar, tag);
    PutDword(ar, (DWORD)records.GetSize());
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
        records[i]->Serialize(ar);
    EndSizedValue(ar, position);
}

// Reading ------------------------------------------------------------------------------

void TaggedRecordEncoding::ReadExact(CArchive& ar, void* buffer, UINT count)
{
    if (count != 0 && ar.Read(buffer, count) != count)
        ThrowDamaged();
}

BYTE TaggedRecordEncoding::GetByte(CArchive& ar)
{
    BYTE v;
    ReadExact(ar, &v, 1);
    return v;
}

WORD TaggedRecordEncoding::GetWord(CArchive& ar)
{
    WORD v;
    ReadExact(ar, &v, 2);
    return ToBigEndian16(v, TRUE);
}

DWORD TaggedRecordEncoding::GetDword(CArchive& ar)
{
    DWORD v;
    ReadExact(ar, &v, 4);
    return ToBigEndian32(v, TRUE);
}

ULONGLONG TaggedRecordEncoding::GetQword(CArchive& ar)
{
    ULONGLONG v;
    ReadExact(ar, &v, 8);
    return ToBigEndian64(v, TRUE);
}

ULONGLONG TaggedRecordEncoding::BytesLeft(CArchive& ar)
{
    // On a loading archive the flush moves the file back over the bytes read ahead but not yet
    // used, so the difference below counts from the reader's place.
    ar.Flush();
    CFile* file = ar.GetFile();
    ULONGLONG position = file->GetPosition();
    ULONGLONG length = file->GetLength();
    return length > position ? length - position : 0;
}

// Call this before reserving memory for a stored length, so that a damaged one fails here and not
// in a huge allocation.
void TaggedRecordEncoding::CheckAvailable(CArchive& ar, ULONGLONG count)
{
    if (count > kUncheckedValueSize && count > BytesLeft(ar))
        ThrowDamaged();
}

TaggedRecordEncoding::FieldHeader TaggedRecordEncoding::ReadFieldHeader(CArchive& ar)
{
    FieldHeader header;
    header.tag = GetDword(ar);
    header.size = GetDword(ar);
    return header;
}

void TaggedRecordEncoding::SkipValue(CArchive& ar, DWORD size)
{
    // A skip past the end would leave the reader in the void (or grow a memory file).
    if (size > BytesLeft(ar))
        ThrowDamaged();
    // Seeking the file directly is right only because BytesLeft has just flushed the archive;
    // otherwise its buffer would still supply the skipped bytes.
    if (size != 0)
        ar.GetFile()->Seek((LONGLONG)size, CFile::current);
}

// The width comes from the stored size, not from the caller, so a number stored in 1, 2, 4 or 8
// bytes is accepted. Other sizes are skipped and leave value unchanged.
BOOL TaggedRecordEncoding::ReadInteger(CArchive& ar, DWORD size, ULONGLONG& value)
{
    switch (size)
    {
    case 1: value = GetByte(ar); return TRUE;
    case 2: value = GetWord(ar); return TRUE;
    case 4: value = GetDword(ar); return TRUE;
    case 8: value = GetQword(ar); return TRUE;
    default:
        SkipValue(ar, size);
        return FALSE;
    }
}

// Takes exactly two bytes and sees no field size, so it suits only a field whose value is two
// bytes long.
BOOL TaggedRecordEncoding::ReadBool(CArchive& ar)
{
    return GetWord(ar) != 0 ? TRUE : FALSE;
}

CString TaggedRecordEncoding::ReadText(CArchive& ar, DWORD size)
{
    if (size == 0)
        return CString();
    CheckAvailable(ar, size);
    // The extra zero byte ends the text even when the stored value has no terminator. Reading the
    // full size also consumes any padding.
    std::vector<char> bytes((size_t)size + 1, 0);
    ReadExact(ar, bytes.data(), size);
    // The text ends at its first zero byte, or at the end of the value.
    return RecordValueCodec::Decode(bytes.data(), (UINT)strnlen(bytes.data(), size));
}

// Reads only the length; the caller still has to take the block and its padding byte. In a value
// of size 10, length 5 needs 6 bytes and fits, while length 7 needs 8 and is refused.
DWORD TaggedRecordEncoding::ReadBlockLength(CArchive& ar, DWORD size)
{
    DWORD length = GetDword(ar);
    // The block and its padding must fit in the value; the writer always says so.
    if (size < 4 || (ULONGLONG)length + (length & 1) > (ULONGLONG)size - 4)
        ThrowDamaged();
    CheckAvailable(ar, length);
    return length;
}

void TaggedRecordEncoding::ReadTextArray(CArchive& ar, DWORD size, CStringArray& texts)
{
    texts.RemoveAll();
    if (size < 4)
        ThrowDamaged();
    DWORD count = GetDword(ar);
    ULONGLONG left = (ULONGLONG)size - 4;
    // Each text needs at least its four-byte length, so a value of size 18, with 14 bytes after
    // the count, can hold no more than 3 texts.
    if ((ULONGLONG)count * 4 > left)
        ThrowDamaged();
    for (DWORD i = 0; i < count; ++i)
    {
        DWORD length = GetDword(ar);
        left -= 4;
        if (length > left)
            ThrowDamaged();
        left -= length;
        CheckAvailable(ar, length);
        std::vector<char> bytes((size_t)length + 1, 0);
        ReadExact(ar, bytes.data(), length);
        GrowByHalfBeforeAppend(texts);
        texts.Add(RecordValueCodec::Decode(bytes.data(), (UINT)strnlen(bytes.data(), length)));
    }
}

void TaggedRecordEncoding::ReadFlagArray(CArchive& ar, DWORD size, IndexedFlagArrayClass& flags)
{
    // Flags are addressed by absolute index, so the first index sizes the buffer too.
    const DWORD kMaxFirstIndex = 4096;
    if (size < 8)
        ThrowDamaged();
    DWORD first = GetDword(ar);
    DWORD count = GetDword(ar);
    // Computed in 64 bits, because a count of 0xFFFFFFFF plus 31 would wrap in 32 bits and come
    // out as no words at all.
    ULONGLONG words = ((ULONGLONG)count + 31) / 32;
    if (first > kMaxFirstIndex || 8 + words * 4 > size)
        ThrowDamaged();
    CheckAvailable(ar, words * 4);
    // The flags are gathered in a local object, so an exception on the way leaves the caller's
    // array as it was.
    IndexedFlagArrayClass read;
    if (!read.Reshape((int)count, (int)first))
        AfxThrowMemoryException();
    for (ULONGLONG w = 0; w < words; ++w)
    {
        DWORD word = GetDword(ar);
        for (DWORD bit = 0; bit < 32; ++bit)
        {
            ULONGLONG i = w * 32 + bit;
            if (i < count && (word & (0x80000000u >> bit)) != 0)
                read.Set((int)(first + i), TRUE);
        }
    }
    flags = read;
}

void TaggedRecordEncoding::ReadDate(CArchive& ar, DWORD size, DateInfoClass& date)
{
    // A value of size 8 has no leading word and starts with the year. In the other form a zero
    // word means an unset date and is the whole value.
    if (size != 8)
    {
        if (GetWord(ar) == 0)
        {
            RecordValueCodec::ClearDate(date);
            return;
        }
    }
    BYTE bytes[8];
    ReadExact(ar, bytes, 8);
    SYSTEMTIME utc;
    memset(&utc, 0, sizeof(utc));
    // The high byte comes first: 0x07 and 0xE8 give 7 * 256 + 232 = 2024.
    utc.wYear = (WORD)((bytes[0] << 8) | bytes[1]);
    utc.wMonth = bytes[2];
    utc.wDay = bytes[3];
    utc.wHour = bytes[4];
    utc.wMinute = bytes[5];
    utc.wSecond = bytes[6];
    BOOL allZero = TRUE;
    for (BYTE b : bytes)
        if (b != 0)
            allZero = FALSE;
    // Eight zero bytes also stand for an unset date, which is how the form without a leading word
    // can express one.
    if (allZero)
        RecordValueCodec::ClearDate(date);
    else
        RecordValueCodec::DateFromUtc(utc, date);
}

void TaggedRecordEncoding::ReadNested(CArchive& ar, DWORD /*size*/, CObject& record)
{
    // The record's own end field tells where it stops; its size field may be wrong.
    ReadFrame frame(ar);
    // The frame must be opened before this call to know where the record starts, and Finish must
    // follow it to take the padding byte, because the destructor does not.
    record.Serialize(ar);
    frame.Finish();
}

DWORD TaggedRecordEncoding::ReadArrayCount(CArchive& ar, DWORD size)
{
    if (size < 4)
        ThrowDamaged();
    DWORD count = GetDword(ar);
    // Every element takes bytes that must be there: in the value's size and in the file.
    const ULONGLONG needed = (ULONGLONG)count * kMinimumRecordSize;
    // A size of 36 leaves 32 bytes after the count, room for two records of 16, so a count of 3 is
    // refused before any element is created.
    if (needed > (ULONGLONG)size - 4)
        ThrowDamaged();
    CheckAvailable(ar, needed);
    return count;
}

TaggedRecordEncoding::ReadFrame::ReadFrame(CArchive& ar)
    : m_ar(ar), m_start(0), m_finished(FALSE)
{
    // Nested records are read by recursion, so this limit keeps damaged data from using up the
    // stack.
    if (t_readDepth >= kMaxNestingDepth)
        ThrowDamaged();
    ++t_readDepth;
    m_ar.Flush();
    m_start = m_ar.GetFile()->GetPosition();
}

TaggedRecordEncoding::ReadFrame::~ReadFrame()
{
    --t_readDepth;
}

void TaggedRecordEncoding::ReadFrame::Finish()
{
    if (m_finished)
        return;
    m_finished = TRUE;
    m_ar.Flush();
    ULONGLONG end = m_ar.GetFile()->GetPosition();
    // Mirrors the padding of EndSizedValue: a record read from 100 to 113 took 13 bytes, so one
    // more is consumed to reach the next field. A second call does nothing.
    if ((end - m_start) & 1)
        GetByte(m_ar);
}
