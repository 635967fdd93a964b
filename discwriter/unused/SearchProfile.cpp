/*
 * Fills one search condition with defaults and with a catalogue read from the system. Programs are
 * found by walking the Start menu folders and resolving each shortcut through COM; file types come
 * from the extension keys below HKEY_CLASSES_ROOT. The file types borrow their display names from
 * the program list, so the programs have to be collected first. Setting the defaults leaves both
 * catalogue lists in place and resets just one field in the file type entries.
 */
#include "SearchProfile.h"

#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>

namespace {

const char kUntitled[] = "\x96\xBC\x8F\xCC\x96\xA2\x90\xDD\x92\xE8";
// 90 days of 86400 seconds, 7776000 in all.
const time_t kRangeSeconds = 90 * 86400;

// Owner of an interface pointer.
template <class T> class CComRef
{
public:
    CComRef() : m_p(NULL) {}
    ~CComRef()
    {
        if (m_p != NULL)
            m_p->Release();
    }
    // A copy would release the same pointer twice.
    CComRef(const CComRef&) = delete;
    CComRef& operator=(const CComRef&) = delete;
    // Hands out the inner pointer's address for calls that return an interface. Use it only while
    // the reference is empty, as a pointer already held would be overwritten without a Release.
    T** operator&() { return &m_p; }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }

private:
    T* m_p;
};

CString Extension(const CString& strPath)
{
    int nDot = strPath.ReverseFind('.');
    int nSlash = strPath.ReverseFind('\\');
    // A dot counts only after the last backslash. In "C:\a.b\file" the dot is at 4 and the
    // backslash at 6, so the result is empty; "app.lnk" gives ".lnk". With neither present both
    // are -1 and the result is empty as well.
    return nDot > nSlash ? strPath.Mid(nDot) : CString();
}

// The default value of a key below HKEY_CLASSES_ROOT; empty when there is none.
CString ClassesDefault(const CString& strKey)
{
    char szValue[MAX_PATH] = "";
    LONG cbValue = sizeof(szValue);
    if (RegQueryValueA(HKEY_CLASSES_ROOT, strKey, szValue, &cbValue) != ERROR_SUCCESS)
        return CString();
    szValue[sizeof(szValue) - 1] = '\0';
    return szValue;
}

// The target of a shortcut file through the shell-link object; empty when it has none.
CString ShortcutTarget(const CString& strLink)
{
    CComRef<IShellLinkA> link;
    // Needs COM on the calling thread, which CollectPrograms sets up before its walk.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link)))
        return CString();
    CComRef<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, (void**)&file)))
        return CString();
    WCHAR szWide[MAX_PATH];
    // IPersistFile takes wide paths only, so the ANSI path is converted first; one that does not
    // fit in MAX_PATH ends here.
    if (MultiByteToWideChar(CP_ACP, 0, strLink, -1, szWide, MAX_PATH) == 0 || FAILED(file->Load(szWide, STGM_READ)))
        return CString();
    char szTarget[MAX_PATH] = "";
    WIN32_FIND_DATAA data;
    if (FAILED(link->GetPath(szTarget, MAX_PATH, &data, 0)))
        return CString();
    return szTarget;
}

} // namespace

CSearchProfile::CSearchProfile()
{
    lstrcpyA(m_szProgramFiles, "\\Program Files");
}

void CSearchProfile::DateRange(time_t now, int (&nDates)[6])
{
    time_t start = now - kRangeSeconds;
    // localtime returns a pointer to a buffer that its next call may reuse, so each result is
    // copied at once. For noon on 31 March 2024 the start is 1 January, and the values become
    // 2024, 2024, 0, 2, 1, 31.
    struct tm endTime = *localtime(&now);
    struct tm startTime = *localtime(&start);
    nDates[0] = startTime.tm_year + 1900;
    nDates[1] = endTime.tm_year + 1900;
    nDates[2] = startTime.tm_mon;
    nDates[3] = endTime.tm_mon;
    nDates[4] = startTime.tm_mday;
    nDates[5] = endTime.tm_mday;
}

void CSearchProfile::SetDefaults()
{
    CSearchCondition& c = m_current;
    c.strNames[0] = kUntitled;
    c.strNames[1].Empty();
    c.strNames[2].Empty();
    c.furtherPrograms.clear();
    c.furtherFileTypes.clear();
    // The collected file types stay; only this field of theirs is cleared.
    for (auto& entry : c.fileTypes)
        entry->dwExtra = 0;

    c.drives.clear();
    // Bit 0 stands for drive A. A mask of 0xC has bits 2 and 3 set and yields "C:\" and "D:\",
    // each kept only if it is a fixed disk.
    DWORD dwDrives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(dwDrives & (1u << i)))
            continue;
        char szRoot[] = "?:\\";
        szRoot[0] = (char)('A' + i);
        if (GetDriveTypeA(szRoot) == DRIVE_FIXED)
            c.drives.push_back(std::unique_ptr<CFolderEntry>(new CFolderEntry{szRoot}));
    }
    // Emptied before refilling, like the drives, so that repeated calls do not pile up entries.
    c.folders.clear();
    char szWindows[MAX_PATH] = "";
    if (GetWindowsDirectoryA(szWindows, MAX_PATH) > 0)
        c.folders.push_back(std::unique_ptr<CFolderEntry>(new CFolderEntry{szWindows}));

    const BOOL kFlags[9] = {TRUE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, TRUE, FALSE};
    std::copy(kFlags, kFlags + 9, c.bFlags);
    DateRange(time(NULL), c.nDates);
    std::fill(c.bMoreFlags, c.bMoreFlags + 4, TRUE);
}

