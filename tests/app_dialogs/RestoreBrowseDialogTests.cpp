/*
 * Runs the restore browser against a scripted worker thread and checks the tree it shows and the
 * requests it sends. JobList supplies the files and folders, the dialog turns them into a tree,
 * and StartPartialRestore sends a request to the thread whose id stands in the browse parameters.
 * ScriptedWorker records the destination paths, marks the request done and frees it once the
 * dialog has acknowledged it. The test reads those records after the dialog has closed, relying on
 * the worker's request count to know that they are complete.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DialogDriver.h"
#include "FileInfoClass.h"
#include "ObjectInfoClass.h"
#include "RestoreBrowseDialog.h"
#include "RestoreCopyFileInfoClass.h"
#include "StateWait.h"
#include "ThreadMessageClasses.h"
#include "resource.h"

namespace
{
// The restore worker in browse mode, scripted: it answers each request 119 by recording the
// destinations, setting done (and close when told), and deletes the request once acknowledged.
class ScriptedWorker
{
public:
    // closeOnRequest counts from 1: with 2, the second request is the one that tells the browser
    // to close. The constructor waits up to five seconds for m_ready, because a message posted to
    // a thread that has no message queue yet is lost.
    explicit ScriptedWorker(int closeOnRequest) : m_closeOnRequest(closeOnRequest), m_requests(0)
    {
        m_ready = ::CreateEventA(NULL, TRUE, FALSE, NULL);
        m_thread = ::CreateThread(NULL, 0, Run, this, 0, &m_threadId);
        ::WaitForSingleObject(m_ready, 5000);
    }
    // WM_QUIT makes GetMessage return 0, which ends the loop. The thread uses this object's
    // members, so its end is awaited before the handles and members go away.
    ~ScriptedWorker()
    {
        ::PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
        ::WaitForSingleObject(m_thread, 5000);
        ::CloseHandle(m_thread);
        ::CloseHandle(m_ready);
    }
    static DWORD WINAPI Run(LPVOID self) { return static_cast<ScriptedWorker*>(self)->Loop(); }
    DWORD Loop()
    {
        // The PeekMessage call removes nothing; it forces the system to create the thread's
        // message queue before m_ready announces it.
        MSG msg;
        ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE);
        ::SetEvent(m_ready);
        while (::GetMessage(&msg, NULL, 0, 0) > 0) {
            if (msg.message != WM_STATUS_ANSWER || msg.wParam != kStatusRestoreFiles)
                continue;
            ShowRestoreBrowseRestoreFileParamClass* request =
                reinterpret_cast<ShowRestoreBrowseRestoreFileParamClass*>(msg.lParam);
            CRestoreCopyFileInfoClass* list = request->GetRestoreList<CRestoreCopyFileInfoClass>();
            // The paths are copied because the request they come from is deleted at the end of
            // this pass.
            std::vector<CString> paths;
            for (int i = 0; list != NULL && i < list->GetCount(); ++i)
                paths.push_back(list->GetPath(i));
            // The list first: the test reads it once the count has grown.
            m_destinations.push_back(paths);
            ++m_requests;
            // The close flag is set before m_done, so that it is already in place when the dialog
            // sees the request as finished.
            if (m_requests == m_closeOnRequest)
                request->m_closeBrowser = TRUE;
            request->m_done = TRUE;
            // The dialog may still read the request after m_done, so it is freed only after the
            // acknowledgement. From posting on, the worker owns it.
            while (!request->m_acknowledged)
                ::Sleep(5);
            delete request;
        }
        return 0;
    }
    int m_closeOnRequest;
    // Written by the worker thread and polled by the test thread.
    volatile LONG m_requests;
    std::vector<std::vector<CString>> m_destinations;
    HANDLE m_ready;
    HANDLE m_thread;
    DWORD m_threadId;
};

HWND Browser()
{
    return FindThreadDialog("IDS_RESTORE_BROWSE_DIALOG");
}

// A job list of files and folders with their catalog objects (no data blocks).
struct JobList
{
    // Three files share a folder, one of them spelled "c:\A" to check that spelling by case does
    // not split the tree. The folder has its own entry as well.
    JobList()
    {
        AddFile("C:\\a\\b.txt");
        AddFile("C:\\a\\c.txt");
        AddFile("c:\\A\\d.txt");
        AddFile("C:\\z.txt");
        list.AddFolder("C:\\a", NewObject());
    }
    // Objects and records belong to the two vectors, not to the list. The list member is destroyed
    // after this body, when what it points to is already gone.
    ~JobList()
    {
        for (CObjectInfoClass* object : objects)
            delete object;
        for (CFileInfoClass* record : records)
            delete record;
    }
    CObjectInfoClass* NewObject()
    {
        objects.push_back(new CObjectInfoClass);
        return objects.back();
    }
    void AddFile(const char* path)
    {
        records.push_back(new CFileInfoClass);
        list.InsertFile(path, NewObject(), records.back(), records.back());
    }
    CRestoreCopyFileInfoClass list;
    std::vector<CObjectInfoClass*> objects;
    std::vector<CFileInfoClass*> records;
};

// Joins the texts of the direct children with commas, in tree order. A NULL parent stands for the
// top level.
CString Children(CTreeCtrl& tree, HTREEITEM parent)
{
    CString text;
    for (HTREEITEM child = tree.GetChildItem(parent); child != NULL; child = tree.GetNextSiblingItem(child))
        text += (text.IsEmpty() ? "" : ",") + tree.GetItemText(child);
    return text;
}
}

TEST(RestoreBrowser, TreeOfTheJobListAndRequestsAnsweredByTheWorker)
{
    JobList job;
    ScriptedWorker worker(2);
    ShowRestoreBrowseParamClass request(&job.list, NULL);
    // Directs the browser's requests to the scripted thread.
    request.m_senderThreadId = worker.m_threadId;
    request.m_answerWanted = TRUE;
    CRestoreBrowseDialog browser(NULL, &request, NULL);
    DialogDriver driver;
    driver.Step([&] {
        CTreeCtrl& tree = browser.m_tree;
        EXPECT_STREQ("C", Children(tree, NULL));
        HTREEITEM c = tree.GetRootItem();
        // The job list holds files without data pieces newest first, then the folder; the tree
        // follows its order and joins "c:\A" with "C:\a".
        EXPECT_STREQ("z.txt,A", Children(tree, c));
        HTREEITEM a = tree.GetNextSiblingItem(tree.GetChildItem(c));
        EXPECT_STREQ("d.txt,c.txt,b.txt", Children(tree, a));
        EXPECT_STREQ("C:\\A", browser.m_tree.GetItemPath(a));
        browser.StartPartialRestore(browser.m_tree.GetItemPath(a), "D:\\x");
        EXPECT_FALSE(browser.IsIdle());
        EXPECT_FALSE(IsEnabled(Browser(), IDC_RESTORE_BROWSE_SAVE_AS));
        EXPECT_FALSE(IsEnabled(Browser(), IDCANCEL));
    });
    // Empty steps let time pass, so that the worker can answer and the dialog can take up the
    // answer before the next checks.
    for (int i = 0; i < 8; ++i)
        driver.Step([] {});
    driver.Step([&] {
        HWND w = Browser();
        EXPECT_TRUE(browser.IsIdle());
        EXPECT_TRUE(IsEnabled(w, IDC_RESTORE_BROWSE_SAVE_AS));
        EXPECT_TRUE(IsEnabled(w, IDCANCEL));
        // The second answer asks the browser to close.
        browser.StartPartialRestore("C:\\z.txt", "D:\\y");
    });
    // No step clicks Cancel here; the dialog ends because the second answer set the close flag.
    EXPECT_EQ(IDCANCEL, browser.DoModal());
    ASSERT_EQ(2u, driver.m_boxes.size()) << Joined(driver.m_boxes);
    EXPECT_STREQ("IDS_MESSAGEBOX_PARTIAL_RESTORE_FINISHED", driver.m_boxes[0]);
    EXPECT_STREQ("IDS_MESSAGEBOX_PARTIAL_RESTORE_FINISHED", driver.m_boxes[1]);
    ASSERT_TRUE(WaitUntil("the second request at the worker", [&] { return worker.m_requests >= 2; }));
    ASSERT_EQ(2u, worker.m_destinations.size());
    const std::vector<CString>& first = worker.m_destinations[0];
    ASSERT_EQ(4u, first.size());
    // Choosing "C:\A" drops what lies above that folder and keeps its name: "C:\a\b.txt" becomes
    // "D:\x\a\b.txt". Entries keep their own spelling of the folder, and files come in the order
    // they were added, unlike in the tree. "z.txt" lies outside the folder, so four entries
    // remain.
    EXPECT_STREQ("D:\\x\\a\\b.txt", first[0]);
    EXPECT_STREQ("D:\\x\\a\\c.txt", first[1]);
    EXPECT_STREQ("D:\\x\\A\\d.txt", first[2]);
    EXPECT_STREQ("D:\\x\\a", first[3]);   // folders after files
    ASSERT_EQ(1u, worker.m_destinations[1].size());
    EXPECT_STREQ("D:\\y\\z.txt", worker.m_destinations[1][0]);
}
