// Files (disk, memory, text), file search, times, threads and synchronisation objects.
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Open reports failure through e instead of throwing, so the cause can be returned as a plain
// value. When the open succeeds, the local file closes on return and the probe leaves no handle
// behind.
int OpenCause(LPCTSTR lpszPath, UINT nFlags)
{
    CFile file;
    CFileException e;
    if (file.Open(lpszPath, nFlags, &e))
        return CFileException::none;
    return e.m_cause;
}

}  // namespace

TEST(File, OpenFlagsHaveTheirValues)
{
    // modeRead is 0 and adds nothing; the sum is 1 + 0x1000 + 0x10. Access is a small number
    // rather than a set of bits, which is why modeReadWrite is 2 and not modeRead | modeWrite.
    EXPECT_EQ(CFile::modeRead | CFile::modeWrite | CFile::modeCreate | CFile::shareExclusive, 0x1011);
    EXPECT_EQ(CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyWrite, 0x3021);
    EXPECT_EQ(CFile::shareDenyNone, 0x40);
    EXPECT_EQ(CFile::modeReadWrite, 2);
}

TEST(File, CreateTruncateAndKeep)
{
    CTempFile t;
    {
        // Each stage has its own block so that the file is closed before the next stage opens the
        // same path.
        CFile file(t.m_strPath, CFile::modeCreate | CFile::modeWrite);
        file.Write("hello world", 11);
        EXPECT_STREQ(file.GetFileName(), "test.bin");
        EXPECT_EQ(file.GetFilePath().Right(9), "\\test.bin");
    }
    {
        // modeNoTruncate makes modeCreate keep an existing file, so the 11 bytes are still there.
        CFile file(t.m_strPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        EXPECT_EQ(file.GetLength(), 11u);
        EXPECT_EQ(file.SeekToEnd(), 11u);
        file.Write("!", 1);
        // With "!" added the file is 12 bytes long and the position is 12. Going back 6 lands on
        // index 6, the 'w', so a request for 7 bytes gets just 6. The zeroed buffer supplies the
        // terminator.
        file.Seek(-6, CFile::current);
        char sz[8] = {};
        EXPECT_EQ(file.Read(sz, 7), 6u);
        EXPECT_STREQ(sz, "world!");
        EXPECT_EQ(file.Read(sz, 7), 0u);
        // Shortening the file also brings the position, which was 12, back to the new end.
        file.SetLength(5);
        EXPECT_EQ(file.GetLength(), 5u);
        EXPECT_EQ(file.GetPosition(), 5u);
    }
    EXPECT_EQ(ReadAllBytes(t.m_strPath), B({ 'h', 'e', 'l', 'l', 'o' }));
    {
        // Without modeNoTruncate, opening alone empties the file; nothing needs to be written.
        CFile file(t.m_strPath, CFile::modeCreate | CFile::modeWrite);
    }
    EXPECT_TRUE(ReadAllBytes(t.m_strPath).empty());
}

TEST(File, FailuresCarryCauseAndError)
{
    CTempFile t;
    CString strMissing = t.m_strDir + "\\missing.txt";
    // A missing file in an existing directory and a missing directory are reported as different
    // causes.
    EXPECT_EQ(OpenCause(strMissing, CFile::modeRead), CFileException::fileNotFound);
    EXPECT_EQ(OpenCause(t.m_strDir + "\\no\\such\\x.txt", CFile::modeRead), CFileException::badPath);

    // While this handle is open the second open must fail, even though it offers to share
    // everything itself: the first opener's exclusive mode decides.
    CFile file(t.m_strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    EXPECT_EQ(OpenCause(t.m_strPath, CFile::modeRead | CFile::shareDenyNone), CFileException::sharingViolation);
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);

    int nCause = -1;
    LONG lOsError = 0;
    // Unlike Open, the constructor throws. nCause starts at -1 so that a missing exception fails
    // the check below, and the handler must Delete the exception it caught.
    try {
        CFile missing(strMissing, CFile::modeRead);
    } catch (CFileException* e) {
        nCause = e->m_cause;
        lOsError = e->m_lOsError;
        e->Delete();
    }
    EXPECT_EQ(nCause, CFileException::fileNotFound);
    EXPECT_EQ(lOsError, ERROR_FILE_NOT_FOUND);

    CFileStatus status;
    EXPECT_TRUE(CFile::GetStatus(t.m_strPath, status));
    EXPECT_EQ(status.m_size, 0u);
    EXPECT_FALSE(CFile::GetStatus(strMissing, status));
    // The rename gives the missing name a file, so the same query that just failed now succeeds,
    // until Remove takes the file away again.
    CFile::Rename(t.m_strPath, strMissing);
    EXPECT_TRUE(CFile::GetStatus(strMissing, status));
    CFile::Remove(strMissing);
    EXPECT_FALSE(CFile::GetStatus(strMissing, status));
}

TEST(MemFile, GrowsInSteps)
{
    // Memory is taken in multiples of 16: 40 bytes need 48, and the later write at 50 needs 64.
    // GetLength reports the bytes in use, not the memory reserved.
    CMemFile file(16);
    Bytes data(40, 0x5A);
    file.Write(data.data(), 40);
    EXPECT_EQ(file.GetLength(), 40u);
    file.Seek(50, CFile::begin);   // beyond the end: the gap reads as zeros
    file.Write("x", 1);
    EXPECT_EQ(file.GetLength(), 51u);
    Bytes all = MemFileBytes(file);
    // Offsets 40 to 49 were never written, so 45 lies within the gap.
    EXPECT_EQ(all[45], 0);
    EXPECT_EQ(all[50], 'x');

    int nCause = -1;
    try {
        file.Seek(-1, CFile::begin);
    } catch (CFileException* e) {
        nCause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(nCause, CFileException::badSeek);

    // Shortening the file moves a position beyond the new end back to it.
    file.SetLength(4);
    EXPECT_EQ(file.GetPosition(), 4u);
    // Detach passes ownership to the caller and leaves the file empty. The buffer comes from
    // malloc, so it is released with free and not delete.
    BYTE* p = file.Detach();
    EXPECT_EQ(p[0], 0x5A);
    free(p);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MemFile, FixedBufferRefusesToGrow)
{
    BYTE buffer[8] = {};
    // No growth step is given, so it is zero and the file may not outgrow the caller's buffer.
    CMemFile file(buffer, sizeof(buffer));
    EXPECT_EQ(file.GetLength(), 8u);   // the whole fixed buffer is the file
    file.Write("12345678", 8);
    EXPECT_EQ(memcmp(buffer, "12345678", 8), 0);

    BOOL bThrown = FALSE;
    try {
        // The position is 8, the end of the buffer, so even one byte needs growth. The refused
        // write must leave the length alone.
        file.Write("9", 1);
    } catch (CMemoryException* e) {
        bThrown = TRUE;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    EXPECT_EQ(file.GetLength(), 8u);

    // Through an archive the overflow shows at the flush.
    file.SeekToBegin();
    bThrown = FALSE;
    try {
        CArchive ar(&file, CArchive::store);
        // Three DWORDs are 12 bytes for an 8-byte file, but they wait in the archive's own buffer,
        // so the inserts succeed and Close meets the error.
        ar << (DWORD)1 << (DWORD)2 << (DWORD)3;
        ar.Close();
    } catch (CMemoryException* e) {
        bThrown = TRUE;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);

    // Also when the archive is left without Close: its destructor's flush throws.
    file.SeekToBegin();
    bThrown = FALSE;
    try {
        // The archive is destroyed on leaving the try block, still in reach of the handler. This
        // relies on its destructor being allowed to throw, as C++ destructors are noexcept by
        // default and would end the program.
        CArchive ar(&file, CArchive::store);
        ar << (DWORD)1 << (DWORD)2 << (DWORD)3;
    } catch (CMemoryException* e) {
        bThrown = TRUE;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);

    // A growable attached buffer starts empty.
    BYTE* pGrow = (BYTE*)malloc(4);
    // The buffer must come from malloc because growing reallocates it. After 6 bytes have gone
    // into 4, pGrow may no longer be valid, so the pointer returned by Detach is the one to free.
    CMemFile grow(pGrow, 4, 4);
    EXPECT_EQ(grow.GetLength(), 0u);
    grow.Write("abcdef", 6);
    EXPECT_EQ(grow.GetLength(), 6u);
    free(grow.Detach());
}

TEST(StdioFile, ReadsAndWritesLines)
{
    CTempFile t("lines.txt");
    {
        // Text mode turns each "\n" into "\r\n" on disk and back again on reading.
        CStdioFile file(t.m_strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString("first\n");
        // A long line must come back as one piece, however many reads it takes internally.
        file.WriteString(CString('L', 600) + "\n");
        file.WriteString("last");
    }
    Bytes bytes = ReadAllBytes(t.m_strPath);
    // "first" fills offsets 0 to 4, so the line end sits at 5 and 6.
    EXPECT_EQ(bytes[5], '\r');
    EXPECT_EQ(bytes[6], '\n');

    CStdioFile file(t.m_strPath, CFile::modeRead | CFile::typeText);
    CString strLine;
    ASSERT_TRUE(file.ReadString(strLine));
    EXPECT_STREQ(strLine, "first");
    ASSERT_TRUE(file.ReadString(strLine));
    EXPECT_EQ(strLine.GetLength(), 600);
    // The last line has no line end but still counts as a line; only the call after it returns
    // FALSE.
    ASSERT_TRUE(file.ReadString(strLine));
    EXPECT_STREQ(strLine, "last");
    EXPECT_FALSE(file.ReadString(strLine));
}

TEST(FileFind, ListsEntries)
{
    CTempFile t;
    for (const char* name : { "a.txt", "b.txt", "c.dat" }) {
        CFile file(t.m_strDir + "\\" + name, CFile::modeCreate | CFile::modeWrite);
    }
    CString strFound;
    CFileFind finder;
    // FindFile only starts the search. FindNextFile has to run before an entry can be queried, and
    // its result tells whether another follows, so the last entry is handled with bMore already
    // FALSE.
    BOOL bMore = finder.FindFile(t.m_strDir + "\\*.txt");
    while (bMore) {
        bMore = finder.FindNextFile();
        strFound += finder.GetFileName() + ";";
        EXPECT_FALSE(finder.IsDirectory());
        EXPECT_EQ(finder.GetFilePath(), t.m_strDir + "\\" + finder.GetFileName());
    }
    // The order of the entries depends on the file system, so both are accepted.
    EXPECT_TRUE(strFound == "a.txt;b.txt;" || strFound == "b.txt;a.txt;") << (LPCTSTR)strFound;

    BOOL bDots = FALSE;
    // The same finder is used for a new search. The bare "*" also matches the "." and ".."
    // entries.
    bMore = finder.FindFile(t.m_strDir + "\\*");
    while (bMore) {
        bMore = finder.FindNextFile();
        bDots = bDots || finder.IsDots();
    }
    EXPECT_TRUE(bDots);
    EXPECT_FALSE(finder.FindFile(t.m_strDir + "\\*.none"));
    for (const char* name : { "a.txt", "b.txt", "c.dat" })
        CFile::Remove(t.m_strDir + "\\" + name);
}

TEST(Time, FieldsAndArithmetic)
{
    CTime t(2024, 2, 29, 13, 45, 30);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 2);
    EXPECT_EQ(t.GetDay(), 29);
    EXPECT_EQ(t.GetHour(), 13);
    EXPECT_EQ(t.GetMinute(), 45);
    EXPECT_EQ(t.GetSecond(), 30);
    // Days count from Sunday as 1.
    EXPECT_EQ(t.GetDayOfWeek(), 5);   // a Thursday
    EXPECT_STREQ(t.Format("%Y-%m-%d %H:%M:%S"), "2024-02-29 13:45:30");
    // 2024 is a leap year, so one day after 29 February is 1 March.
    CTime u = t + CTimeSpan(1, 0, 0, 0);
    EXPECT_EQ(u.GetMonth(), 3);
    EXPECT_EQ((u - t).GetDays(), 1);
    // Parts beyond their usual range are added up, not rejected: 90000 + 3660 + 1 = 93661 seconds.
    EXPECT_EQ(CTimeSpan(0, 25, 61, 1).GetTotalSeconds(), 25 * 3600 + 61 * 60 + 1);
    SYSTEMTIME st;
    ASSERT_TRUE(t.GetAsSystemTime(st));
    EXPECT_EQ(CTime(st), t);
    EXPECT_GT(CTime::GetCurrentTime().GetYear(), 2000);
}

namespace {

// Shared by the test and its worker, and owned by the test, so it must outlive the thread. The
// lock guards nCount; the two events start unsignalled.
struct WorkerState
{
    CCriticalSection lock;
    CEvent started;
    CEvent go;
    int nCount = 0;
};

UINT AFX_CDECL CountingWorker(LPVOID pParam)
{
    WorkerState* pState = (WorkerState*)pParam;
    pState->started.SetEvent();
    // Waiting here lets the test release the worker just before its own loop, so that the two
    // loops are likely to overlap.
    pState->go.Lock();
    for (int i = 0; i < 1000; i++) {
        // TRUE takes the lock at once, and the destructor gives it back at the end of each pass,
        // so the other thread gets a turn.
        CSingleLock lock(&pState->lock, TRUE);
        pState->nCount++;
    }
    return 7;
}

}  // namespace

TEST(Thread, WorkerStartsSuspendedAndRuns)
{
    WorkerState state;
    // The thread is created suspended so that m_bAutoDelete can be cleared before it runs.
    // Otherwise it could finish and delete its own object while the test still uses pThread.
    CWinThread* pThread = AfxBeginThread(CountingWorker, &state, THREAD_PRIORITY_HIGHEST, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    pThread->m_bAutoDelete = FALSE;
    EXPECT_NE(pThread->m_hThread, nullptr);
    EXPECT_NE(pThread->m_nThreadID, 0u);
    EXPECT_EQ(pThread->GetThreadPriority(), THREAD_PRIORITY_HIGHEST);
    // A suspended thread can't have signalled, so running into the timeout is the expected result.
    EXPECT_EQ(::WaitForSingleObject(state.started.m_hObject, 100), (DWORD)WAIT_TIMEOUT);

    pThread->ResumeThread();
    ASSERT_TRUE(state.started.Lock(5000));
    state.go.SetEvent();
    // Both sides add 1000 under the same lock. An unguarded increment could lose updates and end
    // below 2000.
    for (int i = 0; i < 1000; i++) {
        CSingleLock lock(&state.lock, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        state.nCount++;
    }
    // Only after this wait may nCount be read without the lock and state go out of scope.
    ASSERT_EQ(::WaitForSingleObject(pThread->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD dwExit = 0;
    ::GetExitCodeThread(pThread->m_hThread, &dwExit);
    EXPECT_EQ(dwExit, 7u);
    EXPECT_EQ(state.nCount, 2000);
    // With automatic deletion off, the object belongs to the test.
    delete pThread;
}

TEST(Thread, AutoDeleteAndExceptionsEndTheThread)
{
    // Static because the worker may still be busy after the test function has returned. The second
    // argument makes it a manual-reset event.
    static CEvent s_done(FALSE, TRUE);
    struct Local {
        static UINT AFX_CDECL Throwing(LPVOID)
        {
            s_done.SetEvent();
            AfxThrowUserException();
        }
    };
    CWinThread* pThread = AfxBeginThread(Local::Throwing, NULL);
    ASSERT_NE(pThread, nullptr);
    // The wait is for the signal, not for the end of the thread. The object deletes itself here,
    // so pThread must not be followed after the start.
    EXPECT_TRUE(s_done.Lock(5000));

    CMutex mutex(FALSE, NULL);
    // Without a second argument the lock object starts out unlocked and Lock has to be called.
    CSingleLock lock(&mutex);
    EXPECT_TRUE(lock.Lock(1000));
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsLocked());
}

TEST(File, DoubleByteNamesSplitOnRealSeparators)
{
    // The names below are double-byte characters only in code page 932; elsewhere their 0x5C bytes
    // would be real backslashes.
    if (::GetACP() != 932)
        GTEST_FAIL() << "needs code page 932: run with LC_ALL=ja_JP.UTF-8";
    const CString strName = CString("\x83\x5C\x95\x5C") + ".txt";   // both trail bytes are '\\'
    CTempFile t(strName);
    CFile file(t.m_strPath, CFile::modeCreate | CFile::modeWrite);
    // A search by bytes for the last backslash would stop at a trail byte and cut off part of the
    // name.
    EXPECT_STREQ(file.GetFileName(), strName);
    EXPECT_STREQ(file.GetFileTitle(), "\x83\x5C\x95\x5C");
    file.Close();

    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(t.m_strDir + "\\*.txt"));
    // The result is not checked because it is FALSE for the last entry, and there is just one. The
    // call is still needed to make that entry current.
    finder.FindNextFile();
    EXPECT_STREQ(finder.GetFileName(), strName);
    EXPECT_STREQ(finder.GetFilePath(), t.m_strPath);
}

namespace {

// A thread with its own message loop: it quits from InitInstance with code 5.
class CQuittingThread : public CWinThread
{
    // Dynamic creation lets AfxBeginThread build the object from its run-time class alone.
    DECLARE_DYNCREATE(CQuittingThread)
public:
    // Returning TRUE lets the thread go on to its message loop, where the quit message already
    // waits and ends it with code 5. FALSE would skip the loop.
    BOOL InitInstance() override
    {
        ::PostQuitMessage(5);
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(CQuittingThread, CWinThread)

}  // namespace

TEST(Thread, ThreadClassRunsItsMessageLoop)
{
    CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(CQuittingThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    ASSERT_TRUE(pThread->IsKindOf(RUNTIME_CLASS(CQuittingThread)));
    // Must happen before ResumeThread, because this thread ends almost at once and would delete
    // its object.
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    ASSERT_EQ(::WaitForSingleObject(pThread->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD dwExit = 0;
    ::GetExitCodeThread(pThread->m_hThread, &dwExit);
    EXPECT_EQ(dwExit, 5u);
    delete pThread;
}
