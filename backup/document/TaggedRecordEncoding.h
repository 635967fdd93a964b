#pragma once

#include <afx.h>
#include <memory>

class IndexedFlagArrayClass;
class DateInfoClass;
template <class T> class TemporaryMemoryArrayClass;

// Byte order of the record files: big-endian on disk, little-endian host. The same
// operation converts in both directions.
inline BYTE SwapBytes8(BYTE v) { return v; }
inline WORD SwapBytes16(WORD v) { return (WORD)((v >> 8) | (v << 8)); }
inline DWORD SwapBytes32(DWORD v)
{
    return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}
inline ULONGLONG SwapBytes64(ULONGLONG v)
{
    return ((ULONGLONG)SwapBytes32((DWORD)v) << 32) | SwapBytes32((DWORD)(v >> 32));
}
inline WORD ToBigEndian16(WORD v, BOOL swap) { return swap ? SwapBytes16(v) : v; }
inline DWORD ToBigEndian32(DWORD v, BOOL swap) { return swap ? SwapBytes32(v) : v; }
inline ULONGLONG ToBigEndian64(ULONGLONG v, BOOL swap) { return swap ? SwapBytes64(v) : v; }

// A four-letter tag as the 32-bit number its bytes give when read big-endian.
constexpr DWORD RecordTag(const char (&text)[5])
{
    return ((DWORD)(BYTE)text[0] << 24) | ((DWORD)(BYTE)text[1] << 16)
         | ((DWORD)(BYTE)text[2] << 8) | (DWORD)(BYTE)text[3];
}

// The tagged record encoding shared by every persistent record: each field is a tag,
// a 32-bit big-endian size and the value. Writers append fields to a storing archive;
// readers take a field header and then read or skip its value. Nested values whose
// size is only known afterwards are framed by BeginSizedValue / EndSizedValue, which
// flush the archive and patch the size straight into the file, so the archive must sit
// on a file that can be repositioned (a disk or memory file).
//
// Damaged input: every read that runs past the data, and every length or count that
// cannot fit in the bytes of its value or of the file, raises the framework's archive
// exception (end of file) before anything is allocated for it.
class TaggedRecordEncoding
{
public:
    struct FieldHeader
    {
        DWORD tag;
        DWORD size;
    };

    // Deepest nesting of sized values a reader follows; deeper input counts as damaged.
    static const int kMaxNestingDepth = 400;

    // Writing.
    static void WriteFieldHeader(CArchive& ar, DWORD tag, DWORD size);
    static void WriteMarker(CArchive& ar, DWORD tag);   // start or end field, size 0
    static void WriteInt8(CArchive& ar, DWORD tag, BYTE value);
    static void WriteInt16(CArchive& ar, DWORD tag, WORD value);
    static void WriteInt32(CArchive& ar, DWORD tag, DWORD value);
    static void WriteInt64(CArchive& ar, DWORD tag, ULONGLONG value);
    static void WriteBool(CArchive& ar, DWORD tag, BOOL value);
    static void WriteText(CArchive& ar, DWORD tag, const CString& text);
    static void WriteText(CArchive& ar, DWORD tag, const char* text);
    static void WriteBytes(CArchive& ar, DWORD tag, const void* data, DWORD length);
    static void WriteTextArray(CArchive& ar, DWORD tag, const CStringArray& texts);
    static void WriteFlagArray(CArchive& ar, DWORD tag, const IndexedFlagArrayClass& flags);
    static void WriteDate(CArchive& ar, DWORD tag, const DateInfoClass& date);
    // Tag, size placeholder; returns the position of the placeholder.
    static ULONGLONG BeginSizedValue(CArchive& ar, DWORD tag);
    // Pads the value to even length and patches its size at the placeholder.
    static void EndSizedValue(CArchive& ar, ULONGLONG sizePosition);
    static void WriteNested(CArchive& ar, DWORD tag, CObject& record);
    // Record array of the elements of a pointer array (each a record).
    static void WriteRecordArray(CArchive& ar, DWORD tag, const CObArray& records);
    template <class T>
    static void WriteRecordArray(CArchive& ar, DWORD tag, const TemporaryMemoryArrayClass<T>& records)
    {
        ULONGLONG position = BeginSizedValue(ar, tag);
        PutDword(ar, (DWORD)records.GetCount());
        for (int i = 0; i < records.GetCount(); ++i)
            records.GetAt(i)->Serialize(ar);
        EndSizedValue(ar, position);
    }

