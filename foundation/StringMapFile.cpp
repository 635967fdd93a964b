/*
 * Reads a string map file or a whole text file in UTF-8 or UTF-16 and reports the outcome as a
 * status code. OpenAndSniff opens the file, guesses the encoding from its first bytes and rewinds.
 * LoadStringMapFile then streams units through CommentFilter into the parser, which was given the
 * map to fill, while ReadTextFile collects the units in one buffer and converts them to ANSI. Both
 * use Utf8CharReader for UTF-8, and both turn exceptions into codes at their own boundary.
 */
#include "StringMapFile.h"
#include "FileEx.h"
#include "ReadStringMapFileParams.h"
#include "ReadUsingBufferClass.h"
#include "StatusError.h"
#include "TextEncoding.h"

namespace
{
const unsigned int kReaderBufferSize = 16384;
const unsigned int kSniffSize = 4096;
const unsigned short kSlash = 47;
const unsigned short kAsterisk = 42;
const unsigned short kBackslashUnit = 92;

// Removes // and /* */ comments before the parser sees the units; a backslash
// followed by a slash passes a slash that starts no comment.
class CommentFilter
{
public:
    explicit CommentFilter(ReadStringMapFileParams& parser)
        : m_parser(parser), m_lineComment(FALSE), m_blockComment(FALSE), m_armed(FALSE), m_backslash(FALSE),
          m_slash(FALSE)
    {
    }

