// CArchive: byte forms, round trips on disk and memory files, the flush rules, end of data.
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs the same tests against a real file and a growing memory block, which must behave alike.
enum FileKind { kDiskFile, kMemFile };

// Owns the file an archive works on, on disk or in memory.
class CFileUnderTest
{
public:
    explicit CFileUnderTest(FileKind kind) : m_kind(kind) {}

    CFile& OpenForWrite()
    {
        if (m_kind == kMemFile)
            return m_memFile;
        // shareDenyNone lets Contents open the same path a second time while this handle is still
        // open.
        m_diskFile.Open(m_temp.m_strPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone);
        return m_diskFile;
    }
    // Returns the file positioned at its start, ready for loading. It can be called repeatedly,
    // but an archive that stored to the file must be closed first, or its buffered bytes are
    // missing.
    CFile& Reopen()
    {
        if (m_kind == kMemFile) {
            m_memFile.SeekToBegin();
            return m_memFile;
        }
        m_diskFile.Close();
        m_diskFile.Open(m_temp.m_strPath, CFile::modeRead | CFile::shareDenyNone);
        return m_diskFile;
    }
    Bytes Contents()
    {
        if (m_kind == kMemFile)
            return MemFileBytes(m_memFile);
        // Written data must reach the disk before the file is read again through its path.
        m_diskFile.Flush();
        return ReadAllBytes(m_temp.m_strPath);
    }

private:
    FileKind m_kind;
    CTempFile m_temp;
    // Declared after m_temp, so it is destroyed, and thereby closed, first.
    CFile m_diskFile;
    CMemFile m_memFile;
};

class ArchiveOnFile : public ::testing::TestWithParam<FileKind> {};

CString Repeat(char ch, int n) { return CString(ch, n); }

}  // namespace

