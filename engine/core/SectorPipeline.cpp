// The worker thread of a write pass.
#include "SectorPipeline.h"

#include "AudioSource.h"
#include "EngineInternal.h"
#include "MpegSubHeader.h"
#include "OvDevice.h"

#include <algorithm>

namespace {

const uint32_t kUserBytes = OVD_RAW_SECTOR;   // the largest user size: audio

} // namespace

void SectorPipeline::FormatRaw(int form, uint32_t sector, uint32_t count, const SubHeaderMarks& marks,
                               const uint8_t* user, uint8_t* raw)
{
    const uint32_t unit = FormUserBytes(form);
    // The next sector that ends a file, from the first of the batch on.
    const uint32_t* fileEnd = nullptr;
    const uint32_t* fileEndsEnd = nullptr;
    if (marks.fileEnds && form == OVD_FORM_MODE2_FORM1) {
        fileEnd = std::lower_bound(marks.fileEnds->data(), marks.fileEnds->data() + marks.fileEnds->size(), sector);
        fileEndsEnd = marks.fileEnds->data() + marks.fileEnds->size();
    }
    for (uint32_t i = 0; i < count; ++i, ++sector) {
        const uint8_t* data = user + size_t(i) * unit;
        uint8_t* to = raw + size_t(i) * OVD_RAW_SECTOR;
        if (sector >= marks.mpegFirst && sector < marks.mpegEnd) {
            uint8_t subHeader[4];
            MpegSubHeader(data, sector + 1 == marks.mpegEnd, subHeader);
            MakeMode2Sector(sector, subHeader, data, to);
        } else if (fileEnd != fileEndsEnd && *fileEnd == sector) {
            const uint8_t subHeader[4] = {0, 0, kSubData | kSubEndOfRecord | kSubEndOfFile, 0};
            MakeMode2Sector(sector, subHeader, data, to);
            ++fileEnd;
        } else {
            MakeRawSector(form, sector, data, to);
        }
    }
}

SectorPipeline::SectorPipeline(int handle, bool cd) : m_handle(handle), m_cd(cd) {}

SectorPipeline::~SectorPipeline()
{
    AcquireSRWLockExclusive(&m_lock);
    m_quit = true;
    WakeAllConditionVariable(&m_queued);
    WakeAllConditionVariable(&m_unformatted);
    ReleaseSRWLockExclusive(&m_lock);
    for (HANDLE thread : m_threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    if (m_filesOpen)
        OvdEndSectorWrites(m_handle);
}

bool SectorPipeline::Start()
{
    // Writes into the one image file take turns: a second writer only waits for the file.
    // The processors are those the process may run on; more threads than those only take
    // turns with the pass and the worker.
    DWORD_PTR mine = 0, all = 0;
    uint32_t processors = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &mine, &all)) {
        for (; mine; mine &= mine - 1)
            ++processors;
    } else {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        processors = system.dwNumberOfProcessors;
    }
    const uint32_t spare = processors > 2 ? processors - 2 : 0;
    m_formatters = m_cd ? (spare < kMostFormatters ? spare : kMostFormatters) : 0;
    // As many batches as the write cache holds, and enough that each thread has one while the
    // pass fills the next ones.
    for (uint32_t i = 0; i < WriteCacheBatches(2 * (m_formatters + 1) + 2, kBatchSectors * kUserBytes); ++i) {
        std::unique_ptr<Batch> batch(new Batch);
        batch->user.resize(size_t(kBatchSectors) * kUserBytes);
        m_free.push_back(batch.get());
        m_batches.push_back(std::move(batch));
    }
    for (uint32_t i = 0; i <= m_formatters; ++i) {
        HANDLE thread = CreateThread(nullptr, 0, i == 0 ? WorkerMain : FormatterMain, this, 0, nullptr);
        if (!thread)
            return false;
        m_threads.push_back(thread);
    }
    return true;
}

SectorPipeline::Batch* SectorPipeline::Acquire()
{
    AcquireSRWLockExclusive(&m_lock);
    // Rather than wait for a free batch, the pass formats one that waits.
    while (m_free.empty()) {
        if (!FormatNext())
            SleepConditionVariableSRW(&m_done, &m_lock, INFINITE, 0);
    }
    Batch* batch = m_free.back();
    m_free.pop_back();
    ReleaseSRWLockExclusive(&m_lock);
    batch->sector = 0;
    batch->count = 0;
    batch->toImage = false;
    batch->convert = false;
    batch->form = 0;
    batch->marks = SubHeaderMarks();
    return batch;
}

