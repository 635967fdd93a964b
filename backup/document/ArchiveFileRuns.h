#pragma once

#include <afx.h>

// The runs of the document files over files and archives, with what the file and archive
// classes throw caught in one place.

const UINT kArchiveFileBufferSize = 4096;

// The answer of work, or failed when it throws.
template <class Result, class Work>
Result RunCatching(Result failed, Work work)
{
    try {
        return work();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return failed;
}

// work(archive) on an archive of the mode and buffer size over the open file; when it answers
// TRUE the archive and the file are closed. FALSE when work answers FALSE or anything throws.
template <class Work>
BOOL RunOnArchive(CFile& file, UINT archiveMode, UINT bufferSize, Work work)
{
    return RunCatching(FALSE, [&]() -> BOOL {
        CArchive ar(&file, archiveMode, bufferSize);
        if (!work(ar))
            return FALSE;
        ar.Close();
        file.Close();
        return TRUE;
    });
}

// Opens the file at the path with the flags and runs work(file, archive) as RunOnArchive does;
// FALSE as well when the file cannot be opened.
template <class File, class Work>
BOOL RunOnArchiveFile(const char* path, UINT openFlags, UINT archiveMode, Work work)
{
    return RunCatching(FALSE, [&]() -> BOOL {
        File file;
        if (!file.Open(path, openFlags))
            return FALSE;
        return RunOnArchive(file, archiveMode, kArchiveFileBufferSize,
                            [&](CArchive& ar) -> BOOL { return work(file, ar); });
    });
}

// The answer of work, or failed when it throws or the file's position cannot be had; the
// file's position is put back afterwards.
template <class Result, class Work>
Result RunKeepingPosition(CFile& file, Result failed, Work work)
{
    ULONGLONG start = 0;
    if (!RunCatching(FALSE, [&]() -> BOOL {
            start = file.GetPosition();
            return TRUE;
        }))
        return failed;
    const Result result = RunCatching(failed, work);
    RunCatching(FALSE, [&]() -> BOOL {
        file.Seek((LONGLONG)start, CFile::begin);
        return TRUE;
    });
    return result;
}