TEST_P(ArchiveOnFile, ValuesAndStringsRoundTrip)
{
    CFileUnderTest f(GetParam());
    // The lengths lie on both sides of each point where the length prefix changes form: 254 to 255
    // and 0xFFFD to 0xFFFE. The last one is also far longer than the archive's buffer.
    const int lengths[] = { 0, 1, 254, 255, 256, 0xFFFD, 0xFFFE, 70000 };
    {
        // The inner scope matters: the archive's destructor writes out the buffer, and this must
        // happen before the file is reopened.
        CArchive ar(&f.OpenForWrite(), CArchive::store);
        ar << (BYTE)0xAB << (WORD)0x1234 << (LONG)-5 << (DWORD)0xDEADBEEF << 42 << (LONGLONG)-1234567890123LL
           << 2.5;
        for (int n : lengths)
            ar << Repeat('x', n);
        ar << CString("tail");
    }
    CArchive ar(&f.Reopen(), CArchive::load);
    BYTE by; WORD w; LONG l; DWORD dw; int i; LONGLONG ll; double d;
    // The archive stores no type information, so values must be read in the order and with the
    // types they were written.
    ar >> by >> w >> l >> dw >> i >> ll >> d;
    EXPECT_EQ(by, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(l, -5);
    EXPECT_EQ(dw, 0xDEADBEEFu);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(ll, -1234567890123LL);
    EXPECT_EQ(d, 2.5);
    for (int n : lengths) {
        CString str;
        ar >> str;
        EXPECT_EQ(str.GetLength(), n);
        EXPECT_TRUE(str == Repeat('x', n)) << n;
    }
    CString strTail;
    ar >> strTail;
    // A short string after the 70000 characters shows that reading stopped at exactly the right
    // byte.
    EXPECT_STREQ(strTail, "tail");
}

TEST_P(ArchiveOnFile, LargeBlocksMixWithSmallValues)
{
    // Blocks larger than the buffer go partly straight to the file; order must not change.
    CFileUnderTest f(GetParam());
    Bytes block(10000);
    for (size_t i = 0; i < block.size(); i++)
        block[i] = (BYTE)(i * 7 + 3);
    {
        CArchive ar(&f.OpenForWrite(), CArchive::store, 4096);
        // The small values 1, 2 and 3 surround the blocks, so a lost, doubled or reordered byte
        // shows up in the size or in a marker.
        ar << (DWORD)1;
        ar.Write(block.data(), (UINT)block.size());
        ar << (WORD)2;
        // This block is exactly as long as the buffer.
        ar.Write(block.data(), 4096);
        ar << (BYTE)3;
    }
    EXPECT_EQ(f.Contents().size(), 4u + 10000u + 2u + 4096u + 1u);
    CArchive ar(&f.Reopen(), CArchive::load, 4096);
    DWORD dw; WORD w; BYTE by;
    Bytes in1(10000), in2(4096);
    ar >> dw;
    EXPECT_EQ(ar.Read(in1.data(), 10000), 10000u);
    ar >> w;
    EXPECT_EQ(ar.Read(in2.data(), 4096), 4096u);
    ar >> by;
    EXPECT_EQ(dw, 1u);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(by, 3);
    EXPECT_EQ(in1, block);
    EXPECT_TRUE(std::equal(in2.begin(), in2.end(), block.begin()));
}

TEST_P(ArchiveOnFile, StoringFlushLetsSizesBePatchedInTheFile)
{
    // The pattern of nested records: note the position, write a placeholder, write the content,
    // then put the size straight into the file and carry on through the archive.
    CFileUnderTest f(GetParam());
    CFile& file = f.OpenForWrite();
    {
        CArchive ar(&file, CArchive::store);
        ar.Write("TAG1", 4);
        // The file's position says nothing about bytes still in the buffer, so it is only read
        // after a flush.
        ar.Flush();
        ULONGLONG nP = file.GetPosition();
        EXPECT_EQ(nP, 4u);
        ar << (DWORD)0;
        ar.Write("abcde", 5);
        ar.Flush();
        ULONGLONG nE = file.GetPosition();
        EXPECT_EQ(nE, 13u);
        ar << (BYTE)0;   // padding stays in the buffer until the next flush
        // The size counts what follows the placeholder: 13 - 4 - 4 = 5 content bytes, plus 1 for
        // the padding byte that is not in the file yet.
        DWORD nSize = (DWORD)(nE - nP - 4 + 1);
        file.Seek((LONGLONG)nP, CFile::begin);
        file.Write(&nSize, 4);
        // Going back to 13 is essential: the buffered padding byte is written wherever the file
        // stands at the next flush. It lands at 13 and "END" follows at 14.
        file.Seek((LONGLONG)nE, CFile::begin);
        ar.Write("END", 3);
        ar.Close();
    }
    EXPECT_EQ(f.Contents(), B({ 'T', 'A', 'G', '1', 6, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 'E', 'N', 'D' }));
}

TEST_P(ArchiveOnFile, LoadingFlushMovesTheFileToTheReadPosition)
{
    CFileUnderTest f(GetParam());
    {
        CFile& file = f.OpenForWrite();
        Bytes data(6000);
        // Each byte holds the low 8 bits of its own offset, so a value read back tells where it
        // came from.
        for (size_t i = 0; i < data.size(); i++)
            data[i] = (BYTE)i;
        file.Write(data.data(), (UINT)data.size());
    }
    CFile& file = f.Reopen();
    CArchive ar(&file, CArchive::load, 4096);
    WORD w;
    ar >> w;
    EXPECT_EQ(file.GetPosition(), 4096u);   // read ahead into the buffer
    // The file moves back over the 4094 bytes that were read ahead but not used: 4096 - 4094 = 2.
    ar.Flush();
    EXPECT_EQ(file.GetPosition(), 2u);      // given back
    EXPECT_TRUE(ar.IsBufferEmpty());

    // Stepping over a value: flush, then move the file.
    file.Seek(298, CFile::current);
    BYTE by;
    ar >> by;
    // The seek starts from the true read position, 2 + 298 = 300, and the byte stored there is 300
    // & 0xFF = 44.
    EXPECT_EQ(by, (BYTE)300);
    ar.Flush();
    EXPECT_EQ(file.GetPosition(), 301u);

    // A flush with nothing buffered changes nothing.
    ar.Flush();
    EXPECT_EQ(file.GetPosition(), 301u);

    // Reading on after a jump near the end.
    file.Seek(5998, CFile::begin);
    ar >> w;
    // Only two bytes are left, far fewer than the buffer holds. 5998 ends in 0x6E and 5999 in
    // 0x6F; low byte first, this gives 0x6F6E.
    EXPECT_EQ(w, (WORD)(((5999 & 0xFF) << 8) | (5998 & 0xFF)));
}

TEST_P(ArchiveOnFile, ReadingPastTheEndThrowsEndOfFile)
{
    CFileUnderTest f(GetParam());
    f.OpenForWrite().Write("\x05\x02\x03", 3);

    // With three bytes in the file, a DWORD lacks one, the second WORD finds only one, and the
    // string's prefix 0x05 promises five characters where two follow.
    struct Case {
        const char* name;
        void (*read)(CArchive& ar);
    } cases[] = {
        { "DWORD", [](CArchive& ar) { DWORD dw; ar >> dw; } },
        { "WORD then WORD", [](CArchive& ar) { WORD w; ar >> w; ar >> w; } },
        { "string longer than data", [](CArchive& ar) { CString s; ar >> s; } },
    };
    for (const Case& c : cases) {
        CArchive ar(&f.Reopen(), CArchive::load);
        // Stays -1 if nothing is thrown, which matches no cause and fails the check.
        int nCause = -1;
        try {
            c.read(ar);
        } catch (CArchiveException* e) {
            nCause = e->m_cause;
            // MFC exceptions are thrown as pointers, and the handler must delete them; the cause
            // is copied out before that.
            e->Delete();
        }
        EXPECT_EQ(nCause, CArchiveException::endOfFile) << c.name;
    }

    // Raw reads report the bytes they got.
    CArchive ar(&f.Reopen(), CArchive::load);
    BYTE buffer[8];
    // Unlike the >> operators, Read returns a short count at the end of the data instead of
    // throwing.
    EXPECT_EQ(ar.Read(buffer, 8), 3u);
    EXPECT_EQ(ar.Read(buffer, 8), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, ArchiveOnFile, ::testing::Values(kDiskFile, kMemFile),
                         [](const ::testing::TestParamInfo<FileKind>& info) {
                             // Becomes the suffix of the test name, so a failure tells which kind
                             // of file was used.
                             return info.param == kDiskFile ? "Disk" : "Memory";
                         });

// Up to 254 the length is one byte. From 255 it is 0xFF and a 16-bit value, low byte first: 0x1234
// gives FF 34 12. From 0xFFFE that value is 0xFFFF and 32 bits follow. 0xFFFE itself cannot use
// the 16-bit form, because FF FE FF marks a wide string.
TEST(Archive, StringLengthPrefixes)
{
    struct Case { int nLength; Bytes prefix; } cases[] = {
        { 0, B({ 0x00 }) },
        { 3, B({ 0x03 }) },
        { 254, B({ 0xFE }) },
        { 255, B({ 0xFF, 0xFF, 0x00 }) },
        { 0x1234, B({ 0xFF, 0x34, 0x12 }) },
        { 0xFFFD, B({ 0xFF, 0xFD, 0xFF }) },
        { 0xFFFE, B({ 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00 }) },
        { 0x10000, B({ 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00 }) },
    };
    for (const Case& c : cases) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ar << CString('q', c.nLength);
        }
        Bytes bytes = MemFileBytes(file);
        // ASSERT ends the test on a wrong size, so the comparison below cannot run past the end of
        // the bytes.
        ASSERT_EQ(bytes.size(), c.prefix.size() + (size_t)c.nLength) << c.nLength;
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.nLength;
    }
}

