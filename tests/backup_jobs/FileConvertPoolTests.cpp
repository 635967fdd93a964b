// The converter pool: every file's stream comes back whole and in the order asked, whatever the
// number of threads; the pieces in flight stay within the budget; a hold keeps the threads from
// reading; a file that cannot be opened is reported at its place.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <zlib.h>
#include <string>
#include <vector>
#include "BackupJobTestSupport.h"
#include "CConvertDataInstanceEntryClass.h"
#include "CommonThreadClass.h"
#include "FileConvertPool.h"

namespace
{
typedef CFileConvertPool P;

struct Taken
{
    int outcome;
    std::string stream;
    ULONGLONG stored;
};

// Takes the oldest request whole.
Taken TakeOldest(P& pool)
{
    Taken taken = {P::kWaiting, std::string(), 0};
    ULONGLONG length = 0;
    while ((taken.outcome = pool.WaitOpened(50, length)) == P::kWaiting)
        ;
    if (taken.outcome == P::kOpened)
    {
        P::Piece piece;
        while ((taken.outcome = pool.WaitPiece(50, piece)) == P::kPiece || taken.outcome == P::kWaiting)
        {
            if (taken.outcome != P::kPiece)
                continue;
            taken.stream.append(reinterpret_cast<const char*>(piece.data), piece.size);
            pool.ReleasePiece(piece);
        }
        taken.stored = pool.GetResult().stored;
    }
    pool.Drop();
    return taken;
}

std::string Inflate(const std::string& stream)
{
    z_stream z = {};
    inflateInit(&z);
    std::string out;
    std::vector<char> buffer(65536);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    int result = Z_OK;
    while (result == Z_OK)
    {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(buffer.size());
        result = inflate(&z, Z_NO_FLUSH);
        out.append(buffer.data(), buffer.size() - z.avail_out);
    }
    inflateEnd(&z);
    return result == Z_STREAM_END ? out : std::string("broken stream");
}

class HeldJob : public CommonThreadClass
{
public:
    HeldJob() : CommonThreadClass(NULL) {}
    void Hold(BOOL hold) { m_hold = hold; }
};

class ConvertPool : public testing::Test
{
protected:
    // Files around the piece size, an empty one and a missing one, by name and size.
    void SetUp() override
    {
        const ULONGLONG sizes[] = {0, 1, 1000, P::kPieceSize - 1, P::kPieceSize, P::kPieceSize + 1, 700000, 3000};
        for (size_t i = 0; i < sizeof(sizes) / sizeof(sizes[0]); ++i)
        {
            CString name;
            name.Format("f%02d.bin", static_cast<int>(i));
            WriteBytes(m_folder.Path(name), sizes[i], static_cast<unsigned>(i), i % 2 == 0);
            m_files.push_back(m_folder.Path(name));
            if (i == 4)
                m_files.push_back(m_folder.Path("missing.bin"));
        }
    }

    std::vector<Taken> RunAll(int threads, int compression, int encryption, ULONGLONG budget)
    {
        const char key[] = "0123456789abcdef0123456789abcdef0123456789abcdef01234567";
        P pool;
        EXPECT_TRUE(pool.Start(threads, compression, encryption, key, 56, budget, NULL));
        std::vector<Taken> taken;
        size_t next = 0;
        while (taken.size() < m_files.size())
        {
            for (; next < m_files.size() && pool.HasRoom(); ++next)
                pool.Request(m_files[next], static_cast<int>(next));
            int tag = -1;
            EXPECT_TRUE(pool.HasPending(tag));
            EXPECT_EQ(static_cast<int>(taken.size()), tag);
            taken.push_back(TakeOldest(pool));
        }
        return taken;
    }

    TempFolder m_folder{"bj-pool"};
    std::vector<CString> m_files;
};
}

