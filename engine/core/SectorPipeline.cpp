// Writer threads of a write pass.
#include "SectorPipeline.h"

#include "AudioSource.h"
#include "OvDevice.h"

namespace {

const size_t kBatches = 8;
const uint32_t kUserBytes = OVD_RAW_SECTOR;   // the largest user size: audio

} // namespace

SectorPipeline::SectorPipeline(int handle, bool cd) : m_handle(handle), m_cd(cd)
{
    m_writers[0].owner = m_writers[1].owner = this;
    m_writers[1].raw = true;
}

SectorPipeline::~SectorPipeline()
{
    AcquireSRWLockExclusive(&m_lock);
    m_quit = true;
    WakeAllConditionVariable(&m_changed);
    ReleaseSRWLockExclusive(&m_lock);
    for (Writer& writer : m_writers) {
        if (writer.thread) {
            WaitForSingleObject(writer.thread, INFINITE);
            CloseHandle(writer.thread);
        }
    }
    if (m_filesOpen)
        OvdEndSectorWrites(m_handle);
}

bool SectorPipeline::Start()
{
    for (size_t i = 0; i < kBatches; ++i) {
        std::unique_ptr<Batch> batch(new Batch);
        batch->user.resize(size_t(kBatchSectors) * kUserBytes);
        if (m_cd)
            batch->raw.resize(size_t(kBatchSectors) * OVD_RAW_SECTOR);
        m_free.push_back(batch.get());
        m_batches.push_back(std::move(batch));
    }
    for (Writer& writer : m_writers) {
        if (writer.raw && !m_cd)
            continue;
        writer.thread = CreateThread(nullptr, 0, WriterMain, &writer, 0, nullptr);
        if (!writer.thread)
            return false;
    }
    return true;
}

SectorPipeline::Batch* SectorPipeline::Acquire()
{
    AcquireSRWLockExclusive(&m_lock);
    while (m_free.empty())
        SleepConditionVariableSRW(&m_changed, &m_lock, INFINITE, 0);
    Batch* batch = m_free.back();
    m_free.pop_back();
    ReleaseSRWLockExclusive(&m_lock);
    batch->sector = 0;
    batch->count = 0;
    batch->toImage = false;
    batch->rawIsUser = false;
    batch->convert = false;
    batch->form = 0;
    return batch;
}

void SectorPipeline::Submit(Batch* batch)
{
    if (!m_filesOpen && batch->count) {
        m_filesOpen = OvdBeginSectorWrites(m_handle) != 0;
        m_firstSector = batch->sector;
    }
    AcquireSRWLockExclusive(&m_lock);
    batch->writers = 0;
    if (batch->count) {
        if (batch->toImage) {
            m_writers[0].queue.push_back(batch);
            ++batch->writers;
        }
        if (m_cd) {
            m_writers[1].queue.push_back(batch);
            ++batch->writers;
        }
    }
    if (batch->writers) {
        ++m_busy;
        WakeAllConditionVariable(&m_changed);
    } else {
        m_free.push_back(batch);
    }
    ReleaseSRWLockExclusive(&m_lock);
}

bool SectorPipeline::Drain(uint32_t* failedSector)
{
    AcquireSRWLockExclusive(&m_lock);
    while (m_busy)
        SleepConditionVariableSRW(&m_changed, &m_lock, INFINITE, 0);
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

void SectorPipeline::Release(Batch* batch)
{
    if (--batch->writers == 0) {
        m_free.push_back(batch);
        --m_busy;
    }
    WakeAllConditionVariable(&m_changed);
}

DWORD WINAPI SectorPipeline::WriterMain(LPVOID context)
{
    Writer* writer = static_cast<Writer*>(context);
    writer->owner->Run(*writer);
    return 0;
}

void SectorPipeline::Run(Writer& writer)
{
    AcquireSRWLockExclusive(&m_lock);
    for (;;) {
        while (writer.queue.empty() && !m_quit)
            SleepConditionVariableSRW(&m_changed, &m_lock, INFINITE, 0);
        if (writer.queue.empty())
            break;
        Batch* batch = writer.queue.front();
        writer.queue.pop_front();
        // After a failed write nothing more is written: the pass breaks off there.
        bool skip = m_failed;
        ReleaseSRWLockExclusive(&m_lock);
        bool ok = true;
        if (!skip) {
            // The raw writer formats the data sectors itself, while the image writer writes them.
            if (writer.raw && batch->convert) {
                const uint32_t unit = FormUserBytes(batch->form);
                for (uint32_t i = 0; i < batch->count; ++i)
                    MakeRawSector(batch->form, batch->sector + i, batch->user.data() + size_t(i) * unit,
                                  batch->raw.data() + size_t(i) * OVD_RAW_SECTOR);
            }
            if (writer.raw)
                ok = OvdWriteRawSectors(m_handle, batch->sector,
                                        batch->rawIsUser ? batch->user.data() : batch->raw.data(),
                                        batch->count) != 0;
            else
                ok = OvdWriteSectors(m_handle, batch->sector, batch->user.data(), batch->count) != 0;
        }
        AcquireSRWLockExclusive(&m_lock);
        // A skipped batch counts as failed too: the pass ends before the lowest one.
        if ((skip || !ok) && (!m_failed || batch->sector < m_failedSector)) {
            m_failed = true;
            m_failedSector = batch->sector;
        }
        Release(batch);
    }
    ReleaseSRWLockExclusive(&m_lock);
}
