/*
 * Shows one file's or folder's properties and, for a folder, counts its contents on a worker
 * thread. Page and worker share a FolderTally: the worker adds to it under its lock and posts a
 * message, and the page then copies the figures and redraws its texts. The worker never touches
 * the page object, only the tally and the window handle in it. Closing the page clears the run
 * flag and waits a limited time, after which a slow worker may finish on its own.
 */
#include "ShellFilePropPage.h"

#include <atomic>
#include <shellapi.h>

#include "SystemFunctions.h"
#include "UnusedDialogsIds.h"

namespace {

// Taken from the WM_APP range, which Windows leaves to applications for private messages.
const UINT WM_TALLY_CHANGED = WM_APP + 0x31;
const DWORD kStopWaitMs = 5000;

} // namespace

// What the folder count shares with its page. The thread keeps its own reference, so a count
// that outlives the page writes only here.
struct FolderTally
{
    // Guards the three totals. The window handle and root path need no lock, being set before the
    // thread starts and only read afterwards.
    CRITICAL_SECTION lock;
    std::atomic<LONG> bRun;
    HWND hWnd;
    CString strRoot;
    ULONGLONG nBytes;
    int nFiles;
    int nFolders;

    FolderTally() : bRun(1), hWnd(NULL), nBytes(0), nFiles(0), nFolders(0) { InitializeCriticalSection(&lock); }
    ~FolderTally() { DeleteCriticalSection(&lock); }
};

namespace {

void Report(FolderTally& tally)
{
    // Posted, not sent: a sent message would block the worker while the page's thread sits waiting
    // for it in StopCounting. It carries no figures, since the page reads them from the tally.
    if (tally.bRun && IsWindow(tally.hWnd))
        PostMessageA(tally.hWnd, WM_TALLY_CHANGED, 0, 0);
}

void Walk(FolderTally& tally, const CString& strFolder)
{
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(strFolder + "\\*.*", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        // Checked at every entry so that a stop takes effect soon. Leaving by break still reaches
        // FindClose.
        if (!tally.bRun)
            break;
        if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0)
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            EnterCriticalSection(&tally.lock);
            ++tally.nFolders;
            LeaveCriticalSection(&tally.lock);
            // The lock is released before descending, so the page can read the totals during a
            // long walk. A folder that cannot be listed is still counted, but adds nothing
            // further.
            Walk(tally, strFolder + "\\" + data.cFileName);
        } else {
            EnterCriticalSection(&tally.lock);
            ++tally.nFiles;
            // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301 bytes.
            tally.nBytes += ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
            LeaveCriticalSection(&tally.lock);
        }
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    // One message per folder rather than per file keeps the page's queue short.
    Report(tally);
}

// Runs on the worker thread.
DWORD WINAPI CountFolder(LPVOID pParam)
{
    // Takes over the heap-allocated reference from StartCounting and frees it when the thread
    // returns. The tally goes with it if the page has let go already.
    std::unique_ptr<std::shared_ptr<FolderTally>> pTally((std::shared_ptr<FolderTally>*)pParam);
    FolderTally& tally = **pTally;
    CString strRoot = tally.strRoot;
    if (strRoot.GetLength() > 0 && strRoot[strRoot.GetLength() - 1] == '\\')
        strRoot = strRoot.Left(strRoot.GetLength() - 1);
    Walk(tally, strRoot);
    // Covers a root that could not be listed, where Walk returns without reporting.
    Report(tally);
    return 0;
}

} // namespace

CShellFilePropPage::CShellFilePropPage()
    : CPropertyPage(IDD_SHELL_FILE_PROP), m_dwAttributes(0), m_hIcon(NULL), m_hThread(NULL)
{
}

CShellFilePropPage::~CShellFilePropPage()
{
    // The worker is told to stop before the members go. The icon came from SHGetFileInfo, which
    // leaves it to the caller to destroy.
    StopCounting();
    if (m_hIcon != NULL)
        DestroyIcon(m_hIcon);
}