TEST(Archive, DamagedStringLengthFailsWithoutHugeAllocation)
{
    CMemFile file;
    // The prefix claims 0x7FFFFFF0 characters, but only two follow. The read must end as end of
    // file, not as a failed attempt to allocate about 2 GB.
    const BYTE data[] = { 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a', 'b' };
    file.Write(data, sizeof(data));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CString str;
    int nCause = -1;
    try {
        ar >> str;
    } catch (CArchiveException* e) {
        nCause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(nCause, CArchiveException::endOfFile);
}

TEST(Archive, WideStringMarkerIsRead)
{
    CMemFile file;
    // After the marker FF FE FF comes the usual length, counted in characters, not bytes: 2 stands
    // for the four bytes of "hi" in UTF-16. The result is converted to a narrow string.
    const BYTE data[] = { 0xFF, 0xFE, 0xFF, 0x02, 'h', 0, 'i', 0 };
    file.Write(data, sizeof(data));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CString str;
    ar >> str;
    EXPECT_STREQ(str, "hi");
}

TEST(Archive, CountsAndDirection)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteCount(3);
        ar.WriteCount(0xFFFE);
        ar.WriteCount(0x12345);
        EXPECT_TRUE(ar.IsStoring());
        EXPECT_FALSE(ar.IsLoading());
        EXPECT_EQ(ar.GetFile(), &file);
    }
    // Counts have their own form: 16 bits, or 0xFFFF followed by 32 bits. So 0xFFFE still fits the
    // short form here, unlike in a string's prefix, and 0x12345 takes six bytes.
    EXPECT_EQ(MemFileBytes(file), B({ 3, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00 }));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.ReadCount(), 3u);
    EXPECT_EQ(ar.ReadCount(), 0xFFFEu);
    EXPECT_EQ(ar.ReadCount(), 0x12345u);

    int nCause = -1;
    try {
        // The archive is loading, so storing into it must throw.
        ar << (BYTE)1;
    } catch (CArchiveException* e) {
        nCause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(nCause, CArchiveException::readOnly);
}

// On a normal exit from the scope the destructor writes the buffer. When an exception destroys the
// archive, the four buffered bytes must be dropped, so that no half-finished record reaches the
// file.
TEST(Archive, UnwindingDoesNotWriteTheBuffer)
{
    // Declared outside the try block, so it outlives the archive and its length can be checked.
    CMemFile file;
    try {
        CArchive ar(&file, CArchive::store);
        ar << (DWORD)7;
        AfxThrowUserException();
    } catch (CUserException* e) {
        e->Delete();
    }
    EXPECT_EQ(file.GetLength(), 0u);
}
