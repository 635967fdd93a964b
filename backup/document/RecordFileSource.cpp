/*
 * Chooses between reading the given file directly and reading it through a window.
 */
#include "RecordFileSource.h"

#include "WindowedFile.h"

CRecordFileSource::CRecordFileSource(CFile& file) : m_file(file), m_pFile(&file)
{
    if (dynamic_cast<CWindowedFile*>(&file) != NULL || dynamic_cast<CMemFile*>(&file) != NULL
        || file.m_hFile == CFile::hFileNull)
        return;
    m_window.reset(new CWindowedFile);
    m_window->AttachForReading(file);
    m_pFile = m_window.get();
}

CRecordFileSource::~CRecordFileSource()
{
    if (m_window)
        m_window->Detach();
}

void CRecordFileSource::SyncFile()
{
    // Reading through the window does not move m_file itself; without a window it is already in
    // place.
    if (m_window)
        m_file.Seek((LONGLONG)m_window->GetPosition(), CFile::begin);
}
