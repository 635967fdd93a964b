#pragma once
#include <afx.h>
#include <string>
#include <vector>

// Opens, reads and closes the next small files of a copy on threads of its own, handed back in the
// order asked, so that the system calls of the next files overlap each other and the compression
// and writing of the one before. Requests, takes and releases come from one thread, the owner's; a
// file not read whole (too large, changed size, read error) is left to the owner to open itself.
class CFileReadAhead
{
public:
    enum Outcome
    {
        kRead,         // the data are the file's whole content
        kOpenFailed,   // the open failed with the error
        kNotRead       // the owner opens the file itself
    };
    enum
    {
        kSlots = 32,
        kMaxFileSize = 65536,
        kReaders = 2
    };

    CFileReadAhead();
    ~CFileReadAhead();

    // Starts the readers; FALSE when there is none, and nothing is read ahead.
    BOOL Start();
    BOOL IsRunning() const { return m_threadCount > 0; }
    // Whether another request fits.
    BOOL HasRoom() const { return m_requested - m_taken < kSlots; }
    // Whether a request is waiting to be taken, and its tag.
    BOOL HasPending(int& tag) const;
    void Request(const CString& path, int tag);
    // Waits for the oldest request; its data stay valid until Release.
    Outcome Take(const unsigned char*& data, DWORD& size, DWORD& error);
    void Release();

private:
    struct Slot
    {
        std::string path;
        int tag;
        Outcome outcome;
        std::vector<unsigned char> data;
        DWORD size;
        DWORD error;
        bool done;
    };

    static unsigned __stdcall ThreadEntry(void* self);
    void Run();
    void ReadSlot(Slot& slot);

    CRITICAL_SECTION m_lock;
    CONDITION_VARIABLE m_requestAdded;
    CONDITION_VARIABLE m_requestDone;
    Slot m_slots[kSlots];
    // Running counts; slot n % kSlots belongs to the owner before n is requested and once it is
    // done, to the reader that claimed it in between.
    unsigned m_requested;
    unsigned m_claimed;
    unsigned m_taken;
    // Who waits, so that a wake is sent only to a waiter: each one is a system call.
    int m_idleReaders;
    bool m_ownerWaits;
    bool m_stop;
    HANDLE m_threads[kReaders];
    int m_threadCount;

    CFileReadAhead(const CFileReadAhead&);
    CFileReadAhead& operator=(const CFileReadAhead&);
};
