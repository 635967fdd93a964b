#pragma once
#include <afx.h>
#include <atomic>
#include <deque>
#include <memory>
#include <vector>

class CommonThreadClass;
class CConvertDataInstanceArrayClass;
class CConvertDataBaseClass;
class CFileEx;
struct z_stream_s;

// Runs the converter chains of the next files of a backup on threads of its own, one file on one
// thread at a time, and hands each file's converted stream back in pieces, file after file in the
// order they were asked for; a file's chain starts afresh, so the stream is the same whichever
// thread made it. The pieces in flight share a fixed budget: a thread that would pass it waits,
// except that the oldest file may always add a piece when none of its own is waiting, so the
// owner always has one to take. Requests, waits and releases come from one thread, the owner's;
// while the job is on hold the threads read nothing.
// A compressed file of kBlockedStreamMinimum bytes or more is compressed in blocks of kBlockSize
// on every thread: each block with the 32 KiB before it as its dictionary, ended on a byte
// boundary, the blocks joined into one zlib stream. The blocks depend on the file alone, so the
// stream is the same whatever the number of threads.
class CFileConvertPool
{
public:
    enum Outcome
    {
        kWaiting,         // nothing came in the time given
        kOpened,          // the file is open; its length is known
        kPiece,           // a piece of the stream
        kFinished,        // the stream is whole; GetResult has the rest
        kOpenFailed,      // the file could not be opened (GetResult: the error)
        kConvertFailed,   // a stage failed (GetResult: the error it left)
        kInternalError,   // a stage refused an end or its information
        kNoMemory,
        kFailed           // anything else: the job fails
    };
    enum { kPieceSize = 256 * 1024 };
    enum { kBlockSize = 256 * 1024, kBlockedStreamMinimum = 4 * 1024 * 1024 };

    struct Piece
    {
        unsigned char* data;
        DWORD size;
    };
    struct Result
    {
        ULONGLONG length;          // at the open
        ULONGLONG stored;          // bytes read and converted
        DWORD compressionInfo;
        DWORD encryptionInfo;
        DWORD error;
    };

    CFileConvertPool();
    // Stops the threads; pieces not taken are freed.
    ~CFileConvertPool();

    // Builds one encoding chain of the two kinds per thread (the key, when given, for the
    // encryption stage) and starts the threads; the job, when given, is watched for its hold.
    // FALSE when a chain cannot be built or no thread starts: then nothing runs.
    BOOL Start(int threads, int compressionKind, int encryptionKind, const void* key, unsigned keyLength,
               ULONGLONG budget, const CommonThreadClass* job);
    int GetThreadCount() const { return static_cast<int>(m_threads.size()); }

    // Whether another file may be asked for.
    BOOL HasRoom() const;
    void Request(const CString& path, int tag);
    // Whether a request is waiting to be dropped, and its tag.
    BOOL HasPending(int& tag) const;

    // For the oldest request, each waiting at most ms: its open (kOpened with the length, or
    // kOpenFailed), then its pieces in order (kPiece), then its end (kFinished or a failure).
    int WaitOpened(DWORD ms, ULONGLONG& length);
    int WaitPiece(DWORD ms, Piece& piece);
    // Gives a piece's memory back to the budget.
    void ReleasePiece(const Piece& piece);
    // KiB of the oldest request's file read so far.
    int GetReadKiB() const;
    const Result& GetResult() const;
    // Bytes of the pieces made and not given back yet.
    ULONGLONG GetBytesInFlight() const;
    // Drops the oldest request once it has ended (its pieces not taken go with it).
    void Drop();

private:
    enum State { kQueued, kRunning, kOpen, kEnded };
    struct Slot
    {
        CString path;
        int tag;
        int state;
        bool opened;
        int outcome;
        Result result;
        std::deque<Piece> pieces;
        std::atomic<LONG> readKiB;
    };
    struct Worker
    {
        Worker();
        ~Worker();
        std::unique_ptr<CConvertDataInstanceArrayClass> chain;
        CConvertDataBaseClass* compression;
        CConvertDataBaseClass* encryption;
        unsigned char* middle;   // between the two stages
        unsigned char* staging;  // the encryption stage's output: the next piece
        z_stream_s* deflater;    // raw deflate for the blocks this thread compresses
        CFileConvertPool* pool;
        HANDLE thread;
    };
    struct Stopped
    {
    };
    enum BlockState { kBlockFree, kBlockHeld, kBlockQueued, kBlockRunning, kBlockDone, kBlockFailed };
    struct BlockFile;
    struct Block
    {
        unsigned char* memory;   // the input (the dictionary, then the block), then the output
        DWORD dictionary;
        DWORD length;
        DWORD outputLength;      // deflate data, after two bytes kept for the stream's header
        unsigned long adler;
        bool last;
        int state;
        int failure;             // the outcome when the block failed
        BlockFile* file;
        unsigned char* Input() const { return memory; }
        unsigned char* Output() const { return memory + kBlockInputRoom; }
    };
    // The blocks in flight of one file, in a ring; the counts are under the lock.
    struct BlockFile
    {
        std::vector<Block> ring;
        unsigned held;       // blocks of the ring in use
        unsigned running;    // blocks being compressed
    };
    class BlockFileGuard;
    enum
    {
        kDictionarySize = 32 * 1024,
        kBlockInputRoom = kDictionarySize + kBlockSize,
        kBlockOutputRoom = 2 + kBlockSize + kBlockSize / 8 + 64 + 4
    };

