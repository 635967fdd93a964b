#pragma once

#include <afx.h>
#include <memory>

class CWindowedFile;

// The file a record reader reads from, in a form that answers position queries without a system
// call: every nested record's frame asks its file where it stands and gives the archive's
// read-ahead back, which on a plain file costs system calls and a new read per record. A windowed
// or memory file is read as it is, another open file through a window over its handle.
class CRecordFileSource
{
public:
    // From the file's current position on.
    explicit CRecordFileSource(CFile& file);
    ~CRecordFileSource();
    CRecordFileSource(const CRecordFileSource&) = delete;
    CRecordFileSource& operator=(const CRecordFileSource&) = delete;

    CFile& GetFile() { return *m_pFile; }
    // Puts the given file where the source stands.
    void SyncFile();

    // Archives over the source refill often; a small buffer keeps each refill cheap.
    static const UINT kArchiveBufferSize = 256;

private:
    CFile& m_file;
    CFile* m_pFile;
    std::unique_ptr<CWindowedFile> m_window;
};