void CShellFilePropPage::SetItem(LPCTSTR pszName, LPCTSTR pszPath, LPCTSTR pszType)
{
    m_strName = pszName != NULL ? pszName : "";
    m_strPath = pszPath != NULL ? pszPath : "";
    m_strType = pszType != NULL ? pszType : "";
}

CString CShellFilePropPage::FormatSizeText(ULONGLONG nBytes)
{
    const ULONGLONG kMega = 1048576;
    CString text;
    // The limits themselves belong to the smaller unit: 1048576 bytes show as "1024.0KB (1048576
    // bytes)". Counts in the lower two branches are at most 1 GB and fit an int; the first branch
    // prints 64 bits and drops the fraction of a megabyte.
    if (nBytes > 1073741824ull)
        text.Format("%dMB (%I64d bytes)", (int)(nBytes / kMega), (long long)nBytes);
    else if (nBytes > kMega)
        text.Format("%.1fMB (%d bytes)", (double)nBytes / kMega, (int)nBytes);
    else
        text.Format("%.1fKB (%d bytes)", (double)nBytes / 1024, (int)nBytes);
    return text;
}

CString CShellFilePropPage::FormatContentsText(int nFiles, int nFolders)
{
    CString text;
    text.Format("%d files, %d folders", nFiles, nFolders);
    return text;
}