    static unsigned __stdcall ThreadEntry(void* worker);
    void Run(Worker& worker);
    void Convert(Worker& worker, Slot& slot);
    void ConvertThroughChain(Worker& worker, Slot& slot, CFileEx& source);
    void CopyStraight(Worker& worker, Slot& slot, CFileEx& source);
    void CompressInBlocks(Worker& worker, Slot& slot, CFileEx& source);
    // Hands the encryption stage the next part of the stream and emits the pieces it fills.
    BOOL Encipher(Worker& worker, Slot& slot, const unsigned char* data, DWORD size, BOOL continues, ULONGLONG& staged);
    void CompressBlock(Worker& worker, Block& block);
    // Runs one waiting block of any file; FALSE when none waits. Called with the lock held, which
    // it leaves held.
    BOOL RunWaitingBlock(Worker& worker);
    void QueueBlock(Block& block);
    // Takes the file's queued blocks back and waits for its running ones.
    void WithdrawBlocks(BlockFile& file);
    // A piece of the slot's stream: a full staging buffer goes whole (the worker gets another),
    // a partial one is copied. Waits for room in the budget.
    void Emit(Worker& worker, Slot& slot, DWORD size);
    void End(Slot& slot, int outcome, DWORD error);
    // Between steps: waits while the job is on hold; throws Stopped when the pool stops.
    void Pause();
    BOOL IsHead(const Slot& slot) const;
    unsigned char* TakeBuffer();
    void FreePiece(const Piece& piece);
    // The pieces' memory, from a heap of the pool's own: the pieces of small files come and go
    // between the records of the catalog, which stay, and would leave the process heap in holes.
    unsigned char* AllocateMemory(size_t size);
    void FreeMemory(unsigned char* block);
    int WaitOldest(DWORD ms, int wanted);
    BOOL BuildChain(Worker& worker, int compressionKind, int encryptionKind, const void* key, unsigned keyLength);

    mutable CRITICAL_SECTION m_lock;
    CONDITION_VARIABLE m_work;      // a request or a block was added, or the pool stops
    CONDITION_VARIABLE m_room;      // the budget or the oldest request changed
    CONDITION_VARIABLE m_owner;     // something for the owner
    CONDITION_VARIABLE m_blockDone; // a block was compressed or queued
    std::vector<Slot> m_slots;
    std::vector<std::unique_ptr<Worker>> m_threads;
    std::vector<unsigned char*> m_spare;   // full-size piece buffers given back
    std::deque<Block*> m_blockQueue;
    std::vector<unsigned char*> m_spareBlocks;   // block memory given back
    unsigned m_blockWindow;   // blocks in flight per file
    unsigned m_blockLimit;    // blocks in flight in all, passed only by a file that holds none
    unsigned m_blocksHeld;
    bool m_blocked;           // big files are compressed in blocks
    // Running counts: slot n % size is the owner's before n is requested and once it is taken.
    unsigned m_requested;
    unsigned m_claimed;
    unsigned m_taken;
    ULONGLONG m_budget;
    ULONGLONG m_inFlight;
    size_t m_spareLimit;
    bool m_straight;   // both kinds copy unchanged: the bytes go as they are read
    std::atomic<bool> m_stop;
    const CommonThreadClass* m_job;
    HANDLE m_heap;

    CFileConvertPool(const CFileConvertPool&);
    CFileConvertPool& operator=(const CFileConvertPool&);
};