    void Put(unsigned short unit)
    {
        if (m_lineComment) {
            if (unit != 13 && unit != 10)
                return;
            // The line end that closes the comment is not swallowed: it runs on through the checks
            // below and reaches the parser, so the line before the comment still ends.
            m_lineComment = FALSE;
        } else if (m_blockComment) {
            if (m_armed) {
                m_armed = FALSE;
                if (unit == kSlash)
                    m_blockComment = FALSE;
            } else if (unit == kAsterisk) {
                m_armed = TRUE;
            }
            return;
        }
        if (m_backslash) {
            m_backslash = FALSE;
            if (unit == kSlash) {
                m_parser.PutChar(kSlash);
                return;
            }
            // The backslash guarded no slash, so it is passed on and the current unit is handled
            // below. Other escapes, such as a backslash followed by n, thus reach the parser
            // whole.
            m_parser.PutChar(kBackslashUnit);
        } else if (unit == kBackslashUnit) {
            m_backslash = TRUE;
            return;
        }
        if (m_slash) {
            m_slash = FALSE;
            if (unit == kSlash) {
                m_lineComment = TRUE;
                return;
            }
            if (unit == kAsterisk) {
                m_blockComment = TRUE;
                m_armed = FALSE;
                return;
            }
            m_parser.PutChar(kSlash);
            if (unit == kBackslashUnit) {
                m_backslash = TRUE;
                return;
            }
            m_parser.PutChar(unit);
            return;
        }
        if (unit == kSlash) {
            m_slash = TRUE;
            return;
        }
        m_parser.PutChar(unit);
    }

private:
    ReadStringMapFileParams& m_parser;
    BOOL m_lineComment;
    BOOL m_blockComment;
    BOOL m_armed;
    // A backslash not yet passed on, because a slash after it would replace it.
    BOOL m_backslash;
    // A slash not yet passed on, because the next unit may turn it into the start of a comment.
    BOOL m_slash;
};

// Units of one decoded UTF-8 character: a damaged sequence or a code point without a
// UTF-16 form becomes U+FFFD; a character above U+FFFF becomes its surrogate pair.
int CodePointToUnits(unsigned long codePoint, unsigned short units[2])
{
    int written = 0;
    // The 4 is the size of the two units in bytes, and the written count is in bytes too, hence
    // the division by 2 on return.
    if (!EncodeUtf16Char(codePoint, units, 4, written, FALSE))
        EncodeUtf16Char(kReplacementCharacter, units, 4, written, FALSE);
    return written / 2;
}

// Keeps the file and its reader together for the length of one load, and owns the reader. The
// destructor body runs before the members are destroyed, so the reader goes while the file it
// points to still exists.
struct OpenedReader
{
    CFileEx file;
    ReadUsingBufferClass* reader;
    unsigned __int64 length;
    BOOL utf8;
    OpenedReader() : reader(NULL), length(0), utf8(FALSE) {}
    ~OpenedReader() { delete reader; }
};

// Opens the file, sniffs the encoding and leaves the reader at the start.
int OpenAndSniff(const char* path, OpenedReader& opened)
{
    if (path == NULL || *path == '\0')
        return StatusError::FileError;
    if (!opened.file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return StatusError::FileError;
    opened.length = opened.file.GetLength64();
    // Sizes are handled as 32-bit numbers from here on, for instance when ReadTextFile casts the
    // length, so files of 4 GB or more are refused.
    if (opened.length >= 0x100000000ULL)
        return StatusError::FileError;
    opened.reader = new ReadUsingBufferClass(&opened.file, kReaderBufferSize);
    unsigned int sniff = opened.length < kSniffSize ? (unsigned int)opened.length : kSniffSize;
    unsigned char head[kSniffSize];
    unsigned int got = sniff;
    int code = opened.reader->Read(head, got);
    opened.utf8 = FALSE;
    // If the sample cannot be read in full, utf8 stays FALSE and the callers treat the file as
    // UTF-16.
    if (sniff > 0 && (code == 0) && got == sniff)
        opened.utf8 = IsUtf8Text(head, (int)sniff);
    // The sample has been consumed by now; without the rewind the callers would lose the first
    // part of the file, including any byte-order mark.
    opened.reader->SetReadPosition(0);
    if (opened.length == 0)
        opened.utf8 = FALSE;
    return 0;
}

// Reads UTF-8 characters as UTF-16 units. A byte that cannot lead a sequence, or a
// lead whose sequence is cut by a byte that is no continuation byte, becomes U+FFFD;
// the cutting byte is read again as the start of the next character.
class Utf8CharReader
{
public:
    explicit Utf8CharReader(ReadUsingBufferClass& reader) : m_reader(reader), m_pending(FALSE), m_pendingByte(0) {}

    // 0, 1001 at the end, or the reader's error.
    int Read(unsigned short units[2], int& unitCount)
    {
        unitCount = 0;
        // Must hold the longest sequence length that GetUtf8SequenceLength can return, since the
        // loop below fills it up to that length.
        unsigned char bytes[6];
        int code = ReadByte(bytes[0]);
        if (code != 0)
            return code;
        int length = GetUtf8SequenceLength(bytes[0]);
        if (length == 0) {
            unitCount = CodePointToUnits(kReplacementCharacter, units);
            return 0;
        }
        for (int i = 1; i < length; i++) {
            code = ReadByte(bytes[i]);
            if (code != 0)
                return code;
            // Continuation bytes have the form 10xxxxxx. For C3 41 the second byte fails this
            // test, so the call yields U+FFFD and the next call starts with the kept 41, the
            // letter A.
            if ((bytes[i] & 0xC0) != 0x80) {
                m_pending = TRUE;
                m_pendingByte = bytes[i];
                unitCount = CodePointToUnits(kReplacementCharacter, units);
                return 0;
            }
        }
        int used = 0;
        unsigned long codePoint = DecodeUtf8Char(bytes, length, used);
        // A decoder that used no bytes has refused the sequence, even though each byte had the
        // right form.
        unitCount = CodePointToUnits(used == 0 ? kReplacementCharacter : codePoint, units);
        return 0;
    }

private:
    int ReadByte(unsigned char& byte)
    {
        if (m_pending) {
            m_pending = FALSE;
            byte = m_pendingByte;
            return 0;
        }
        unsigned int count = 1;
        int code = m_reader.Read(&byte, count);
        // The reader can report success with fewer bytes than asked for; a missing byte is turned
        // into the end code so that the calling loops stop.
        if (code == 0 && count != 1)
            return StatusError::EndOfData;
        return code;
    }

    ReadUsingBufferClass& m_reader;
    BOOL m_pending;
    unsigned char m_pendingByte;
};
}

// A guess from a sample, made in order of certainty: a UTF-8 mark decides for UTF-8, a possible
// UTF-16 mark against it, and then the bytes themselves are looked at. Fewer than two bytes are
// never taken for UTF-8.
BOOL IsUtf8Text(const unsigned char* bytes, int count)
{
    if (bytes == NULL || count < 2)
        return FALSE;
    if (count >= 3 && bytes[0] == 0xEF && ((bytes[1] == 0xBB && bytes[2] == 0xBF) || (bytes[1] == 0xBF && bytes[2] == 0xBE)))
        return TRUE;
    if (bytes[0] == 0xFF || bytes[0] == 0xFE || bytes[1] == 0xFF || bytes[1] == 0xFE)
        return FALSE;
    for (int i = 0; i < count; i++) {
        // UTF-16 text with Latin letters has a zero in every such unit, while UTF-8 text has no
        // use for zero bytes.
        if (bytes[i] == 0)
            return FALSE;
    }
    for (int i = 0; i < count;) {
        int length = GetUtf8SequenceLength(bytes[i]);
        if (length == 0)
            return FALSE;
        // Steps from lead byte to lead byte without looking at the bytes between. A sequence that
        // runs past the end of the sample is accepted, because the sample may cut a character in
        // two.
        i += length;
    }
    return TRUE;
}

// Adds the entries of the file to the map, which need not be empty. Returns 0 once the end of the
// file is reached.
int LoadStringMapFile(const char* path, CMapStringToString& map)
{
    try {
        OpenedReader opened;
        int code = OpenAndSniff(path, opened);
        if (code != 0)
            return code;
        // A line of the map takes some tens of bytes: the table gets about one bucket per
        // key, so that lookups stay short however long the file is.
        if (map.IsEmpty()) {
            const unsigned __int64 buckets = opened.length / 32;
            // The table can be sized just while the map is empty. A file of 64000 bytes gives
            // 2000, made odd as 2001; the limits are 17 and 1048573. FALSE delays the allocation
            // until the first insertion.
            map.InitHashTable(buckets < 17 ? 17u : buckets > 1048573 ? 1048573u : (UINT)buckets | 1u, FALSE);
        }
        ReadStringMapFileParams parser(&map);
        if (parser.m_key.m_buffer == NULL || parser.m_value.m_buffer == NULL)
            return StatusError::NoMemory;
        CommentFilter filter(parser);
        Utf8CharReader utf8Reader(*opened.reader);
        BOOL first = TRUE;
        BOOL swap = TRUE;
        for (;;) {
            unsigned short units[2];
            int unitCount = 0;
            if (opened.utf8) {
                code = utf8Reader.Read(units, unitCount);
                if (code != 0)
                    break;
                // A mark counts just as the first character; later in the file the same unit is
                // passed on as text.
                if (first && unitCount == 1 && (units[0] == 0xFEFF || units[0] == 0xFFFE)) {
                    first = FALSE;
                    continue;
                }
            } else {
                unsigned char bytes[2];
                unsigned int count = 2;
                code = opened.reader->Read(bytes, count);
                if (code != 0)
                    break;
                if (first) {
                    first = FALSE;
                    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
                        swap = FALSE;
                        continue;
                    }
                    if (bytes[0] == 0xFE && bytes[1] == 0xFF)
                        continue;
                }
                // Units are assembled big-endian unless the mark said little-endian.
                units[0] = swap ? (unsigned short)((bytes[0] << 8) | bytes[1])
                                : (unsigned short)((bytes[1] << 8) | bytes[0]);
                unitCount = 1;
            }
            first = FALSE;
            for (int i = 0; i < unitCount; i++)
                filter.Put(units[i]);
        }
        // Running out of data is the normal way out of the loop, so that code becomes 0, while a
        // real read error goes to the caller.
        return code == StatusError::EndOfData ? 0 : code;
    } catch (StatusError::Error error) {
        return error;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return StatusError::FileError;
}

// The text is assigned in the last step alone, so the caller's string keeps its old value after
// any failure. A file of fewer than two bytes gives FileError.
int ReadTextFile(const char* path, CString& text)
{
    try {
        OpenedReader opened;
        int code = OpenAndSniff(path, opened);
        if (code != 0)
            return code;
        TemporaryMemoryClass<unsigned short*> buffer;
        if (opened.utf8) {
            int count = 0;
            BOOL first = TRUE;
            Utf8CharReader utf8Reader(*opened.reader);
            for (;;) {
                unsigned short units[2];
                int unitCount = 0;
                code = utf8Reader.Read(units, unitCount);
                if (code != 0)
                    break;
                if (first) {
                    first = FALSE;
                    if (unitCount == 1 && (units[0] == 0xFEFF || units[0] == 0xFFFE))
                        continue;
                }
                for (int i = 0; i < unitCount; i++) {
                    // Makes room for this unit and a terminator, counted in bytes. The first 1024
                    // bytes suffice until count is 511, when (511 + 2) * 2 = 1026 makes the buffer
                    // grow to 2048.
                    if ((unsigned int)(count + 2) * 2 > buffer.m_size) {
                        TemporaryMemoryClass<unsigned short*> larger;
                        unsigned int grown = buffer.m_size < 1024 ? 1024 : buffer.m_size * 2;
                        if (larger.Resize(grown) == NULL)
                            return StatusError::FileError;
                        if (count > 0)
                            memcpy(larger.m_buffer, buffer.m_buffer, count * 2);
                        buffer = larger;
                        if (buffer.m_buffer == NULL)
                            return StatusError::FileError;
                    }
                    buffer.m_buffer[count++] = units[i];
                }
            }
            if (buffer.Resize((count + 1) * 2) == NULL)
                return StatusError::NoMemory;
            buffer.m_buffer[count] = 0;
        } else {
            unsigned char mark[2];
            unsigned int count = 2;
            if (opened.reader->Read(mark, count) != 0 || count < 2)
                return StatusError::FileError;
            BOOL swap = TRUE;
            unsigned int skip = 2;
            if (mark[0] == 0xFF && mark[1] == 0xFE)
                swap = FALSE;
            else if (!(mark[0] == 0xFE && mark[1] == 0xFF))
                skip = 0;
            // Without a mark the two bytes just read are text, so reading starts again at the
            // beginning.
            if (skip == 0)
                opened.reader->SetReadPosition(0);
            unsigned int size = (unsigned int)opened.length - skip;
            if (buffer.Resize(size + 2) == NULL)
                return StatusError::NoMemory;
            unsigned int got = size;
            if (size > 0 && (opened.reader->Read(buffer.m_buffer, got) != 0 || got < size))
                return StatusError::FileError;
            // With an odd size the division drops the last byte, and the terminator overwrites it:
            // 5 bytes give 2 units, and the zero goes into bytes 4 and 5.
            unsigned int units = size / 2;
            buffer.m_buffer[units] = 0;
            // The block was read straight into memory, where Windows keeps units little-endian, so
            // big-endian text needs its bytes exchanged.
            if (swap) {
                for (unsigned int i = 0; i < units; i++)
                    buffer.m_buffer[i] = SwapUnit(buffer.m_buffer[i]);
            }
        }
        TemporaryMemoryClass<char*> ansi = UnicodeToAnsi(buffer.m_buffer);
        if (ansi.m_buffer == NULL)
            return StatusError::NoMemory;
        text = ansi.m_buffer;
        return 0;
    } catch (StatusError::Error error) {
        return error;
    } catch (CException* e) {
        // MFC exceptions are caught by pointer and must be released with Delete; the function then
        // falls through to FileError.
        e->Delete();
    } catch (...) {
    }
    return StatusError::FileError;
}