BEGIN_MESSAGE_MAP(CShellFilePropPage, CPropertyPage)
    ON_WM_PAINT()
    ON_CONTROL_RANGE(BN_CLICKED, IDC_FILE_PROP_READ_ONLY, IDC_FILE_PROP_SYSTEM, OnAttributeClicked)
    ON_MESSAGE(WM_TALLY_CHANGED, OnTallyChanged)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CShellFilePropPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_strPath.IsEmpty())
        return TRUE;
    CString strFolder;
    GetDirectoryPart(strFolder, m_strPath);
    SetDlgItemText(IDC_FILE_PROP_NAME, m_strName);
    SetDlgItemText(IDC_FILE_PROP_FOLDER, strFolder);
    SetDlgItemText(IDC_FILE_PROP_TYPE, m_strType);

    WIN32_FILE_ATTRIBUTE_DATA data;
    BOOL bFound = GetFileAttributesExA(m_strPath, GetFileExInfoStandard, &data);
    if (bFound) {
        m_dwAttributes = data.dwFileAttributes;
        SetDlgItemText(IDC_FILE_PROP_CREATED, FormatFileTime(data.ftCreationTime, 3));
        SetDlgItemText(IDC_FILE_PROP_MODIFIED, FormatFileTime(data.ftLastWriteTime, 3));
        SetDlgItemText(IDC_FILE_PROP_ACCESSED, FormatFileTime(data.ftLastAccessTime, 3));
    }
    // Also runs when the attributes could not be read; they are still 0 then and all boxes stay
    // clear.
    WriteAttributes();

    char szShort[MAX_PATH] = "";
    if (GetShortPathNameA(m_strPath, szShort, sizeof(szShort)) > 0 && szShort[0] != '\0') {
        CString strShort;
        GetFileNamePart(strShort, szShort);
        SetDlgItemText(IDC_FILE_PROP_SHORT_NAME, strShort);
    }

    SHFILEINFOA info = {};
    if (SHGetFileInfoA(m_strPath, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_LARGEICON) != 0)
        m_hIcon = info.hIcon;

    if (bFound && (m_dwAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // Zeros stand here until the worker's first message arrives.
        SetDlgItemText(IDC_FILE_PROP_SIZE, FormatSizeText(0));
        SetDlgItemText(IDC_FILE_PROP_CONTENTS, FormatContentsText(0, 0));
        StartCounting();
    } else if (bFound) {
        SetDlgItemText(IDC_FILE_PROP_SIZE,
                       FormatSizeText(((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow));
    }
    return TRUE;
}

void CShellFilePropPage::OnOK()
{
    // Stops the worker while the page and its window still exist.
    StopCounting();
    CPropertyPage::OnOK();
}

void CShellFilePropPage::OnCancel()
{
    StopCounting();
    CPropertyPage::OnCancel();
}

void CShellFilePropPage::OnPaint()
{
    // Created before the early return on purpose: its constructor validates the window, and
    // without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CWnd* pPlace = GetDlgItem(IDC_FILE_PROP_ICON);
    if (m_hIcon == NULL || pPlace == NULL)
        return;
    CRect rect;
    pPlace->GetWindowRect(&rect);
    // The placeholder's position comes in screen coordinates, while drawing uses those of the
    // page.
    ScreenToClient(&rect);
    DrawIconEx(dc.GetSafeHdc(), rect.left, rect.top, m_hIcon, 32, 32, 0, NULL, DI_NORMAL);
}

// The message map sends a whole id range here, so the ids of the four boxes must stay between the
// read-only and the system one.
void CShellFilePropPage::OnAttributeClicked(UINT)
{
    // The boxes only show the attributes: a click puts the stored state back.
    WriteAttributes();
}

void CShellFilePropPage::WriteAttributes()
{
    const struct {
        UINT nId;
        DWORD dwBit;
    } boxes[] = {{IDC_FILE_PROP_READ_ONLY, FILE_ATTRIBUTE_READONLY},
                 {IDC_FILE_PROP_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
                 {IDC_FILE_PROP_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE},
                 {IDC_FILE_PROP_SYSTEM, FILE_ATTRIBUTE_SYSTEM}};
    for (const auto& box : boxes)
        CheckDlgButton(box.nId, (m_dwAttributes & box.dwBit) ? BST_CHECKED : BST_UNCHECKED);
}

void CShellFilePropPage::StartCounting()
{
    m_tally = std::make_shared<FolderTally>();
    m_tally->hWnd = m_hWnd;
    m_tally->strRoot = m_strPath;
    // The thread gets a reference of its own on the heap, because m_tally may be gone before it
    // ends. The fields above must be set before CreateThread, as the worker may start at once.
    auto* pShared = new std::shared_ptr<FolderTally>(m_tally);
    DWORD dwId = 0;
    m_hThread = CreateThread(NULL, 0, CountFolder, pShared, 0, &dwId);
    if (m_hThread == NULL)
        delete pShared;
}

// May be called repeatedly, as OnOK, OnCancel, OnDestroy and the destructor do; once the handle is
// NULL there is nothing to wait for.
void CShellFilePropPage::StopCounting()
{
    if (m_tally)
        m_tally->bRun = 0;
    if (m_hThread != NULL) {
        WaitForSingleObject(m_hThread, kStopWaitMs);
        // Closing the handle does not end the thread. One that outlasts the wait goes on with its
        // own reference and posts nothing more, its run flag being 0.
        CloseHandle(m_hThread);
        m_hThread = NULL;
    }
}

LRESULT CShellFilePropPage::OnTallyChanged(WPARAM, LPARAM)
{
    if (!m_tally)
        return 0;
    // The three totals are copied together so that they match. The texts are set after the lock is
    // released, which keeps the worker from waiting on the dialog.
    EnterCriticalSection(&m_tally->lock);
    ULONGLONG nBytes = m_tally->nBytes;
    int nFiles = m_tally->nFiles;
    int nFolders = m_tally->nFolders;
    LeaveCriticalSection(&m_tally->lock);
    SetDlgItemText(IDC_FILE_PROP_SIZE, FormatSizeText(nBytes));
    SetDlgItemText(IDC_FILE_PROP_CONTENTS, FormatContentsText(nFiles, nFolders));
    return 0;
}

void CShellFilePropPage::OnDestroy()
{
    // Catches a window destroyed without OnOK or OnCancel, so the count does not run on for a page
    // that is gone.
    StopCounting();
    CPropertyPage::OnDestroy();
}
