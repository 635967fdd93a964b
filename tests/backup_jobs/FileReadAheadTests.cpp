#include <afxwin.h>
#include <gtest/gtest.h>
#include <string>
#include "BackupJobTestSupport.h"
#include "FileReadAhead.h"
#include "FilePath.h"

namespace
{
struct Taken
{
    CFileReadAhead::Outcome outcome;
    std::string data;
    DWORD error;
};

Taken TakeOne(CFileReadAhead& reader)
{
    const unsigned char* data = NULL;
    DWORD size = 0;
    Taken taken;
    taken.error = 0;
    taken.outcome = reader.Take(data, size, taken.error);
    if (data != NULL)
        taken.data.assign(reinterpret_cast<const char*>(data), size);
    reader.Release();
    return taken;
}
}

// Each kind of file, asked for in turn, comes back in order with its tag: whole content, the open
// error, or left to the owner.
TEST(FileReadAhead, OutcomesByKindOfFile)
{
    TempFolder folder("bj-readahead");
    WriteBytes(folder.Path("small.bin"), 3000, 1, false);
    WriteText(folder.Path("empty.txt"), "");
    WriteBytes(folder.Path("limit.bin"), CFileReadAhead::kMaxFileSize, 2, true);
    WriteBytes(folder.Path("large.bin"), CFileReadAhead::kMaxFileSize + 1, 3, true);
    const CString locked = folder.Path("locked.bin");
    WriteBytes(locked, 100, 4, true);
    HANDLE lock = ::CreateFileA(locked, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);

    const struct
    {
        const char* name;
        CFileReadAhead::Outcome outcome;
        DWORD error;
    } cases[] = {
        {"small.bin", CFileReadAhead::kRead, 0},
        {"empty.txt", CFileReadAhead::kRead, 0},
        {"limit.bin", CFileReadAhead::kRead, 0},
        {"large.bin", CFileReadAhead::kNotRead, 0},
        {"missing.bin", CFileReadAhead::kOpenFailed, ERROR_FILE_NOT_FOUND},
        {"locked.bin", CFileReadAhead::kOpenFailed, ERROR_SHARING_VIOLATION},
    };
    CFileReadAhead reader;
    ASSERT_TRUE(reader.Start());
    int tag = 10;
    for (const auto& c : cases)
        reader.Request(folder.Path(c.name), tag++);
    tag = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        int pending = -1;
        ASSERT_TRUE(reader.HasPending(pending));
        EXPECT_EQ(tag++, pending);
        const Taken taken = TakeOne(reader);
        EXPECT_EQ(c.outcome, taken.outcome);
        EXPECT_EQ(c.error, taken.error);
        if (c.outcome == CFileReadAhead::kRead)
            EXPECT_EQ(ReadAll(folder.Path(c.name)), taken.data);
        else
            EXPECT_TRUE(taken.data.empty());
    }
    int pending = -1;
    EXPECT_FALSE(reader.HasPending(pending));
    ::CloseHandle(lock);
}

// More files than slots: the ring is refilled as the owner takes, every file keeps its own data, and
// the reader stops with requests still open.
TEST(FileReadAhead, RingRefillsInOrderAndStopsWithRequestsOpen)
{
    TempFolder folder("bj-readahead-ring");
    const int count = CFileReadAhead::kSlots * 3 + 5;
    for (int i = 0; i < count; ++i)
    {
        CString name;
        name.Format("f%03d.bin", i);
        // Sizes up and down, so that a slot's buffer from a larger file must not leak into a smaller one.
        WriteBytes(folder.Path(name), (i * 7919) % 5000, i, i % 2 == 0);
    }
    {
        CFileReadAhead reader;
        ASSERT_TRUE(reader.Start());
        int requested = 0;
        for (int taken = 0; taken < count; ++taken)
        {
            for (; requested < count && reader.HasRoom(); ++requested)
            {
                CString name;
                name.Format("f%03d.bin", requested);
                reader.Request(folder.Path(name), requested);
            }
            if (requested < count)
            {
                EXPECT_FALSE(reader.HasRoom());
            }
            int tag = -1;
            ASSERT_TRUE(reader.HasPending(tag));
            ASSERT_EQ(taken, tag);
            CString name;
            name.Format("f%03d.bin", taken);
            const Taken one = TakeOne(reader);
            ASSERT_EQ(CFileReadAhead::kRead, one.outcome) << name.GetString();
            ASSERT_EQ(ReadAll(folder.Path(name)), one.data) << name.GetString();
        }
    }
    {
        CFileReadAhead reader;
        ASSERT_TRUE(reader.Start());
        for (int i = 0; i < CFileReadAhead::kSlots; ++i)
            reader.Request(folder.Path("f001.bin"), i);
        TakeOne(reader);
        // Destroyed here with most requests still open: it must end its thread and return.
    }
}
