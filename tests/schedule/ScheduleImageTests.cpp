/*
 * Pins down the byte image in which schedules are stored. An image is a row of fields, each a
 * four-letter tag, a four-byte size with the high byte first and a value, enclosed by start and
 * end markers of size 0. One group of tests compares StoreImage output with images put together by
 * ImageBuilder; another feeds LoadImage hand-made, older, cut and damaged images. Dates are stored
 * in UTC, so the tests run inside a fixture that holds a known time zone. Damage must end in the
 * framework's exception, never in a crash or an endless search.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <windows.h>
#include <wincrypt.h>

#include "ScheduleArrayClass.h"
#include "ScheduleInfoClass.h"
#include "ScheduleTestSupport.h"

namespace
{
const Bytes kNone;

Bytes Text(const char* hex)
{
    return HexBytes(hex);
}

// A schedule with fixed values so that its image does not depend on the clock.
void MakeFixed(ScheduleInfoClass& schedule)
{
    // Four different bytes make the byte order visible: the image must show 01 02 03 04.
    schedule.m_scheduleId = 0x01020304;
    schedule.m_startDate = MakeDate(2006, 10, 16, 4, 41, 0);  // 02:41 UTC in summer time
}

// Every field of the default schedule but the kind record, which 'kind' supplies.
Bytes DefaultImage(const char* kindTag, const Bytes& kindImage, const char* kindValue)
{
    // The field order is part of the expectation, because the whole image is compared. A set date
    // is a two-byte flag, a two-byte year, then month, day, hour, minute, second and a padding
    // byte: 07 D6 0A 10 02 29 00 is 2006-10-16 02:41:00. An unset date is the flag 00 00 alone.
    ImageBuilder image;
    image.Marker("SIST")
        .Field("SINA", Text("00 00"))
        .Field("SIID", Text("01 02 03 04"))
        .Field("SICK", Text("00 01"))
        .Field("SIUI", Text("FF FF FF FF"))
        .Field("SISN", Text("FF FF FF FF"))
        .Field("SIHP", Text("00 00"))
        .Field("SIEK", Text("00 00 07 D0"))
        .Field("SIBN", Text("00 00"))
        .Field("SIBC", Text("00 00"))
        .Field("SISD", Text("00 01 07 D6 0A 10 02 29 00 00"))
        .Field("SIFD", Text("00 00"))
        .Field("SILD", Text("00 00"))
        .Field("SICT", Text(kindValue));
    // With a NULL tag the image goes straight from SICT to SISP, the form expected for a kind that
    // has no record.
    if (kindTag != NULL)
        image.Field(kindTag, kindImage);
    image.Field("SISP", Text("00 02"))
        .Field("SIRP", Text("00 01"))
        .Field("SIBP", Text("00 00"))
        .Field("SIEP", Text("00 00"))
        .Field("SINP", Text("00 00"))
        .Field("SIPW", Text("00 00 00 00"))
        .Field("SIEB", Text("00 00 00 00"))
        .Field("SIEC", Text("00 00 00 00"))
        .Marker("SIEN");
    return image.Get();
}

// The record of a daily schedule with interval 0: two markers of 8 bytes and a field of 8 + 4
// bytes, 28 in all.
Bytes DailyImage()
{
    return ImageBuilder().Marker("SDST").Field("SDIN", Text("00 00 00 00")).Marker("SDEN").Get();
}

// Reads the bytes into the record; TRUE when the reader raised the framework's exception.
BOOL LoadFails(const Bytes& bytes, CObject& record)
{
    // Only the framework's exception counts as a failed load; another exception type would escape
    // and fail the test. The record is not reset here, so callers can look at what was read before
    // the failure.
    try
    {
        LoadImage(bytes, record);
    }
    catch (CException* e)
    {
        // Framework exceptions caught by pointer are released with their own Delete, which knows
        // how they were allocated.
        e->Delete();
        return TRUE;
    }
    return FALSE;
}

// An image that holds only the given fields between the start and end tags.
Bytes Framed(const Bytes& fields)
{
    return ImageBuilder().Marker("SIST").Raw(fields).Marker("SIEN").Get();
}

BOOL Contains(const Bytes& haystack, const Bytes& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

class ScheduleImage : public ::testing::Test
{
protected:
    // Built before each test body and destroyed after it, so storing and loading convert dates
    // under the same zone.
    DaylightSavingZone m_zone;
};
}

// The size adds up as two markers of 8 bytes, 22 field headers of 8, 64 bytes of plain values and
// the 28-byte daily record: 16 + 176 + 64 + 28 = 284.
TEST_F(ScheduleImage, DefaultScheduleIs284GoldenBytes)
{
    ScheduleInfoClass schedule;
    MakeFixed(schedule);
    Bytes image = StoreImage(schedule);
    Bytes expected = DefaultImage("SIDA", DailyImage(), "00 01");
    EXPECT_EQ(284u, image.size());
    EXPECT_EQ(ToHex(expected), ToHex(image));
    // Spelled out by hand, so the start of the image is also checked without ImageBuilder: "SIST"
    // followed by a size of 0.
    EXPECT_EQ(ToHex(Text("53 49 53 54 00 00 00 00")), ToHex(Bytes(image.begin(), image.begin() + 8)));
}

// Only the record of the current kind is written. The schedule object stays the same throughout,
// so the weekdays set here may show up in the image of kind 2 alone.
TEST_F(ScheduleImage, KindRecordImages)
{
    ScheduleInfoClass schedule;
    MakeFixed(schedule);
    schedule.m_weekly.m_weekdays.Set(1, TRUE);
    schedule.m_weekly.m_weekdays.Set(5, TRUE);
    struct Case
    {
        short kind;
        const char* tag;
        Bytes record;
    };
    // A selection is stored as its lowest member, its member count and 32-bit words filled from
    // the highest bit down. Weekdays start at 0, so days 1 and 5 give 40 + 04 = 44 in the first
    // byte. Months start at 1, and all twelve give FF F0.
    const Case cases[] = {
        {0, "SIOO", ImageBuilder().Marker("SOST").Marker("SOEN").Get()},
        {1, "SIDA", DailyImage()},
        {2, "SIWE",
         ImageBuilder()
             .Marker("SWST")
             .Field("SWIN", Text("00 00 00 00"))
             .Field("SWDW", Text("00 00 00 00  00 00 00 07  44 00 00 00"))
             .Marker("SWEN")
             .Get()},
        {3, "SIMD",
         ImageBuilder()
             .Marker("SMST")
             .Field("SMMY", Text("00 00 00 01  00 00 00 0C  FF F0 00 00"))
             .Field("SMDM", Text("00 00 00 01  00 00 00 20  00 00 00 00"))
             .Field("SMCP", Text("00 00"))
             .Marker("SMEN")
             .Get()},
        {4, "SIMW",
         ImageBuilder()
             .Marker("SNST")
             .Field("SNMY", Text("00 00 00 01  00 00 00 0C  FF F0 00 00"))
             .Field("SNWM", Text("00 00 00 01  00 00 00 06  00 00 00 00"))
             .Field("SNDW", Text("00 00 00 00  00 00 00 07  00 00 00 00"))
             .Field("SNCP", Text("00 01"))
             .Marker("SNEN")
             .Get()},
    };
    // Sizes worked out separately from the builder. The weekly one is 16 for the markers, 12 for
    // the interval and 20 for the weekdays, which makes 48.
    const size_t lengths[] = {16, 28, 48, 66, 86};
    for (int i = 0; i < 5; ++i)
    {
        const Case& c = cases[i];
        schedule.m_kind = c.kind;
        EXPECT_EQ(lengths[i], c.record.size()) << c.tag;
        char kindValue[8];
        sprintf(kindValue, "00 %02X", c.kind);
        EXPECT_EQ(ToHex(DefaultImage(c.tag, c.record, kindValue)), ToHex(StoreImage(schedule))) << c.tag;
    }
    // A kind without a record still stores its number and all other fields; just the record field
    // is left out.
    schedule.m_kind = 9;
    Bytes image = StoreImage(schedule);
    EXPECT_EQ(ToHex(DefaultImage(NULL, kNone, "00 09")), ToHex(image));
}

// Values are padded to an even size. "ab" with its end byte takes 3 bytes and gets one more, while
// "abc" takes 4 and gets none. Five check bytes become a four-byte count, the bytes and one
// padding byte.
TEST_F(ScheduleImage, TextsBytesAndDatesAsTheFormatSays)
{
    ScheduleInfoClass schedule;
    MakeFixed(schedule);
    schedule.m_name = "ab";
    schedule.m_backupName = "abc";
    schedule.m_finishDate = MakeDate(2006, 12, 1, 10, 0, 0);  // winter: UTC 09:00
    schedule.m_passwordCheckA.Resize(5);
    memcpy(schedule.m_passwordCheckA.m_buffer, "\x01\x02\x03\x04\x05", 5);
    Bytes image = StoreImage(schedule);
    EXPECT_TRUE(Contains(image, ImageBuilder().Field("SINA", Text("61 62 00 00")).Get()));
    EXPECT_TRUE(Contains(image, ImageBuilder().Field("SIBN", Text("61 62 63 00")).Get()));
    EXPECT_TRUE(Contains(image, ImageBuilder().Field("SIFD", Text("00 01 07 D6 0C 01 09 00 00 00")).Get()));
    EXPECT_TRUE(
        Contains(image, ImageBuilder().Field("SIEB", Text("00 00 00 05 01 02 03 04 05 00")).Get()));
}

TEST_F(ScheduleImage, RoundTripKeepsEveryStoredField)
{
    ScheduleInfoClass source;
    MakeFixed(source);
    source.m_name = "Weekly docs";
    source.m_enabled = FALSE;
    source.m_backupSetUniqueId = 123456;
    source.m_backupSetSerialNumber = 7;
    source.m_hardDiskPath = "D:\\Backups";
    source.m_encodeKind = 2001;
    source.m_backupName = "Documents";
    source.m_extraText = "extra";
    // Midnight on this day is still winter time and 04:30 is already summer time, so the two dates
    // are stored with different offsets, as 23:00 UTC of the day before and 02:30 UTC.
    source.m_finishDate = MakeDate(2007, 3, 25, 0, 0, 0);
    source.m_lastRunDate = MakeDate(2007, 3, 25, 4, 30, 0);  // first summer-time day
    source.m_kind = SCHEDULE_KIND_MONTHLY_WEEK;
    // A new schedule selects all twelve months, so they are cleared before February alone is
    // chosen.
    source.m_monthlyWeek.m_months.ClearAll();
    source.m_monthlyWeek.m_months.Set(2, TRUE);
    source.m_monthlyWeek.m_weeks.Set(6, TRUE);
    source.m_monthlyWeek.m_weekdays.Set(5, TRUE);
    source.m_monthlyWeek.m_missingDayRule = 0;
    source.m_skipPolicy = 0;
    source.m_removeAfterLastRun = FALSE;
    source.m_busyPolicy = 2;
    source.m_errorPolicy = 1;
    source.m_savePassword = 1;
    source.m_passwordCheckB.Resize(4);
    memcpy(source.m_passwordCheckB.m_buffer, "\xDE\xAD\xBE\xEF", 4);

    ScheduleInfoClass copy;
    LoadImage(StoreImage(source), copy);
    EXPECT_EQ(source.m_scheduleId, copy.m_scheduleId);
    EXPECT_STREQ("Weekly docs", copy.m_name.GetString());
    EXPECT_FALSE(copy.m_enabled);
    EXPECT_EQ(123456, copy.m_backupSetUniqueId);
    EXPECT_EQ(7, copy.m_backupSetSerialNumber);
    EXPECT_STREQ("D:\\Backups", copy.m_hardDiskPath.GetString());
    EXPECT_EQ(2001, copy.m_encodeKind);
    EXPECT_STREQ("Documents", copy.m_backupName.GetString());
    EXPECT_STREQ("extra", copy.m_extraText.GetString());
    EXPECT_EQ(DateText(source.m_startDate), DateText(copy.m_startDate));
    EXPECT_EQ(DateText(source.m_finishDate), DateText(copy.m_finishDate));
    EXPECT_EQ(DateText(source.m_lastRunDate), DateText(copy.m_lastRunDate));
    EXPECT_TRUE(copy.IsEqual(source));
    EXPECT_EQ(0, copy.m_skipPolicy);
    EXPECT_FALSE(copy.m_removeAfterLastRun);
    EXPECT_EQ(2, copy.m_busyPolicy);
    EXPECT_EQ(1, copy.m_errorPolicy);
    EXPECT_EQ(1, copy.m_savePassword);
    ASSERT_EQ(4u, copy.m_passwordCheckB.m_size);
    EXPECT_EQ(0, memcmp(copy.m_passwordCheckB.m_buffer, "\xDE\xAD\xBE\xEF", 4));
}

TEST_F(ScheduleImage, SavedPasswordLeavesTheProcessSealed)
{
    const char kKeyMaterial[] = "enciphered-key-material-of-56-bytes-0123456789abcdefghij";
    ScheduleInfoClass source;
    source.m_savePassword = 1;
    // One less than sizeof leaves out the end byte of the literal; the password is handled as
    // plain bytes with a length.
    source.m_password.Resize(sizeof(kKeyMaterial) - 1);
    memcpy(source.m_password.m_buffer, kKeyMaterial, sizeof(kKeyMaterial) - 1);

    Bytes image = StoreImage(source);
    // The first 20 bytes of the password must not appear anywhere in the image, while loading it
    // in the same user session must give back all of them.
    EXPECT_FALSE(Contains(image, Bytes(kKeyMaterial, kKeyMaterial + 20)));
    ScheduleInfoClass copy;
    LoadImage(image, copy);
    ASSERT_EQ(sizeof(kKeyMaterial) - 1, copy.m_password.m_size);
    EXPECT_EQ(0, memcmp(copy.m_password.m_buffer, kKeyMaterial, sizeof(kKeyMaterial) - 1));

    // Bytes sealed, but not for this purpose (or not by this user: a copied hive) are no password.
    DATA_BLOB plain = {4, (BYTE*)"1234"};
    DATA_BLOB otherEntropy = {5, (BYTE*)"other"};
    DATA_BLOB sealed = {0, NULL};
    // Sealed correctly by the system but with different extra entropy, so it cannot be opened with
    // the entropy the schedule uses. The flag makes the call fail instead of showing a prompt.
    ASSERT_TRUE(::CryptProtectData(&plain, NULL, &otherEntropy, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &sealed));
    Bytes value;
    // Builds the field value by hand: the sealed size as four bytes, high byte first, then the
    // sealed bytes and a padding byte if their number is odd.
    for (int i = 3; i >= 0; --i)
        value.push_back((BYTE)(sealed.cbData >> (8 * i)));
    value.insert(value.end(), sealed.pbData, sealed.pbData + sealed.cbData);
    if (sealed.cbData & 1)
        value.push_back(0);
    ::LocalFree(sealed.pbData);
    ScheduleInfoClass foreign;
    // Starts with three bytes so that a size of 0 afterwards shows that loading has emptied the
    // password. The load itself must succeed: a password that cannot be opened is dropped, and the
    // schedule stays usable.
    foreign.m_password.Resize(3);
    LoadImage(Framed(ImageBuilder().Field("SIPW", value).Get()), foreign);
    EXPECT_EQ(0u, foreign.m_password.m_size);

    // Bytes that are not laid out as sealed bytes, or whose inner lengths point past their end,
    // never reach the system: the schedule is damaged.
    ScheduleInfoClass damaged;
    EXPECT_TRUE(LoadFails(Framed(ImageBuilder().Field("SIPW", Text("00 00 00 04 11 22 33 44")).Get()), damaged));
    Bytes huge = value;
    // The 4 skips the count in front of the sealed bytes. This inner length has its low byte
    // first, so the four bytes read as 0x7FFFFFF0, far past the end of the value.
    huge[4 + 44] = 0xF0;   // the description's length
    huge[4 + 45] = 0xFF;
    huge[4 + 46] = 0xFF;
    huge[4 + 47] = 0x7F;
    EXPECT_TRUE(LoadFails(Framed(ImageBuilder().Field("SIPW", huge).Get()), damaged));
}

TEST_F(ScheduleImage, ReaderAcceptsOlderAndOtherForms)
{
    {
        ScheduleInfoClass schedule;
        // The older form has no flag, so the reader has to tell the two apart by size: 8 bytes
        // here against 10 for a flagged date. The stored 02:41 UTC comes back as 04:41 local time.
        LoadImage(Framed(ImageBuilder().Field("SIFD", Text("07 D6 0A 10 02 29 00 00")).Get()), schedule);
        EXPECT_EQ("2006-10-16 04:41:00", DateText(schedule.m_finishDate)) << "8-byte date without flag";
    }
    {
        ScheduleInfoClass schedule;
        LoadImage(Framed(ImageBuilder().Field("SISD", Text("00 01 00 00 00 00 00 00 00 00")).Get()), schedule);
        // The flag says that a date is present, yet a date of zeros must still be read as unset.
        EXPECT_FALSE(schedule.m_startDate.IsSet()) << "all-zero date";
    }
    struct IntegerCase
    {
        Bytes value;
        short kind;
    };
    // An integer may be 1, 2, 4 or 8 bytes wide, whatever width the writer uses. The kind keeps
    // the low 16 bits, so the eight-byte value 0x10004 reads as 4. A three-byte value is ignored
    // and leaves the kind of a new schedule, daily.
    const IntegerCase integers[] = {
        {Text("03"), 3},
        {Text("00 02"), 2},
        {Text("00 00 00 03"), 3},
        {Text("00 00 00 00 00 01 00 04"), 4},
        {Text("00 00 04"), SCHEDULE_KIND_DAILY},  // other widths are skipped
    };
    for (const IntegerCase& c : integers)
    {
        ScheduleInfoClass schedule;
        LoadImage(Framed(ImageBuilder().Field("SICT", c.value).Get()), schedule);
        EXPECT_EQ(c.kind, schedule.m_kind) << ToHex(c.value);
    }
}

// The unknown tag is passed over by its size, so SIBN behind it is still found. The second SINA
// replaces the first, giving "cd", and tags need not come in the order the writer uses.
TEST_F(ScheduleImage, ReaderSkipsUnknownAndTakesTheLastOfRepeatedTags)
{
    ScheduleInfoClass schedule;
    LoadImage(Framed(ImageBuilder()
                         .Field("SINA", Text("61 00"))
                         .Field("ZZZZ", Text("01 02 03 04 05 06"))
                         .Field("SIBN", Text("62 00"))
                         .Field("SINA", Text("63 64 00 00"))
                         .Get()),
              schedule);
    EXPECT_STREQ("cd", schedule.m_name.GetString());
    EXPECT_STREQ("b", schedule.m_backupName.GetString());
}

TEST_F(ScheduleImage, KindRecordIsReadWhateverTheKindSays)
{
    ScheduleInfoClass schedule;
    // Set to a value the image does not mention. It is 0 after loading, which shows that a load
    // starts from defaults instead of keeping old contents.
    schedule.m_daily.m_interval = 5;
    Bytes weekly = ImageBuilder()
                       .Marker("SWST")
                       .Field("SWIN", Text("00 00 00 02"))
                       .Field("SWDW", Text("00 00 00 01  00 00 00 0A  C0 40 00 00"))
                       .Marker("SWEN")
                       .Get();
    LoadImage(Framed(ImageBuilder().Field("SICT", Text("00 01")).Field("SIWE", weekly).Get()), schedule);
    EXPECT_EQ(SCHEDULE_KIND_DAILY, schedule.m_kind);
    EXPECT_EQ(0, schedule.m_daily.m_interval);
    EXPECT_EQ(2, schedule.m_weekly.m_interval);
    EXPECT_EQ(10, schedule.m_weekly.m_weekdays.m_count);
    EXPECT_EQ(1, schedule.m_weekly.m_weekdays.m_base);
    EXPECT_TRUE(schedule.m_weekly.m_weekdays.IsSet(1));
    EXPECT_TRUE(schedule.m_weekly.m_weekdays.IsSet(2));
    EXPECT_TRUE(schedule.m_weekly.m_weekdays.IsSet(10));
    EXPECT_FALSE(schedule.m_weekly.m_weekdays.IsSet(3));
}

TEST_F(ScheduleImage, TruncatedImageFailsAfterTheFieldsItHolds)
{
    ScheduleInfoClass source;
    MakeFixed(source);
    source.m_name = "kept";
    source.m_backupName = "set";
    Bytes image = StoreImage(source);
    // Cut right after "SIBN" (before "SIBC"), and at every other shorter length.
    const char kNext[] = "SIBC";
    // The search range stops at four letters, leaving out the literal's end byte, which is not
    // part of a tag.
    Bytes::iterator next = std::search(image.begin(), image.end(), kNext, kNext + 4);
    ASSERT_TRUE(next != image.end());
    // Cut on a field boundary: each field before it is complete and only the rest, with the end
    // marker, is missing. The load must fail, yet the values already read stay in the record.
    Bytes cut(image.begin(), next);
    ScheduleInfoClass schedule;
    EXPECT_TRUE(LoadFails(cut, schedule));
    EXPECT_STREQ("kept", schedule.m_name.GetString());
    EXPECT_STREQ("set", schedule.m_backupName.GetString());
    // Runs from the empty image up to one byte short of the full one; the complete image is the
    // only length left out.
    for (size_t length = 0; length < image.size(); ++length)
    {
        ScheduleInfoClass partial;
        EXPECT_TRUE(LoadFails(Bytes(image.begin(), image.begin() + length), partial)) << length;
    }
}

TEST_F(ScheduleImage, DamagedCountsFailBeforeAllocating)
{
    // Each image claims far more than it holds: a byte count of 0x7FFFFFF0 with two bytes behind
    // it, a count that is -1 when read as signed, field sizes beyond the end for a known and an
    // unknown tag, and a selection of 0x40000000 members, 128 MB of bits, with a single word
    // present.
    const Bytes damaged[] = {
        Framed(ImageBuilder().Field("SIPW", Text("7F FF FF F0 00 00")).Get()),
        Framed(ImageBuilder().Field("SIEB", Text("FF FF FF FF")).Get()),
        Framed(ImageBuilder().FieldWithSize("SINA", 0x7FFFFFF0, Text("61 00")).Get()),
        Framed(ImageBuilder()
                   .Field("SIWE", ImageBuilder()
                                      .Marker("SWST")
                                      .Field("SWDW", Text("00 00 00 00  40 00 00 00  00 00 00 00"))
                                      .Marker("SWEN")
                                      .Get())
                   .Get()),
        Framed(ImageBuilder().FieldWithSize("ZZZZ", 0xFFFFFFF0, Text("00")).Get()),
    };
    for (const Bytes& image : damaged)
    {
        ScheduleInfoClass schedule;
        EXPECT_TRUE(LoadFails(image, schedule)) << ToHex(image);
    }
}

TEST_F(ScheduleImage, ScheduleArrayImage)
{
    ScheduleArrayClass source;
    ScheduleInfoClass* first = new ScheduleInfoClass;
    first->m_name = "one";
    ScheduleInfoClass* second = new ScheduleInfoClass;
    second->m_name = "two";
    source.Add(first);
    source.Add(second);
    Bytes image = StoreImage(source);
    EXPECT_EQ(ToHex(Text("53 41 53 54 00 00 00 00  53 41 53 49")), ToHex(Bytes(image.begin(), image.begin() + 12)));

    ScheduleArrayClass copy;
    // The target already holds an entry, so a size of 2 afterwards shows that loading replaces the
    // contents and does not append.
    copy.Add(new ScheduleInfoClass);
    LoadImage(image, copy);
    ASSERT_EQ(2, copy.GetSize());
    EXPECT_STREQ("one", copy.GetAt(0)->m_name.GetString());
    EXPECT_STREQ("two", copy.GetAt(1)->m_name.GetString());
    EXPECT_EQ(second->m_scheduleId, copy.GetAt(1)->m_scheduleId);

    ScheduleArrayClass empty;
    empty.Add(new ScheduleInfoClass);
    // A list of no schedules must also empty the target, and an unknown field in front of the list
    // is skipped as in a single schedule.
    LoadImage(ImageBuilder()
                  .Marker("SAST")
                  .Field("QQQQ", Text("01 02"))
                  .Field("SASI", Text("00 00 00 00"))
                  .Marker("SAEN")
                  .Get(),
              empty);
    EXPECT_EQ(0, empty.GetSize());
}

TEST_F(ScheduleImage, MutatedImagesNeitherCrashNorHang)
{
    ScheduleInfoClass source;
    MakeFixed(source);
    source.m_name = "mutated";
    source.m_lastRunDate = MakeDate(2024, 2, 29, 12, 0, 0);
    std::vector<Bytes> images;
    // Makes one valid starting image per kind, with selections that can match days, so that a
    // mutated image that still loads has runs to search for.
    for (short kind = 0; kind <= 4; ++kind)
    {
        source.m_kind = kind;
        source.m_weekly.m_weekdays.Set(2, TRUE);
        source.m_monthlyDay.m_days.Set(31, TRUE);
        source.m_monthlyWeek.m_weeks.Set(5, TRUE);
        source.m_monthlyWeek.m_weekdays.Set(5, TRUE);
        images.push_back(StoreImage(source));
    }
    // A fixed seed makes each run of the test produce the same images, so a failing round can be
    // repeated.
    unsigned int seed = 12345;
    // The seed is captured by reference and moves on with each call; unsigned arithmetic wraps by
    // definition. Results lie between 0 and 32767. The first one is 21468, so the first image gets
    // 1 + 21468 % 4 = 1 change.
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    int loaded = 0;
    DWORD started = ::GetTickCount();
    for (int round = 0; round < 3000; ++round)
    {
        Bytes image = images[round % images.size()];
        const int changes = 1 + next() % 4;
        for (int c = 0; c < changes; ++c)
        {
            // The image never becomes empty, since cutting keeps at least one byte, so the
            // remainder is always defined for later changes.
            size_t at = next() % image.size();
            switch (next() % 3)
            {
            case 0:
                image[at] ^= (BYTE)(1 << (next() % 8));
                break;
            case 1:
                image[at] = (BYTE)next();
                break;
            default:
                // Cuts behind the chosen byte; if that is the last byte, the image stays as it
                // was.
                image.resize(at + 1);
                break;
            }
        }
        ScheduleInfoClass schedule;
        // Being refused is a valid outcome for a mutated image. One that loads goes on to the date
        // search, with whatever odd intervals and selections it now carries.
        if (LoadFails(image, schedule))
            continue;
        ++loaded;
        DateInfoClass run = schedule.GetNextExecutionDate(NULL);
        // Asks for up to three more runs, each from the answer before. It stops at an unset date,
        // which would otherwise count as no argument and restart from the stored last run.
        for (int i = 0; i < 3 && run.IsSet(); ++i)
            run = schedule.GetNextExecutionDate(&run);
    }
    // If every image were refused, the date search would never have been tried and the test would
    // prove little.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(::GetTickCount() - started, 60000u);
}