TEST_F(ConvertPool, StreamsComeBackWholeInOrderWithAnyNumberOfThreads)
{
    const struct
    {
        int compression;
        int encryption;
    } chains[] = {{kConvertKindNoCompression, kConvertKindNoEncryption},
                  {kConvertKindZlib, kConvertKindNoEncryption},
                  {kConvertKindZlib, kConvertKindBlowfish}};
    for (const auto& chain : chains)
    {
        SCOPED_TRACE(chain.compression + chain.encryption);
        const std::vector<Taken> one = RunAll(1, chain.compression, chain.encryption, 64 * P::kPieceSize);
        ASSERT_EQ(m_files.size(), one.size());
        for (size_t i = 0; i < m_files.size(); ++i)
        {
            const bool missing = m_files[i].Find("missing") >= 0;
            EXPECT_EQ(missing ? P::kOpenFailed : P::kFinished, one[i].outcome) << i;
            if (missing)
                continue;
            const std::string content = ReadAll(m_files[i]);
            EXPECT_EQ(content.size(), one[i].stored) << i;
            if (chain.encryption == kConvertKindNoEncryption)
            {
                EXPECT_TRUE((chain.compression == kConvertKindZlib ? Inflate(one[i].stream) : one[i].stream) == content)
                    << i;
            }
        }
        // Small budgets and many threads change who makes what and when, never the bytes.
        for (int threads : {2, 5})
        {
            const std::vector<Taken> more = RunAll(threads, chain.compression, chain.encryption, P::kPieceSize);
            ASSERT_EQ(one.size(), more.size());
            for (size_t i = 0; i < one.size(); ++i)
            {
                EXPECT_EQ(one[i].outcome, more[i].outcome) << threads << " threads, file " << i;
                EXPECT_TRUE(one[i].stream == more[i].stream) << threads << " threads, file " << i;
            }
        }
    }
}

TEST_F(ConvertPool, PiecesInFlightStayWithinTheBudget)
{
    TempFolder big("bj-pool-big");
    std::vector<CString> files;
    for (int i = 0; i < 4; ++i)
    {
        CString name;
        name.Format("big%d.bin", i);
        WriteBytes(big.Path(name), 3 * P::kPieceSize, 10 + i, false);
        files.push_back(big.Path(name));
    }
    const ULONGLONG budget = 2 * P::kPieceSize;
    P pool;
    ASSERT_TRUE(pool.Start(4, kConvertKindNoCompression, kConvertKindNoEncryption, NULL, 0, budget, NULL));
    for (size_t i = 0; i < files.size(); ++i)
        pool.Request(files[i], static_cast<int>(i));
    // Nobody takes anything for a while: the threads fill the budget and wait, the oldest file
    // holding at most one piece beyond it.
    ::Sleep(500);
    EXPECT_LE(pool.GetBytesInFlight(), budget + P::kPieceSize);
    for (size_t i = 0; i < files.size(); ++i)
    {
        const Taken taken = TakeOldest(pool);
        EXPECT_EQ(P::kFinished, taken.outcome) << i;
        EXPECT_TRUE(taken.stream == ReadAll(files[i])) << i;
        EXPECT_LE(pool.GetBytesInFlight(), budget + P::kPieceSize);
    }
    EXPECT_EQ(0u, pool.GetBytesInFlight());
}

TEST_F(ConvertPool, AHeldJobReadsNothingAndAStoppedPoolEndsWithPiecesWaiting)
{
    HeldJob job;
    job.Hold(TRUE);
    {
        P pool;
        ASSERT_TRUE(pool.Start(2, kConvertKindNoCompression, kConvertKindNoEncryption, NULL, 0, P::kPieceSize, &job));
        pool.Request(m_folder.Path("f06.bin"), 0);
        pool.Request(m_folder.Path("f07.bin"), 1);
        ULONGLONG length = 0;
        EXPECT_EQ(P::kWaiting, pool.WaitOpened(300, length));
        job.Hold(FALSE);
        EXPECT_EQ(P::kOpened, pool.WaitOpened(5000, length));
        EXPECT_EQ(700000u, length);
        // The pool goes while its threads wait for room: they end, and the pieces go with them.
    }
}