void SectorPipeline::Submit(Batch* batch)
{
    const bool work = batch->count && (batch->toImage || m_cd);
    if (!m_filesOpen && work) {
        m_filesOpen = OvdBeginSectorWrites(m_handle) != 0;
        m_firstSector = batch->sector;
    }
    AcquireSRWLockExclusive(&m_lock);
    if (work && m_cd && batch->convert) {
        m_toFormat.push_back(batch);
        ++m_busy;
        // A formatter takes it, or the worker when it has nothing to write.
        WakeConditionVariable(&m_unformatted);
        WakeConditionVariable(&m_queued);
    } else if (work) {
        m_queue.push_back(batch);
        ++m_busy;
        WakeConditionVariable(&m_queued);
    } else {
        m_free.push_back(batch);
    }
    ReleaseSRWLockExclusive(&m_lock);
}

bool SectorPipeline::Drain(uint32_t* failedSector)
{
    AcquireSRWLockExclusive(&m_lock);
    while (m_busy) {
        if (!FormatNext())
            SleepConditionVariableSRW(&m_done, &m_lock, INFINITE, 0);
    }
    if (m_filesOpen && !OvdEndSectorWrites(m_handle) && (!m_failed || m_firstSector < m_failedSector)) {
        m_failed = true;
        m_failedSector = m_firstSector;
    }
    m_filesOpen = false;
    bool ok = !m_failed;
    if (!ok && failedSector)
        *failedSector = m_failedSector;
    ReleaseSRWLockExclusive(&m_lock);
    return ok;
}

bool SectorPipeline::Failed()
{
    AcquireSRWLockShared(&m_lock);
    bool failed = m_failed;
    ReleaseSRWLockShared(&m_lock);
    return failed;
}

DWORD WINAPI SectorPipeline::WorkerMain(LPVOID context)
{
    static_cast<SectorPipeline*>(context)->Run();
    return 0;
}

DWORD WINAPI SectorPipeline::FormatterMain(LPVOID context)
{
    static_cast<SectorPipeline*>(context)->RunFormatter();
    return 0;
}

bool SectorPipeline::FormatNext()
{
    if (m_toFormat.empty())
        return false;
    Batch* batch = m_toFormat.front();
    m_toFormat.pop_front();
    // After a failed write the worker skips the batch anyway.
    const bool skip = m_failed;
    ReleaseSRWLockExclusive(&m_lock);
    if (!skip)
        Format(*batch);
    AcquireSRWLockExclusive(&m_lock);
    m_queue.push_back(batch);
    WakeConditionVariable(&m_queued);
    return true;
}

void SectorPipeline::Format(Batch& batch)
{
    batch.raw.resize(size_t(kBatchSectors) * OVD_RAW_SECTOR);
    FormatRaw(batch.form, batch.sector, batch.count, batch.marks, batch.user.data(), batch.raw.data());
}

void SectorPipeline::RunFormatter()
{
    AcquireSRWLockExclusive(&m_lock);
    for (;;) {
        while (m_toFormat.empty() && !m_quit)
            SleepConditionVariableSRW(&m_unformatted, &m_lock, INFINITE, 0);
        if (!FormatNext())
            break;
    }
    ReleaseSRWLockExclusive(&m_lock);
}

bool SectorPipeline::Write(const Batch& batch)
{
    if (!m_cd)
        return !batch.toImage || OvdWriteSectors(m_handle, batch.sector, batch.user.data(), batch.count) != 0;
    const std::vector<uint8_t>& raw = batch.convert ? batch.raw : batch.user;
    return OvdWriteRawSectors(m_handle, batch.sector, raw.data(), batch.count) != 0;
}

void SectorPipeline::Run()
{
    AcquireSRWLockExclusive(&m_lock);
    for (;;) {
        while (m_queue.empty() && m_toFormat.empty() && !m_quit)
            SleepConditionVariableSRW(&m_queued, &m_lock, INFINITE, 0);
        // Formatted batches first: they free batches for the pass. With none to write, the
        // worker formats one that waits and writes it while its raw sectors are in the cache.
        std::deque<Batch*>& from = m_queue.empty() ? m_toFormat : m_queue;
        if (from.empty())
            break;
        const bool format = &from == &m_toFormat;
        Batch* batch = from.front();
        from.pop_front();
        // After a failed write nothing more is written: the pass breaks off there.
        bool skip = m_failed;
        ReleaseSRWLockExclusive(&m_lock);
        if (format && !skip)
            Format(*batch);
        bool ok = skip || Write(*batch);
        AcquireSRWLockExclusive(&m_lock);
        // A skipped batch counts as failed too: the pass ends before the lowest one.
        if ((skip || !ok) && (!m_failed || batch->sector < m_failedSector)) {
            m_failed = true;
            m_failedSector = batch->sector;
        }
        m_free.push_back(batch);
        --m_busy;
        WakeConditionVariable(&m_done);
    }
    ReleaseSRWLockExclusive(&m_lock);
}
