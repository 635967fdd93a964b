/*
 * Tests the record passed between processes through shared memory, at three levels. Byte images
 * are built by hand and compared with what the record stores, or loaded to see which variations
 * are accepted and which raise an exception. The same record is then written to and read from
 * mapped views of different sizes, where a result of 0 means nothing was transferred. The last
 * test covers the named mapping itself, which can be created once and then opened by name.
 */
#include <gtest/gtest.h>

#include "DaemonFileMappingClass.h"
#include "HandOverMapping.h"
#include "ScheduleTestSupport.h"

namespace
{
// Declare a View after its Mapping: locals are destroyed in reverse order, so the view is unmapped
// before the handle is closed.
class View
{
public:
    // A length of 0 maps the whole section. On failure m_view is NULL, which callers assert
    // against.
    View(HANDLE mapping) : m_view(::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0)) {}
    ~View()
    {
        if (m_view != NULL)
            ::UnmapViewOfFile(m_view);
    }
    void* m_view;
};

class Mapping
{
public:
    explicit Mapping(HANDLE handle) : m_handle(handle) {}
    ~Mapping()
    {
        if (m_handle != NULL)
            ::CloseHandle(m_handle);
    }
    HANDLE m_handle;
};

// Wraps the fields in the start and end markers, so a test can vary the contents while the frame
// stays intact.
Bytes FramedRecord(const Bytes& fields)
{
    return ImageBuilder().Marker("DFST").Raw(fields).Marker("DFEN").Get();
}
}

TEST(HandOverRecord, ImageOfAFreshRecord)
{
    CDaemonFileMappingClass record;
    record.m_taken = TRUE;
    record.m_resultCode = 0x0B;
    Bytes image = StoreImage(record);
    // Numbers are stored high byte first: the flags take two bytes and the result code four, so
    // 0x0B becomes 00 00 00 0B.
    Bytes head = ImageBuilder()
                     .Marker("DFST")
                     .Field("DFLA", HexBytes("00 01"))
                     .Field("DFFI", HexBytes("00 00"))
                     .Field("DFER", HexBytes("00 00 00 0B"))
                     .Field("DFRM", HexBytes("00 00"))
                     .Get();
    ASSERT_GT(image.size(), head.size());
    EXPECT_EQ(ToHex(head), ToHex(Bytes(image.begin(), image.begin() + head.size())));
    const char kSchedule[] = "DFSI";
    EXPECT_EQ(0, memcmp(&image[head.size()], kSchedule, 4));
    // The image ends with the DFEN marker followed by four zero bytes.
    EXPECT_EQ(ToHex(HexBytes("44 46 45 4E 00 00 00 00")), ToHex(Bytes(image.end() - 8, image.end())));

    CDaemonFileMappingClass copy;
    LoadImage(image, copy);
    EXPECT_TRUE(copy.m_taken);
    EXPECT_FALSE(copy.m_finished);
    EXPECT_EQ(11, copy.m_resultCode);
    EXPECT_EQ(0, copy.m_texts.GetCount());
    EXPECT_EQ(record.m_schedule.m_scheduleId, copy.m_schedule.m_scheduleId);
    EXPECT_TRUE(copy.m_schedule.IsEqual(record.m_schedule));
}

TEST(HandOverRecord, ReaderTakesOtherWidthsAndSkipsUnknownFields)
{
    CDaemonFileMappingClass record;
    LoadImage(FramedRecord(ImageBuilder()
                         .Field("DFFI", HexBytes("00 02"))
                         .Field("DFER", HexBytes("00 07"))
                         .Field("XXXX", HexBytes("01 02 03 04 05 06"))
                         .Field("DFRM", HexBytes("00 00"))
                         .Get()),
              record);
    // Any field may be absent: DFLA was left out, so m_taken stays FALSE. The value 2 in DFFI
    // still reads as finished, and the two-byte 00 07 reads as 7.
    EXPECT_TRUE(record.m_finished);
    EXPECT_FALSE(record.m_taken);
    EXPECT_EQ(7, record.m_resultCode);

    CDaemonFileMappingClass wide;
    LoadImage(FramedRecord(ImageBuilder().Field("DFER", HexBytes("00 00 00 01 00 00 00 0E")).Get()), wide);
    // From an eight-byte number only the low four bytes are kept: 00 00 00 01 00 00 00 0E gives
    // 14, and the 1 in the upper half is dropped.
    EXPECT_EQ(14, wide.m_resultCode);
}