// Big files are compressed in blocks on every thread and joined into one zlib stream: the bytes
// are the same for 1, 2 and 8 threads (also with several big files at once and room for one
// piece), and the stream inflates to the file, at the size where blocks begin, on a block
// boundary and past it; below that size the file keeps its one-thread stream.
TEST_F(ConvertPool, BigFilesInBlocksGiveOneStreamWhateverTheThreads)
{
    const ULONGLONG from = P::kBlockedStreamMinimum;
    const struct
    {
        ULONGLONG size;
        bool compressible;
    } files[] = {{from - 1, true}, {from, true}, {from + 3 * P::kBlockSize + 777, true}, {from + 5, false}};
    TempFolder big("bj-pool-blocks");
    m_files.clear();
    for (size_t i = 0; i < sizeof(files) / sizeof(files[0]); ++i)
    {
        CString name;
        name.Format("big%d.bin", static_cast<int>(i));
        WriteBytes(big.Path(name), files[i].size, 40 + static_cast<unsigned>(i), files[i].compressible);
        m_files.push_back(big.Path(name));
    }
    for (int encryption : {kConvertKindNoEncryption, kConvertKindBlowfish})
    {
        SCOPED_TRACE(encryption);
        const std::vector<Taken> one = RunAll(1, kConvertKindZlib, encryption, 64 * P::kPieceSize);
        ASSERT_EQ(m_files.size(), one.size());
        for (size_t i = 0; i < m_files.size(); ++i)
        {
            ASSERT_EQ(P::kFinished, one[i].outcome) << i;
            EXPECT_EQ(files[i].size, one[i].stored) << i;
            if (encryption != kConvertKindNoEncryption)
                continue;
            EXPECT_TRUE(Inflate(one[i].stream) == ReadAll(m_files[i])) << i;
            // A block that is not the last ends on a byte boundary with an empty stored block.
            const bool blocks = one[i].stream.find(std::string("\0\0\xFF\xFF", 4)) != std::string::npos;
            EXPECT_EQ(files[i].size >= from, blocks) << i;
        }
        for (int threads : {2, 8})
        {
            const std::vector<Taken> more = RunAll(threads, kConvertKindZlib, encryption, P::kPieceSize);
            ASSERT_EQ(one.size(), more.size());
            for (size_t i = 0; i < one.size(); ++i)
            {
                EXPECT_EQ(P::kFinished, more[i].outcome) << threads << " threads, file " << i;
                EXPECT_TRUE(one[i].stream == more[i].stream) << threads << " threads, file " << i;
            }
        }
    }
}

// A pool that goes while big files' blocks are queued, running and waiting to be joined ends
// without waiting for anyone to take their pieces.
TEST_F(ConvertPool, AStoppedPoolEndsWithBlocksInFlight)
{
    TempFolder big("bj-pool-blocks-stop");
    std::vector<CString> files;
    for (int i = 0; i < 3; ++i)
    {
        CString name;
        name.Format("big%d.bin", i);
        WriteBytes(big.Path(name), P::kBlockedStreamMinimum + P::kBlockSize, 60 + i, true);
        files.push_back(big.Path(name));
    }
    P pool;
    ASSERT_TRUE(pool.Start(3, kConvertKindZlib, kConvertKindNoEncryption, NULL, 0, P::kPieceSize, NULL));
    for (size_t i = 0; i < files.size(); ++i)
        pool.Request(files[i], static_cast<int>(i));
    ULONGLONG length = 0;
    int outcome;
    while ((outcome = pool.WaitOpened(50, length)) == P::kWaiting)
        ;
    EXPECT_EQ(P::kOpened, outcome);
    P::Piece piece;
    while ((outcome = pool.WaitPiece(50, piece)) == P::kWaiting)
        ;
    ASSERT_EQ(P::kPiece, outcome);
    pool.ReleasePiece(piece);
}
