#pragma once
#include <afx.h>
#include <vector>

// A file whose reads, writes, seeks and position queries go through one window of its bytes in
// memory: the archives of catalogs and histories step back to patch sizes and to give back
// read-ahead for every record, which on the file itself costs system calls per record. Bytes
// reach the file when the window moves, on Flush and on Close. One handle only: the file must not
// change under it while open.
class CWindowedFile : public CFile
{
public:
    explicit CWindowedFile(UINT windowSize = 256 * 1024);
    ~CWindowedFile() override;

    BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = NULL) override;
    // Reads another object's open file through the window, from that file's position on. The
    // handle stays the other object's: Detach gives it back before either is closed.
    void AttachForReading(const CFile& file);
    void Detach();
    ULONGLONG GetPosition() const override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    void SetLength(ULONGLONG length) override;
    ULONGLONG GetLength() const override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

private:
    // Writes the changed bytes of the window to the file.
    void WriteBack();
    // Empties the window and puts it at the position, filled from the file when reading.
    void MoveWindow(ULONGLONG position, BOOL fill);

    std::vector<BYTE> m_window;
    ULONGLONG m_windowStart;   // file offset of the window's first byte
    size_t m_windowBytes;      // valid bytes in the window
    size_t m_dirtyFrom;        // changed bytes: [m_dirtyFrom, m_dirtyTo) of the window
    size_t m_dirtyTo;
    ULONGLONG m_position;
    ULONGLONG m_length;
};