BOOL CSearchProfile::Collect()
{
    CWaitCursor wait;
    // The order matters, because CollectFileTypes looks up titles in the program list. Separate
    // variables make both run whatever the first one answers.
    BOOL bPrograms = CollectPrograms();
    BOOL bTypes = CollectFileTypes();
    return bPrograms && bTypes;
}

void CSearchProfile::AddProgram(const CString& strTitle, const CString& strTarget)
{
    for (const auto& entry : m_current.programs) {
        // Targets are compared without regard to case. The first shortcut to a program wins, and
        // later ones with other titles are dropped.
        if (entry->strTarget.CompareNoCase(strTarget) == 0)
            return;
    }
    m_current.programs.push_back(std::unique_ptr<CProgramEntry>(new CProgramEntry{strTitle, strTarget}));
}

void CSearchProfile::AddProgramsBelow(const CString& strFolder)
{
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(strFolder + "\\*.*", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        CString strName = data.cFileName;
        // Following these two entries would make the recursion endless.
        if (strName == "." || strName == "..")
            continue;
        CString strPath = strFolder + "\\" + strName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            AddProgramsBelow(strPath);
        } else if (Extension(strName).CompareNoCase(".LNK") == 0) {
            CString strTarget = ShortcutTarget(strPath);
            // A shortcut without a file target gives an empty text and fails this test. The title
            // is the file name less its four-character ending: "Editor.lnk" becomes "Editor".
            if (Extension(strTarget).CompareNoCase(".EXE") == 0)
                AddProgram(strName.Left(strName.GetLength() - 4), strTarget);
        }
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
}

BOOL CSearchProfile::CollectPrograms()
{
    // Shortcuts are resolved through COM objects, all of which are released inside
    // AddProgramsBelow, before the CoUninitialize below.
    HRESULT hrInit = CoInitialize(NULL);
    char szFolder[MAX_PATH] = "";
    if (SHGetSpecialFolderPathA(NULL, szFolder, CSIDL_PROGRAMS, FALSE))
        AddProgramsBelow(szFolder);
    OSVERSIONINFOA version = {sizeof(version)};
    GetVersionExA(&version);
    // The folder shared by all users is read on NT systems only. It comes second, so the user's
    // own shortcut titles take precedence in AddProgram.
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT && SHGetSpecialFolderPathA(NULL, szFolder, CSIDL_COMMON_PROGRAMS, FALSE))
        AddProgramsBelow(szFolder);
    // Only a successful CoInitialize may be balanced; S_FALSE, for COM already initialized on this
    // thread, counts as success too.
    if (SUCCEEDED(hrInit))
        CoUninitialize();
    std::stable_sort(m_current.programs.begin(), m_current.programs.end(),
                     [](const std::unique_ptr<CProgramEntry>& a, const std::unique_ptr<CProgramEntry>& b) {
                         return a->strTitle.Compare(b->strTitle) < 0;
                     });
    return TRUE;
}

void CSearchProfile::SplitIconText(const CString& strText, CString& strFile, int& nIndex)
{
    // The last comma is used because the path may contain others: "C:\a,b.exe,-3" gives
    // "C:\a,b.exe" and -3.
    int nComma = strText.ReverseFind(',');
    if (nComma < 0) {
        strFile = strText;
        nIndex = 0;
        return;
    }
    strFile = strText.Left(nComma);
    nIndex = atoi(strText.Mid(nComma + 1));
}

BOOL CSearchProfile::CollectFileTypes()
{
    char szKey[MAX_PATH];
    for (DWORD i = 0; RegEnumKeyA(HKEY_CLASSES_ROOT, i, szKey, sizeof(szKey)) == ERROR_SUCCESS; ++i) {
        // Keys starting with a dot are extensions; their default value names the key that
        // describes the type.
        if (szKey[0] != '.')
            continue;
        CString strProgId = ClassesDefault(szKey);
        if (strProgId.IsEmpty())
            continue;
        CString strDescription = ClassesDefault(strProgId);
        if (strDescription.IsEmpty())
            strDescription = strProgId;
        CString strIconFile;
        int nIconIndex = 0;
        SplitIconText(ClassesDefault(strProgId + "\\DefaultIcon"), strIconFile, nIconIndex);
        // The icon's file stands in for the type's program, so types whose icon comes from a DLL,
        // an .ico file or nowhere are left out.
        if (Extension(strIconFile).CompareNoCase(".EXE") != 0)
            continue;
        std::unique_ptr<CFileTypeEntry> entry(new CFileTypeEntry);
        entry->strExtension = szKey;
        entry->strProgId = strProgId;
        entry->strDescription = strDescription;
        entry->strIconFile = strIconFile;
        entry->nIconIndex = nIconIndex;
        char szFull[MAX_PATH] = "";
        char* pszName = NULL;
        if (GetFullPathNameA(strIconFile, MAX_PATH, szFull, &pszName) > 0) {
            entry->strProgramPath = szFull;
            WIN32_FIND_DATAA data;
            HANDLE hFind = FindFirstFileA(szFull, &data);
            if (hFind != INVALID_HANDLE_VALUE) {
                // The name as spelled on disk is the fallback; a collected program with the same
                // path replaces it with its title below. With neither, the display name stays
                // empty.
                entry->strDisplayName = data.cFileName;
                FindClose(hFind);
            }
            for (const auto& program : m_current.programs) {
                if (program->strTarget.CompareNoCase(szFull) == 0) {
                    entry->strDisplayName = program->strTitle;
                    break;
                }
            }
        }
        m_current.fileTypes.push_back(std::move(entry));
    }
    std::stable_sort(m_current.fileTypes.begin(), m_current.fileTypes.end(),
                     [](const std::unique_ptr<CFileTypeEntry>& a, const std::unique_ptr<CFileTypeEntry>& b) {
                         return a->strExtension.Compare(b->strExtension) < 0;
                     });
    return TRUE;
}
