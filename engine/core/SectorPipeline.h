// The writing side of a write pass: batches of sectors go to the recorder on two threads, one
// for the sector image (the user bytes of data sectors) and one for a CD's raw image (which
// formats data sectors as raw sectors first), while the pass reads the next batch.
#pragma once

#include <windows.h>

#include <stdint.h>
#include <deque>
#include <memory>
#include <vector>

class SectorPipeline {
public:
    static const uint32_t kBatchSectors = 256;

    struct Batch {
        uint32_t sector = 0;        // first sector
        uint32_t count = 0;         // sectors filled
        bool toImage = false;       // the user bytes go into the sector image
        bool rawIsUser = false;     // audio: the user bytes are the raw sectors
        bool convert = false;       // the raw writer formats the raw sectors from the user bytes
        int form = 0;               // OVD_FORM_* of the sectors
        std::vector<uint8_t> user;  // kBatchSectors sectors of up to 2352 user bytes
        std::vector<uint8_t> raw;   // kBatchSectors raw sectors
        int writers = 0;            // writers that still hold it
    };

    // cd: the recorder keeps a raw image beside the sector image.
    SectorPipeline(int handle, bool cd);
    ~SectorPipeline();
    SectorPipeline(const SectorPipeline&) = delete;
    SectorPipeline& operator=(const SectorPipeline&) = delete;

    // Starts the writer threads; FALSE when they cannot be started.
    bool Start();
    // An empty batch, once one is free.
    Batch* Acquire();
    // Hands a batch to the writers; an empty one goes straight back.
    void Submit(Batch* batch);
    // Waits until every batch handed over is written and lets the recorder close its image
    // files. FALSE when a write failed; failedSector is then the first sector of the lowest
    // batch that was not written.
    bool Drain(uint32_t* failedSector);
    // A write failed (the writers skip every later batch).
    bool Failed();

private:
    struct Writer {
        SectorPipeline* owner = nullptr;
        bool raw = false;
        HANDLE thread = nullptr;
        std::deque<Batch*> queue;
    };
    static DWORD WINAPI WriterMain(LPVOID context);
    void Run(Writer& writer);
    void Release(Batch* batch);   // with the lock held

    int m_handle;
    bool m_cd;
    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_changed = CONDITION_VARIABLE_INIT;
    Writer m_writers[2];
    std::vector<std::unique_ptr<Batch>> m_batches;
    std::vector<Batch*> m_free;
    int m_busy = 0;               // batches handed over and not yet written
    bool m_quit = false;
    bool m_filesOpen = false;     // the recorder keeps its image files open for the writes
    uint32_t m_firstSector = 0;   // the first sector handed over since they were opened
    bool m_failed = false;
    uint32_t m_failedSector = 0;
};
