// The writing side of a write pass: batches of sectors go to the recorder on a worker thread
// while the pass reads the next batch. On a DVD the worker writes the user bytes into the
// sector image; on a CD it writes raw sectors into the raw image, which holds every sector.
// A CD's data sectors are formatted as raw sectors (their parity takes most of the time) by
// whichever thread would otherwise wait: formatting threads where processors are to spare, the
// worker when it has no formatted batch to write, the pass when it waits for a free batch or
// for the end of the writes. Batches are handed over whole, under one lock; nothing is copied
// between formatting and writing.
#pragma once

#include <windows.h>

#include <stdint.h>
#include <deque>
#include <memory>
#include <vector>

class SectorPipeline {
public:
    // Small enough that a batch read, formatted and written stays in the processor's cache.
    static const uint32_t kBatchSectors = 256;
    // Formatting threads of a CD's pass, when the processors leave room for them beside the
    // pass and the worker. Two keep up with the writes; more only cost their start and the
    // memory of their batches.
    static const uint32_t kMostFormatters = 2;

    // What a sector's mode 2 sub-header says beyond its form.
    struct SubHeaderMarks {
        uint32_t mpegFirst = 0;     // sectors from mpegFirst to mpegEnd (exclusive) are a Video
        uint32_t mpegEnd = 0;       // CD's MPEG track, the last one its end
        const std::vector<uint32_t>* fileEnds = nullptr;  // form 1 sectors (ascending) that end a
                                                          // record and a file
    };

    struct Batch {
        uint32_t sector = 0;        // first sector
        uint32_t count = 0;         // sectors filled
        bool toImage = false;       // the user bytes go into the sector image (a DVD's)
        bool convert = false;       // the raw sectors are formatted from the user bytes;
                                    // else (audio) the user bytes are the raw sectors
        int form = 0;               // OVD_FORM_* of the sectors
        SubHeaderMarks marks;
        std::vector<uint8_t> user;  // kBatchSectors sectors of up to 2352 user bytes
        std::vector<uint8_t> raw;   // the formatted raw sectors (sized at the first use)
    };

    // cd: the recorder keeps the raw image of a CD.
    SectorPipeline(int handle, bool cd);
    ~SectorPipeline();
    SectorPipeline(const SectorPipeline&) = delete;
    SectorPipeline& operator=(const SectorPipeline&) = delete;

    // Formats count raw sectors of a CD from their user bytes.
    static void FormatRaw(int form, uint32_t sector, uint32_t count, const SubHeaderMarks& marks,
                          const uint8_t* user, uint8_t* raw);

    // Starts the worker thread; FALSE when it cannot be started.
    bool Start();
    // An empty batch, once one is free; waiting batches are formatted here meanwhile.
    Batch* Acquire();
    // Hands a batch over to be formatted and written; an empty one goes straight back.
    void Submit(Batch* batch);
    // Waits until every batch handed over is written (formatting waiting ones meanwhile) and
    // lets the recorder close its image files. FALSE when a write failed; failedSector is then
    // the first sector of the lowest batch that was not written.
    bool Drain(uint32_t* failedSector);
    // A write failed (the worker skips every later batch).
    bool Failed();

private:
    static DWORD WINAPI WorkerMain(LPVOID context);
    static DWORD WINAPI FormatterMain(LPVOID context);
    void Run();
    void RunFormatter();
    // Formats the next batch that waits to be formatted and queues it for the worker; FALSE
    // when none waits. Called with the lock held, which it lets go while it formats.
    bool FormatNext();
    static void Format(Batch& batch);
    // Writes one batch; FALSE when a write failed.
    bool Write(const Batch& batch);

    int m_handle;
    bool m_cd;
    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_queued = CONDITION_VARIABLE_INIT;  // a batch waits for the worker (to write,
                                                            // or to format), or quit
    CONDITION_VARIABLE m_done = CONDITION_VARIABLE_INIT;    // the worker finished a batch
    CONDITION_VARIABLE m_unformatted = CONDITION_VARIABLE_INIT;  // a batch waits to be formatted
    std::vector<HANDLE> m_threads;
    uint32_t m_formatters = 0;
    std::deque<Batch*> m_toFormat;
    std::deque<Batch*> m_queue;
    std::vector<std::unique_ptr<Batch>> m_batches;
    std::vector<Batch*> m_free;
    int m_busy = 0;               // batches handed over and not yet written
    bool m_quit = false;
    bool m_filesOpen = false;     // the recorder keeps its image files open for the writes
    uint32_t m_firstSector = 0;   // the first sector handed over since they were opened
    bool m_failed = false;
    uint32_t m_failedSector = 0;
};
