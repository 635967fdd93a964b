/*
 * Fixes the byte layout of tagged records and the reader's tolerance for unusual or damaged input.
 * A field is a four-byte tag, a four-byte size with the high byte first, and a value; a record is
 * a run of fields between a start and an end marker. Written captures what a storing archive
 * produces, while Reading and LoadRecord feed bytes to the loading side. Expected bytes are
 * spelled out in hex, so a change of layout fails even if writer and reader still agree. Tests
 * that switch the time zone hold a ZoneGuard to put the system zone back.
 */
#include <gtest/gtest.h>

#include "BackupInfoClass.h"
#include "CatalogHeaderClass.h"
#include "DestinationClass.h"
#include "DocumentTestSupport.h"
#include "FileInfoClass.h"
#include "IndexedFlagArrayClass.h"
#include "DirectoryInfoClass.h"
#include "ObjectInfoClass.h"
#include "TaggedRecordEncoding.h"

using E = TaggedRecordEncoding;

namespace
{
// Writes with a lambda on a storing archive and returns the bytes.
template <class F> Bytes Written(F write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        // The archive buffers its output, so it must be closed before the file length is taken
        // below; otherwise bytes would be missing.
        ar.Close();
    }
    Bytes bytes((size_t)file.GetLength());
    file.SeekToBegin();
    // Nothing can be read from an empty file, and an empty vector may have no buffer to pass.
    if (!bytes.empty())
        file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

// Reads with a lambda from the bytes on a loading archive.
template <class F> void Reading(const Bytes& bytes, F read)
{
    CMemFile file;
    if (!bytes.empty())
        file.Write(bytes.data(), (UINT)bytes.size());
    // Writing left the position at the end, where the archive would find no data.
    file.SeekToBegin();
    // Declared after the file, so it is destroyed first, while the file it refers to still exists.
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// TRUE when reading the record from the bytes raises an archive exception.
BOOL ReadFails(const Bytes& bytes, CObject& record)
{
    try
    {
        LoadRecord(bytes, record);
    }
    catch (CArchiveException* e)
    {
        // MFC throws these exceptions by pointer, and Delete releases them correctly however they
        // were allocated.
        e->Delete();
        return TRUE;
    }
    catch (CException* e)
    {
        // Other MFC exceptions also count as a failed read. This handler has to follow the
        // narrower one, since handlers are tried in order.
        e->Delete();
        return TRUE;
    }
    return FALSE;
}

// The middle part is inserted unchanged, which lets tests place unknown, odd-sized or repeated
// fields wherever they like.
Bytes DestinationRecord(const Bytes& middle)
{
    return Tag("DSST", 0) + middle + Tag("DSEN", 0);
}

struct ZoneGuard
{
    // Running in a destructor, the reset also happens when a fatal assertion leaves the test
    // early.
    ~ZoneGuard() { UseSystemZone(); }
};
}

TEST(TaggedRecordEncoding, CatalogHeaderIsTheWorkedExample)
{
    CatalogHeaderClass header;
    // Three fields make 28 bytes: the start marker takes 8, the count field 8 for its header plus
    // 4 for its value, and the end marker 8.
    Bytes expected = Raw({ 0x44, 0x48, 0x53, 0x54, 0, 0, 0, 0, 0x44, 0x48, 0x44, 0x43, 0, 0, 0, 4, 0, 0, 0, 0,
                           0x44, 0x48, 0x45, 0x4E, 0, 0, 0, 0 });
    EXPECT_EQ(Hex(expected), Hex(StoreRecord(header)));

    header.count = 258;
    Bytes stored = StoreRecord(header);
    ASSERT_EQ(28u, stored.size());
    // The count begins at offset 16, behind the start marker and its own field header; 258 is
    // 0x0102.
    EXPECT_EQ("00 00 01 02", Hex(Bytes(stored.begin() + 16, stored.begin() + 20)));

    CatalogHeaderClass read;
    EXPECT_EQ(28u, LoadRecord(stored, read));
    EXPECT_EQ(258u, read.count);
    EXPECT_EQ(0x44485354u, RecordTag("DHST"));
}

TEST(TaggedRecordEncoding, TextsAndByteBlocksAreTheWorkedExamples)
{
    struct Case { const char* text; const char* bytes; };
    // A text is stored with a closing zero, plus a second one if the size would be odd. "abc"
    // takes 3 + 1 = 4 bytes, "ab" 2 + 1 + 1 = 4, and the empty text 1 + 1 = 2. The size includes
    // the padding.
    const Case cases[] = {
        { "abc", "54 58 54 54 00 00 00 04 61 62 63 00" },
        { "ab", "54 58 54 54 00 00 00 04 61 62 00 00" },
        { "", "54 58 54 54 00 00 00 02 00 00" },
        { "abcd", "54 58 54 54 00 00 00 06 61 62 63 64 00 00" },
    };
    for (const Case& c : cases)
    {
        Bytes stored = Written([&](CArchive& ar) { E::WriteText(ar, RecordTag("TXTT"), c.text); });
        EXPECT_EQ(c.bytes, Hex(stored)) << c.text;
        Reading(stored, [&](CArchive& ar) {
            E::FieldHeader field = E::ReadFieldHeader(ar);
            EXPECT_EQ(0u, field.size & 1);
            EXPECT_STREQ(c.text, E::ReadText(ar, field.size));
        });
    }

    // A block carries its true length inside the value: 4 + 3 bytes + 1 of padding give size 8.
    // The four-byte block below also has size 8, so the inner length alone tells them apart.
    const BYTE block[3] = { 1, 2, 3 };
    EXPECT_EQ("42 4C 4B 42 00 00 00 08 00 00 00 03 01 02 03 00",
              Hex(Written([&](CArchive& ar) { E::WriteBytes(ar, RecordTag("BLKB"), block, 3); })));
    const BYTE four[4] = { 0, 0, 0, 7 };
    EXPECT_EQ("42 4C 4B 42 00 00 00 08 00 00 00 04 00 00 00 07",
              Hex(Written([&](CArchive& ar) { E::WriteBytes(ar, RecordTag("BLKB"), four, 4); })));
}

TEST(TaggedRecordEncoding, TextValuesWithoutTerminatorOrNonAsciiRead)
{
    // A value without a zero byte ends at the end of the value; size 0 is empty.
    Reading(Raw({ 'x', 'y' }), [](CArchive& ar) { EXPECT_STREQ("xy", E::ReadText(ar, 2)); });
    Reading(Bytes(), [](CArchive& ar) { EXPECT_STREQ("", E::ReadText(ar, 0)); });

    // An accented letter of the ANSI code page is stored as its UTF-8 form.
    Bytes stored = Written([](CArchive& ar) { E::WriteText(ar, RecordTag("TXTT"), "\xE9t\xE9"); });
    // The size counts UTF-8 bytes, not characters: two letters of 2 bytes, one of 1 and the
    // closing zero make 6.
    EXPECT_EQ("54 58 54 54 00 00 00 06 C3 A9 74 C3 A9 00", Hex(stored));
    Reading(stored, [](CArchive& ar) {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        EXPECT_STREQ("\xE9t\xE9", E::ReadText(ar, field.size));
    });
}

TEST(TaggedRecordEncoding, NestedRecordSizeIsFilledInAfterwards)
{
    CatalogHeaderClass header;
    Bytes stored = Written([&](CArchive& ar) { E::WriteNested(ar, RecordTag("NEST"), header); });
    // The size of the nested record is 28, the full length including its markers, and is not known
    // until the record has been written.
    Bytes expected = Tag("NEST", 28) + StoreRecord(header);
    EXPECT_EQ(Hex(expected), Hex(stored));

    // An empty array still has a value, the four-byte count 0.
    CObArray none;
    EXPECT_EQ("41 52 52 59 00 00 00 04 00 00 00 00",
              Hex(Written([&](CArchive& ar) { E::WriteRecordArray(ar, RecordTag("ARRY"), none); })));
}

TEST(TaggedRecordEncoding, UnknownFieldsAreSteppedOverAnywhere)
{
    const Bytes kind = Field("DSKI", Be32(2));
    const Bytes path = Field("DSHP", Text("D:\\x"));
    const Bytes unknown = Field("ZZQQ", Raw({ 1, 2, 3, 4, 5, 6 }));
    const Bytes odd = Field("ZZQR", Raw({ 9 }));
    // Unknown fields stand first, in the middle, last, and around every known field, with both
    // even and odd sizes.
    const Bytes records[] = {
        DestinationRecord(unknown + kind + path),
        DestinationRecord(kind + unknown + path),
        DestinationRecord(kind + path + unknown),
        DestinationRecord(odd + kind + odd + path + odd),
    };
    for (const Bytes& bytes : records)
    {
        // A sentinel behind the record shows that the reader stops right after it.
        CDestinationClass read;
        // The expected count leaves out the two sentinel bytes, so reading even one byte too many
        // would fail.
        EXPECT_EQ(bytes.size(), LoadRecord(bytes + Raw({ 0xEE, 0xEE }), read));
        EXPECT_EQ(2, read.kind);
        EXPECT_STREQ("D:\\x", read.hardDiskPath);
    }
}

TEST(TaggedRecordEncoding, IntegersOfAnyWidthAreConverted)
{
    struct Case { Bytes value; int expected; };
    // The 64-bit case 0x100000005 is cut to its low half, 5. 0xFFFF has to become 65535, not -1.
    const Case cases[] = {
        { Raw({ 7 }), 7 },
        { Be16(7), 7 },
        { Be32(7), 7 },
        { Be64(7), 7 },
        { Be64(0x100000005ull), 5 },      // low 32 bits of a wider value
        { Raw({ 0, 0, 7 }), 42 },          // size 3 is stepped over
        { Be16(0xFFFF), 0xFFFF },          // narrower values are zero-extended
    };
    for (const Case& c : cases)
    {
        CDestinationClass read;
        // No convertible case yields 42, so this value remaining means that the field was skipped.
        read.kind = 42;
        LoadRecord(DestinationRecord(Field("DSKI", c.value) + Field("DSHP", Text("p"))), read);
        EXPECT_EQ(c.expected, read.kind) << Hex(c.value);
        // The path follows the integer, so it is read correctly only if the reader consumed
        // exactly the stored width.
        EXPECT_STREQ("p", read.hardDiskPath);
    }

    // A 16-bit member read from 4 or 1 bytes leaves the member after it alone.
    for (const Bytes& value : { Be32(0x00010003), Raw({ 3 }) })
    {
        CFileInfoClass file;
        file.fileSize = 99;
        LoadRecord(Tag("FIST", 0) + Field("FIFC", value) + Tag("FIEN", 0), file);
        EXPECT_EQ(3, file.compressionState);
        // The 4-byte value 0x00010003 has a 1 in its upper half, which would spill into a
        // neighbouring member if copied whole into 16 bits.
        EXPECT_EQ(99u, file.fileSize);
        EXPECT_EQ(0u, file.attributes);
    }
}

TEST(TaggedRecordEncoding, DatesAreStoredInUtc)
{
    ZoneGuard guard;
    UseFixedZonePlusOne();
    CBackupInfoClass info;
    Bytes unset = StoreRecord(info);
    // The date is the first field after the 8-byte start marker. An unset date is a flag of 0 and
    // nothing else, hence size 2.
    EXPECT_EQ("42 49 44 54 00 00 00 02 00 00", Hex(Bytes(unset.begin() + 8, unset.begin() + 18)));
    CBackupInfoClass readUnset;
    // Starts with a date so that the read has to clear it, not merely leave it alone.
    readUnset.date = DateInfoClass(2000, 1, 1, 0, 0, 0);
    LoadRecord(unset, readUnset);
    EXPECT_FALSE(readUnset.date.IsSet());

    // Half past midnight at UTC+1 is 23:30 on the previous day, so even the year changes: 07 D4 is
    // 2004, 0C 1F is 31 December and 17 1E is 23:30.
    info.date = DateInfoClass(2005, 1, 1, 0, 30, 0);
    Bytes stored = StoreRecord(info);
    EXPECT_EQ("42 49 44 54 00 00 00 0A 00 01 07 D4 0C 1F 17 1E 00 00",
              Hex(Bytes(stored.begin() + 8, stored.begin() + 26)));
    CBackupInfoClass read;
    LoadRecord(stored, read);
    EXPECT_TRUE(read.date == DateInfoClass(2005, 1, 1, 0, 30, 0));

    // The older form of size 8 carries no flag; eight zero bytes mean no date.
    CBackupInfoClass old;
    // The field size selects the form. The stored 02:41 is UTC and becomes 03:41 local time.
    LoadRecord(Tag("BIST", 0) + Field("BIDT", Raw({ 0x07, 0xD6, 10, 16, 2, 41, 0, 0 })) + Tag("BIEN", 0), old);
    EXPECT_TRUE(old.date == DateInfoClass(2006, 10, 16, 3, 41, 0));
    // The flag says that a date is present, but the zero bytes overrule it. The same object is
    // reused, so the date from the previous read must be cleared.
    LoadRecord(Tag("BIST", 0) + Field("BIDT", Be16(1) + Bytes(8, 0)) + Tag("BIEN", 0), old);
    EXPECT_FALSE(old.date.IsSet());
}

TEST(TaggedRecordEncoding, DatesFollowDaylightSaving)
{
    ZoneGuard guard;
    UseZoneWithDaylightSaving();
    struct Case { DateInfoClass local; const char* utc; };
    // The offset has to follow from the date being stored, not from today's. Noon becomes 10:00
    // UTC in July and 11:00 in January; 03:30 on the day of the change already uses UTC+2 and
    // becomes 01:30.
    const Case cases[] = {
        { DateInfoClass(2006, 7, 8, 12, 0, 0), "00 01 07 D6 07 08 0A 00 00 00" },   // summer, UTC+2
        { DateInfoClass(2006, 1, 8, 12, 0, 0), "00 01 07 D6 01 08 0B 00 00 00" },   // winter, UTC+1
        { DateInfoClass(2006, 3, 26, 3, 30, 0), "00 01 07 D6 03 1A 01 1E 00 00" },  // just after the change
    };
    for (const Case& c : cases)
    {
        CBackupInfoClass info;
        info.date = c.local;
        Bytes stored = StoreRecord(info);
        // Skips the start marker and the field header, 8 bytes each, to reach the 10-byte value.
        EXPECT_EQ(c.utc, Hex(Bytes(stored.begin() + 16, stored.begin() + 26)));
        CBackupInfoClass read;
        LoadRecord(stored, read);
        EXPECT_TRUE(read.date == c.local) << c.utc;
    }
}

TEST(TaggedRecordEncoding, RecordWithoutEndFieldFailsAtTheEndOfData)
{
    CDestinationClass read;
    // The end marker is what finishes a record, so running out of data before it is an error. The
    // next cases stop inside a tag and before the start marker.
    EXPECT_TRUE(ReadFails(Tag("DSST", 0) + Field("DSKI", Be32(1)), read));
    EXPECT_TRUE(ReadFails(Tag("DSST", 0) + Raw({ 'D', 'S' }), read));
    EXPECT_TRUE(ReadFails(Bytes(), read));
}

TEST(TaggedRecordEncoding, NestedRecordIsReadWhateverItsSizeSays)
{
    CDestinationClass destination;
    destination.kind = 2;
    destination.hardDiskPath = "E:\\b";
    Bytes inner = StoreRecord(destination);
    // The nested reader stops at its own end marker, so a size that is too small, far too large or
    // correct gives the same result.
    for (DWORD size : { (DWORD)0, (DWORD)4, (DWORD)0x7FFFFFFF, (DWORD)inner.size() })
    {
        CBackupInfoClass info;
        // Tag is used for BIDE because it takes any size, which lets the header disagree with the
        // length of the inner record.
        Bytes bytes = Tag("BIST", 0) + Tag("BIDE", size) + inner + Tag("BIEN", 0);
        EXPECT_EQ(bytes.size(), LoadRecord(bytes, info));
        EXPECT_EQ(2, info.destination.kind);
        EXPECT_STREQ("E:\\b", info.destination.hardDiskPath);
    }
}

TEST(TaggedRecordEncoding, FlagArraysPackFromTheTopBit)
{
    IndexedFlagArrayClass weekdays = IndexedFlagArrayClass::ConstructWeekdays();
    weekdays.Set(1, TRUE);
    weekdays.Set(5, TRUE);
    Bytes stored = Written([&](CArchive& ar) { E::WriteFlagArray(ar, RecordTag("SWDW"), weekdays); });
    // The value holds the base 0, the count 7 and one 32-bit word of flags. Index 1 is bit 0x40 of
    // the first byte and index 5 is 0x04, together 0x44.
    EXPECT_EQ("53 57 44 57 00 00 00 0C 00 00 00 00 00 00 00 07 44 00 00 00", Hex(stored));

    // The top bit belongs to the base, not to index 0: with base 1, 0x80000000 is index 1, and
    // 0x00400000, nine places lower, is index 10.
    Bytes ten = Tag("SWDW", 12) + Be32(1) + Be32(10) + Be32(0x80400000);
    Reading(ten, [](CArchive& ar) {
        IndexedFlagArrayClass read = IndexedFlagArrayClass::ConstructWeekdays();
        E::FieldHeader field = E::ReadFieldHeader(ar);
        E::ReadFlagArray(ar, field.size, read);
        EXPECT_EQ(1, read.m_base);
        EXPECT_EQ(10, read.m_count);
        // The buffer is indexed directly, so it needs base + count = 11 slots, with slot 0 unused.
        EXPECT_EQ(11u, read.m_flags.m_size);
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(i == 1 || i == 10, read.IsSet(i) != FALSE) << i;
    });

    IndexedFlagArrayClass days = IndexedFlagArrayClass::ConstructMonthDays();
    days.Set(32, TRUE);
    Bytes daysStored = Written([&](CArchive& ar) { E::WriteFlagArray(ar, RecordTag("SMDD"), days); });
    // Base 1 puts index 32 at the lowest bit of the single word, so 32 flags still fit without a
    // second one.
    EXPECT_EQ("53 4D 44 44 00 00 00 0C 00 00 00 01 00 00 00 20 00 00 00 01", Hex(daysStored));
}

TEST(TaggedRecordEncoding, DamagedLengthsAreRefusedBeforeAllocation)
{
    struct Case { const char* what; Bytes record; };
    // Several numbers are chosen to wrap in 32 bits: 0x40000000 elements of 4 bytes come to 0,
    // which a check by plain multiplication would accept. Counts have to be held against both the
    // field size and the data left.
    const Case cases[] = {
        { "byte block longer than its value",
          Tag("FIST", 0) + Tag("FICB", 8) + Be32(0xFFFFFFF0) + Be32(0) + Tag("FIEN", 0) },
        { "byte block longer than the file",
          Tag("FIST", 0) + Tag("FICB", 0x7FFFFFF0) + Be32(0x7FFFFF00) + Tag("FIEN", 0) },
        { "text longer than the file", Tag("FIST", 0) + Tag("FIFN", 0xFFFFFFF0) + Text("a") },
        { "skip past the end", Tag("FIST", 0) + Tag("ZZZZ", 0xFFFFFF00) + Tag("FIEN", 0) },
        { "record array count beyond its value",
          Tag("FIST", 0) + Tag("FIAB", 8) + Be32(0x40000000) + Tag("FIEN", 0) },
        { "record array count beyond the file",
          Tag("FIST", 0) + Tag("FIAB", 0xFFFFFFF0) + Be32(0x0FFFFFFF) + Tag("FIEN", 0) },
    };
    for (const Case& c : cases)
    {
        CFileInfoClass file;
        EXPECT_TRUE(ReadFails(c.record, file)) << c.what;
    }

    Bytes texts = Tag("TXTA", 8) + Be32(0x7FFFFFFF) + Be32(2);
    // The count is plausible here, but the length of the single text exceeds the two bytes that
    // follow.
    Bytes textTooLong = Tag("TXTA", 12) + Be32(1) + Be32(0x7FFFFFF0) + Raw({ 'a', 0 });
    Bytes flags = Tag("FLGA", 12) + Be32(0) + Be32(0xFFFFFFFF) + Be32(0);
    // Base + count is 0x7FFFFFFF + 1, which overflows a signed int, so the two must be checked
    // together and not just one by one.
    Bytes flagBase = Tag("FLGA", 12) + Be32(0x7FFFFFFF) + Be32(1) + Be32(0);
    for (const Bytes& bytes : { texts, textTooLong, flags, flagBase })
    {
        BOOL failed = FALSE;
        Reading(bytes, [&](CArchive& ar) {
            E::FieldHeader field = E::ReadFieldHeader(ar);
            try
            {
                if (field.tag == RecordTag("TXTA"))
                {
                    CStringArray read;
                    E::ReadTextArray(ar, field.size, read);
                }
                else
                {
                    IndexedFlagArrayClass read;
                    E::ReadFlagArray(ar, field.size, read);
                }
            }
            catch (CArchiveException* e)
            {
                // Caught inside the lambda so that the loop can go on with the next input. Any
                // other exception type escapes and fails the test.
                e->Delete();
                failed = TRUE;
            }
        });
        EXPECT_TRUE(failed) << Hex(bytes);
    }
}

TEST(TaggedRecordEncoding, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    // Folders nested far deeper than any path, with correct sizes throughout.
    Bytes object = Tag("OIST", 0) + Field("OIFL", Be32(8)) + Tag("OIEN", 0);
    // Builds from the inside out, and every round adds a folder record and an object record, so
    // 1000 rounds mean about 2000 nested reads. All sizes are right, which leaves the depth as the
    // reason for refusal.
    for (int i = 0; i < 1000; ++i)
    {
        Bytes folder = Tag("DIST", 0) + Field("DIOI", Be32(1) + object) + Tag("DIEN", 0);
        object = Tag("OIST", 0) + Field("OIFL", Be32(0)) + Field("OIDI", folder) + Tag("OIEN", 0);
    }
    CObjectInfoClass read;
    EXPECT_TRUE(ReadFails(object, read));

    // A tree of ordinary depth reads.
    Bytes shallow = Tag("OIST", 0) + Field("OIFL", Be32(8)) + Tag("OIEN", 0);
    // Fifty rounds use the same construction and must succeed, so a depth limit has to lie between
    // 50 and 1000 folder levels.
    for (int i = 0; i < 50; ++i)
    {
        Bytes folder = Tag("DIST", 0) + Field("DIOI", Be32(1) + shallow) + Tag("DIEN", 0);
        shallow = Tag("OIST", 0) + Field("OIFL", Be32(0)) + Field("OIDI", folder) + Tag("OIEN", 0);
    }
    CObjectInfoClass ok;
    EXPECT_EQ(shallow.size(), LoadRecord(shallow, ok));
    ASSERT_NE(nullptr, ok.directory);
    EXPECT_EQ(1, ok.directory->children.GetCount());
}

TEST(IndexedFlagArray, ShapesAssignAndCompare)
{
    IndexedFlagArrayClass weekdays = IndexedFlagArrayClass::ConstructWeekdays();
    IndexedFlagArrayClass days = IndexedFlagArrayClass::ConstructMonthDays();
    // Buffer sizes are base + count: weekdays have 0 + 7 = 7, month days 1 + 32 = 33 and months 1
    // + 12 = 13.
    EXPECT_EQ(7u, weekdays.m_flags.m_size);
    EXPECT_EQ(33u, days.m_flags.m_size);
    EXPECT_EQ(7u, IndexedFlagArrayClass::ConstructMonthWeeks().m_flags.m_size);
    EXPECT_EQ(13u, IndexedFlagArrayClass::ConstructMonths().m_flags.m_size);
    // Index 0 is below the base of the month days, yet asking for it is allowed and yields FALSE.
    for (int i = 0; i <= 32; ++i)
        EXPECT_FALSE(days.IsSet(i));

    days.Set(32, TRUE);
    days.Set(0, TRUE);           // below the base: ignored
    days.Set(33, TRUE);          // past the end: ignored
    // Slot 0 exists in the buffer although it is outside the range, so the ignored call must not
    // have touched it.
    EXPECT_EQ(0, days.m_flags.m_buffer[0]);
    // Assignment takes over base, count and buffer size as well as the flags, so a 7-day array
    // grows to 33 slots.
    weekdays = days;
    EXPECT_EQ(32, weekdays.m_count);
    EXPECT_EQ(1, weekdays.m_base);
    EXPECT_EQ(33u, weekdays.m_flags.m_size);
    EXPECT_TRUE(weekdays.IsSet(32));
    EXPECT_TRUE(weekdays.IsEqual(days));
    // All flags are clear in both, so the arrays differ by shape alone, 12 entries against 32.
    EXPECT_FALSE(IndexedFlagArrayClass::ConstructMonths().IsEqual(IndexedFlagArrayClass::ConstructMonthDays()));

    IndexedFlagArrayClass months = IndexedFlagArrayClass::ConstructMonths();
    months.SetAll();
    for (int m = 1; m <= 12; ++m)
        EXPECT_TRUE(months.IsSet(m));
    months.ClearAll();
    EXPECT_FALSE(months.IsSet(6));
    // Clearing resets the flags but leaves the shape intact, so the array can be used again at
    // once.
    EXPECT_EQ(12, months.m_count);
}