    // Raw big-endian values inside a value.
    static void PutWord(CArchive& ar, WORD value);
    static void PutDword(CArchive& ar, DWORD value);
    static void PutQword(CArchive& ar, ULONGLONG value);
    static BYTE GetByte(CArchive& ar);
    static WORD GetWord(CArchive& ar);
    static DWORD GetDword(CArchive& ar);
    static ULONGLONG GetQword(CArchive& ar);
    // Exactly count bytes or the end-of-file exception.
    static void ReadExact(CArchive& ar, void* buffer, UINT count);

    // Reading.
    static FieldHeader ReadFieldHeader(CArchive& ar);
    static void SkipValue(CArchive& ar, DWORD size);
    // Integer of size 1, 2, 4 or 8: returns TRUE and the value; any other size is skipped.
    static BOOL ReadInteger(CArchive& ar, DWORD size, ULONGLONG& value);
    // Into a member, which keeps its value when the size is not an integer's; TRUE when read.
    template <class T> static BOOL ReadInteger(CArchive& ar, DWORD size, T& member)
    {
        ULONGLONG value;
        if (!ReadInteger(ar, size, value))
            return FALSE;
        member = (T)value;
        return TRUE;
    }
    static BOOL ReadBool(CArchive& ar);
    static CString ReadText(CArchive& ar, DWORD size);
    // Byte block: the length is checked against the value's size before allocation.
    // Reads into a caller's buffer through the sizing function; returns the length.
    template <class Buffer> static void ReadBytes(CArchive& ar, DWORD size, Buffer& buffer)
    {
        DWORD length = ReadBlockLength(ar, size);
        if (length == 0)
        {
            buffer.Resize(0);
        }
        else
        {
            if (buffer.Resize(length) == NULL)
                AfxThrowMemoryException();
            ReadExact(ar, buffer.m_buffer, length);
        }
        if (length & 1)
            GetByte(ar);
    }
    static void ReadTextArray(CArchive& ar, DWORD size, CStringArray& texts);
    static void ReadFlagArray(CArchive& ar, DWORD size, IndexedFlagArrayClass& flags);
    static void ReadDate(CArchive& ar, DWORD size, DateInfoClass& date);
    // Nested record read in place; the size field is not used.
    static void ReadNested(CArchive& ar, DWORD size, CObject& record);
    // Into the record when the field has the tag and there is a record; TRUE when read.
    static BOOL ReadNestedIf(CArchive& ar, const FieldHeader& field, DWORD tag, CObject* record)
    {
        if (field.tag != tag || record == NULL)
            return FALSE;
        ReadNested(ar, field.size, *record);
        return TRUE;
    }
    // The fields up to the end tag, start tags passed over: read(field) reads a field's value
    // and answers TRUE, or answers FALSE and the value is skipped.
    template <class Reader> static void ReadFieldsUntil(CArchive& ar, DWORD startTag, DWORD endTag, Reader read)
    {
        for (;;)
        {
            FieldHeader field = ReadFieldHeader(ar);
            if (field.tag == endTag)
                return;
            if (field.tag != startTag && !read(field))
                SkipValue(ar, field.size);
        }
    }
    // Count of a record array, checked against the value's size and the bytes left in the
    // file (every element record takes at least its start and end fields).
    static DWORD ReadArrayCount(CArchive& ar, DWORD size);
    // Record array appended to an owning array: each element is created with its defaults and
    // reads its own record.
    template <class T>
    static void ReadRecordArray(CArchive& ar, DWORD size, TemporaryMemoryArrayClass<T>& records)
    {
        ReadFrame frame(ar);
        DWORD count = ReadArrayCount(ar, size);
        for (DWORD i = 0; i < count; ++i)
        {
            std::unique_ptr<T> record(new T);
            record->Serialize(ar);
            if (records.Add(record.get(), TRUE) < 0)
                AfxThrowMemoryException();
            record.release();
        }
        frame.Finish();
    }

    // Frame of a nested value being read: notes the reading position on entry, and at
    // the end steps over the padding byte when the value was odd in length.
    class ReadFrame
    {
    public:
        ReadFrame(CArchive& ar);
        ~ReadFrame();
        void Finish();
    private:
        CArchive& m_ar;
        ULONGLONG m_start;
        BOOL m_finished;
    };

    // Whole bytes left between the archive's reading position and the end of its file.
    static ULONGLONG BytesLeft(CArchive& ar);
    static void ThrowDamaged();

private:
    static DWORD ReadBlockLength(CArchive& ar, DWORD size);
    static void CheckAvailable(CArchive& ar, ULONGLONG count);
};