TEST(HandOverRecord, DamagedImagesFail)
{
    // The first three images have a complete frame and fail on the contents of one field. The
    // fourth has a valid field but lacks the end marker.
    const Bytes damaged[] = {
        FramedRecord(ImageBuilder().Field("DFRM", HexBytes("FF 7F")).Get()),
        FramedRecord(ImageBuilder().Field("DFRM", HexBytes("01 00 FF FF FF FF FF FF")).Get()),
        FramedRecord(ImageBuilder().Field("DFSI", HexBytes("53 49 53 54 00 00 00 00")).Get()),
        ImageBuilder().Marker("DFST").Field("DFER", HexBytes("00 00 00 01")).Get(),
    };
    for (const Bytes& image : damaged)
    {
        CDaemonFileMappingClass record;
        BOOL failed = FALSE;
        try
        {
            LoadImage(image, record);
        }
        catch (CException* e)
        {
            // MFC exceptions are thrown as pointers, and the catcher must release them with
            // Delete.
            e->Delete();
            failed = TRUE;
        }
        EXPECT_TRUE(failed) << ToHex(image);
    }
}

TEST(HandOverRecord, BlockRoundTripAndSizeLimit)
{
    Mapping mapping(::CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, kHandOverBlockSize, NULL));
    ASSERT_TRUE(mapping.m_handle != NULL);
    View view(mapping.m_handle);
    ASSERT_TRUE(view.m_view != NULL);

    CDaemonFileMappingClass record;
    record.m_schedule.m_name = "Nightly";
    UINT written = record.WriteToView(view.m_view);
    EXPECT_GT(written, 0u);
    CDaemonFileMappingClass read;
    // Reading reports the same byte count as writing did, so both sides agree on where the record
    // ends.
    EXPECT_EQ(written, read.ReadFromView(view.m_view));
    EXPECT_STREQ("Nightly", read.m_schedule.m_name.GetString());

    CDaemonFileMappingClass large;
    large.m_schedule.m_name = CString('n', 9000);
    large.m_schedule.m_backupName = CString('b', 9000);
    // Two names of 9000 characters make 18000 and do not fit the block, so the write returns 0;
    // the single name of 15000 below still fits.
    EXPECT_EQ(0u, large.WriteToView(view.m_view));

    CDaemonFileMappingClass justFits;
    justFits.m_schedule.m_name = CString('n', 15000);
    EXPECT_GT(justFits.WriteToView(view.m_view), 15000u);

    memset(view.m_view, 0, kHandOverBlockSize);
    CDaemonFileMappingClass empty;
    // A zeroed block holds no start marker and reads as no record, without an exception.
    EXPECT_EQ(0u, empty.ReadFromView(view.m_view));
}

TEST(HandOverRecord, SmallerForeignViewIsNotReadPastItsEnd)
{
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    Mapping mapping(::CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, system.dwPageSize, NULL));
    ASSERT_TRUE(mapping.m_handle != NULL);
    View view(mapping.m_handle);
    ASSERT_TRUE(view.m_view != NULL);
    memset(view.m_view, 'A', system.dwPageSize);
    CDaemonFileMappingClass record;
    EXPECT_EQ(0u, record.ReadFromView(view.m_view));
    record.m_schedule.m_name = CString('n', 8000);
    // With the usual 4096-byte page, 8000 characters are too many, although the full block takes
    // 15000. The limit must therefore come from the real size of the view, not from
    // kHandOverBlockSize alone.
    EXPECT_EQ(0u, record.WriteToView(view.m_view));
}

TEST(HandOverMapping, CreatedOnceNotInheritableAndNeverReused)
{
    DWORD error = 0;
    Mapping first(CreateHandOverMapping(&error));
    ASSERT_TRUE(first.m_handle != NULL) << error;
    DWORD flags = 0;
    ASSERT_TRUE(::GetHandleInformation(first.m_handle, &flags));
    EXPECT_EQ(0u, flags & HANDLE_FLAG_INHERIT);

    // The first handle is still open, so the name is taken. CreateFileMapping would itself return
    // a handle to the existing section here, but this function must give NULL and the error code
    // instead.
    Mapping second(CreateHandOverMapping(&error));
    EXPECT_TRUE(second.m_handle == NULL);
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, error);

    Mapping opened(OpenHandOverMapping(kHandOverMappingName));
    EXPECT_TRUE(opened.m_handle != NULL);
}
