/*
 * Turns file times into text, converts between drive numbers, letters and roots, and splits, tests
 * and trims paths held as ANSI strings. InitDateTimeFormats fills the format table that
 * FormatFileTime reads; until it runs, the built-in formats serve. EjectRemovableVolumeNT asks
 * GetSystemKind before it lets EjectRemovableVolume open the drive, and IsSafeItemName adds its
 * stricter tests to those of IsPlainItemName.
 */
#include "SystemFunctions.h"

#include <mbstring.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <winioctl.h>

namespace
{
const int kFormatSize = 32;
const UINT kFormatIds[3] = {12, 13, 14};
const char* const kDefaultFormats[3] = {"%y/%m/%d %H:%M:%S", "%Y/%m/%d %H:%M", "%Y/%m/%d %H:%M:%S"};
// Starts with the same texts as kDefaultFormats, so a time can be formatted before
// InitDateTimeFormats has run.
char g_szFormats[3][kFormatSize] = {"%y/%m/%d %H:%M:%S", "%Y/%m/%d %H:%M", "%Y/%m/%d %H:%M:%S"};
const int kFileNameBuffer = 264;

// Multi-byte aware step to the next character.
inline char* Next(const char* p)
{
    return (char*)_mbsinc((const unsigned char*)p);
}
}

void InitDateTimeFormats()
{
    for (int i = 0; i < 3; ++i) {
        CString str;
        if (!str.LoadString(kFormatIds[i]) || str.IsEmpty())
            str = kDefaultFormats[i];
        // A longer format is cut on a whole character.
        const char* pszStart = str;
        const char* pszEnd = pszStart;
        // The end moves on only while it stays at offset 31 or less, which leaves room for the
        // terminator. A double-byte character at offset 30 would end at 32, so the cut falls
        // before it.
        while (*pszEnd != 0 && Next(pszEnd) - pszStart < kFormatSize)
            pszEnd = Next(pszEnd);
        const int nLength = (int)(pszEnd - pszStart);
        memcpy(g_szFormats[i], (LPCTSTR)str, nLength);
        g_szFormats[i][nLength] = 0;
    }
}

void FormatFileTime(char* pszOut, const FILETIME* pTime, int nStyle)
{
    if (pszOut == NULL || pTime == NULL)
        return;
    // Emptied before the tests, so a bad style, a zero time or a failed conversion leaves an empty
    // text and not the buffer's old content.
    pszOut[0] = 0;
    if (nStyle < 0 || nStyle > 3 || (pTime->dwLowDateTime == 0 && pTime->dwHighDateTime == 0))
        return;
    FILETIME local;
    SYSTEMTIME st;
    if (!::FileTimeToLocalFileTime(pTime, &local) || !::FileTimeToSystemTime(&local, &st))
        return;
    struct tm t = {};
    // struct tm counts years from 1900 and months from 0: May 2003 becomes 103 and 4.
    t.tm_year = st.wYear - 1900;
    t.tm_mon = st.wMonth - 1;
    t.tm_mday = st.wDay;
    t.tm_hour = st.wHour;
    t.tm_min = st.wMinute;
    t.tm_sec = st.wSecond;
    t.tm_wday = st.wDayOfWeek;
    t.tm_isdst = -1;
    // Styles 1 and 2 share the middle format; style 3 takes index 2, the last of the table.
    const char* pszFormat = g_szFormats[nStyle == 0 ? 0 : nStyle == 3 ? 2 : 1];
    // strftime returns 0 when the text does not fit in 64 bytes and leaves the buffer's content
    // undefined, so it is emptied again.
    if (strftime(pszOut, 64, pszFormat, &t) == 0)
        pszOut[0] = 0;
}

CString FormatFileTime(const FILETIME& time, int nStyle)
{
    char szText[64] = "";
    FormatFileTime(szText, &time, nStyle);
    return szText;
}

int GetSystemKind()
{
    OSVERSIONINFOA info = {};
    // GetVersionExA fails unless the size is set beforehand.
    info.dwOSVersionInfoSize = sizeof(info);
    if (!::GetVersionExA(&info))
        return 0;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT)
        return 3;
    if (info.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS)
        return 0;
    return info.dwMajorVersion == 4 && info.dwBuildNumber >= 1000 ? 2 : 1;
}

BOOL EjectRemovableVolumeNT(int nDrive)
{
    // On any other system the drive is not touched.
    return GetSystemKind() == 3 ? EjectRemovableVolume(nDrive) : FALSE;
}

BOOL EjectRemovableVolume(int nDrive)
{
    if (nDrive < 1 || nDrive > 26)
        return FALSE;
    const char cLetter = (char)('A' + nDrive - 1);
    char szRoot[8];
    _snprintf(szRoot, sizeof(szRoot), "%c:\\", cLetter);
    DWORD dwAccess;
    // Fixed disks, network drives and missing drives are refused before a handle is opened. A CD
    // drive is opened for reading only, a removable disk also for writing.
    switch (::GetDriveTypeA(szRoot)) {
    case DRIVE_REMOVABLE:
        dwAccess = GENERIC_READ | GENERIC_WRITE;
        break;
    case DRIVE_CDROM:
        dwAccess = GENERIC_READ;
        break;
    default:
        return FALSE;
    }
    char szVolume[8];
    // The form \\.\C: without a closing backslash opens the volume itself; with one it would name
    // the root folder.
    _snprintf(szVolume, sizeof(szVolume), "\\\\.\\%c:", cLetter);
    HANDLE hVolume = ::CreateFileA(szVolume, dwAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (hVolume == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwReturned = 0;
    ::DeviceIoControl(hVolume, IOCTL_STORAGE_EJECT_MEDIA, NULL, 0, NULL, 0, &dwReturned, NULL);
    ::CloseHandle(hVolume);
    return TRUE;
}

void GetDirectoryPart(CString& strOut, LPCTSTR pszPath)
{
    const char* pszLastSlash = NULL;
    const char* pszFirstColon = NULL;
    for (const char* p = pszPath; *p != 0; p = Next(p)) {
        if (*p == '\\')
            pszLastSlash = p;
        else if (*p == ':' && pszFirstColon == NULL)
            pszFirstColon = p;
    }
    // The last backslash wins over the colon: "C:\music\a.mpg" has it at offset 8, so 9
    // characters, "C:\music\", are kept. "C:a.mpg" has none and gives "C:".
    const char* pszEnd = pszLastSlash != NULL ? pszLastSlash : pszFirstColon;
    strOut = pszEnd != NULL ? CString(pszPath, (int)(pszEnd - pszPath) + 1) : CString();
}

void GetFileNamePart(CString& strOut, LPCTSTR pszPath)
{
    char szPath[kFileNameBuffer];
    strncpy(szPath, pszPath, sizeof(szPath) - 1);
    szPath[sizeof(szPath) - 1] = 0;
    for (char* p = szPath; *p != 0; p = Next(p)) {
        // After the cut the step lands on the old terminator, which ends the loop, so just one
        // backslash is removed.
        if (*p == '\\' && p[1] == 0)
            *p = 0;
    }
    const char* pszStart = szPath;
    for (const char* p = szPath; *p != 0; p = Next(p)) {
        // The start moves behind each separator, so the last one decides: "C:\music\" has become
        // "C:\music" and gives "music", while "C:\" gives an empty text.
        if (*p == '\\' || *p == ':')
            pszStart = p + 1;
    }
    strOut = pszStart;
}

char* DriveIndexToRoot(char* pszOut, int nIndex)
{
    if (pszOut != NULL && nIndex >= 0 && nIndex <= 25)
        sprintf(pszOut, "%c:\\", 'A' + nIndex);
    return pszOut;
}

BOOL FindPathExists(LPCTSTR pszPath)
{
    WIN32_FIND_DATAA data;
    // The search also finds folders and accepts wildcards in the last element, but it fails for a
    // path that ends in a backslash, such as a drive root.
    HANDLE hFind = ::FindFirstFileA(pszPath, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    ::FindClose(hFind);
    return TRUE;
}

BOOL FileExists(LPCTSTR pszPath)
{
    DWORD dwAttributes = ::GetFileAttributes(pszPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL IsPlainItemName(LPCTSTR pszName)
{
    if (pszName == NULL || *pszName == 0 || strcmp(pszName, ".") == 0 || strcmp(pszName, "..") == 0)
        return FALSE;
    for (const unsigned char* p = (const unsigned char*)pszName; *p != 0; ++p) {
        // In some code pages a trail byte has the value of a backslash, so the pair is skipped
        // whole. A lead byte right before the terminator is tested alone, which keeps the loop
        // inside the text.
        if (_ismbblead(*p) && p[1] != 0) {
            ++p;   // a trail byte is never a separator
            continue;
        }
        if (*p < 32 || *p == 127 || *p == '\\' || *p == '/')
            return FALSE;
    }
    // A device name stands for the device in every folder, also with an extension.
    CString strStem = pszName;
    // The stem ends at the first dot, not the last: "nul.tar.gz" is tested as "NUL". Spaces before
    // the dot go too, so "con .txt" is refused as "CON".
    int nDot = strStem.Find('.');
    if (nDot >= 0)
        strStem = strStem.Left(nDot);
    strStem.TrimRight(' ');
    strStem.MakeUpper();
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* pszDevice : kDevices) {
        if (strStem == pszDevice)
            return FALSE;
    }
    // Exactly four characters are needed: "COM1" is refused, "COM10" passes.
    return !(strStem.GetLength() == 4 && (strStem.Left(3) == "COM" || strStem.Left(3) == "LPT") &&
             strStem[3] >= '0' && strStem[3] <= '9');
}

long ParseDecimalText(LPCTSTR pszText)
{
    // Signs and spaces are refused as well, so "-5" gives -1 and "007" gives 7.
    if (pszText == NULL || *pszText == 0 || strspn(pszText, "0123456789") != strlen(pszText))
        return -1;
    long nValue = -1;
    sscanf(pszText, "%ld", &nValue);
    return nValue;
}

// nMax does not count the terminator, so the target needs nMax + 1 bytes. With nMax 4, one
// single-byte and two double-byte characters are cut to 3 bytes, as the last pair would end at 5.
void CopyCut(char* pszTarget, const char* pszSource, size_t nMax)
{
    size_t n = 0;
    while (pszSource[n] != 0) {
        size_t step = (IsDBCSLeadByte((BYTE)pszSource[n]) && pszSource[n + 1] != 0) ? 2 : 1;
        if (n + step > nMax)
            break;
        n += step;
    }
    // memmove, because source and target may overlap.
    memmove(pszTarget, pszSource, n);
    pszTarget[n] = 0;
}

void RemoveTrailingBackslash(CString& str)
{
    if (!str.IsEmpty() && str.Right(1) == "\\")
        str = str.Left(str.GetLength() - 1);
}

void LastPathElement(CString& str)
{
    CString strLast;
    int nStart = 0;
    while (nStart <= str.GetLength()) {
        int nEnd = str.Find('\\', nStart);
        if (nEnd < 0)
            nEnd = str.GetLength();
        // Empty elements are passed over, so doubled or trailing backslashes do no harm:
        // "C:\music\\" gives "music". A text of backslashes only becomes empty.
        if (nEnd > nStart)
            strLast = str.Mid(nStart, nEnd - nStart);
        nStart = nEnd + 1;
    }
    str = strLast;
}

BOOL TruncateToDriveRoot(CString& str)
{
    // "C:\music" is cut to "C:\"; "C:", "C:music" and a network path are refused and stay
    // unchanged.
    if (str.GetLength() < 3 || !isalpha((unsigned char)str[0]) || str[1] != ':' || str[2] != '\\')
        return FALSE;
    str = str.Left(3);
    return TRUE;
}

int AppendBackslash(CString& str)
{
    // An empty text stays empty, since a lone backslash would name the root of the current drive.
    if (!str.IsEmpty() && str.Right(1) != "\\")
        str += '\\';
    return str.GetLength();
}

BOOL CutAtLastBackslash(CString& str)
{
    const int nSlash = str.ReverseFind('\\');
    if (nSlash < 0)
        return FALSE;
    // The backslash goes too, so "C:\music" becomes "C:" and not the root "C:\".
    str = str.Left(nSlash);
    return TRUE;
}

int DriveNumberOfPath(LPCTSTR pszPath)
{
    if (pszPath == NULL)
        return 0;
    const char c = (char)toupper((unsigned char)pszPath[0]);
    // Only the first character is looked at, so the path must begin with its drive letter: "d:\x"
    // gives 4.
    return c >= 'A' && c <= 'Z' ? c - 'A' + 1 : 0;
}

CString DriveNumberToRoot(int nDrive)
{
    CString str;
    if (nDrive >= 1 && nDrive <= 26)
        str.Format("%c:\\", 'A' + nDrive - 1);
    return str;
}

BOOL GetDiskSpace(LPCTSTR pszPath, ULONGLONG* pnTotal, ULONGLONG* pnFree)
{
    typedef BOOL(WINAPI * GetSpaceEx)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    HMODULE hKernel = ::GetModuleHandleA("kernel32.dll");
    // Looked up at run time, so the program also starts on a system whose kernel32 lacks the
    // function; the cluster count below then serves.
    GetSpaceEx pGetSpaceEx = hKernel != NULL ? (GetSpaceEx)(void*)::GetProcAddress(hKernel, "GetDiskFreeSpaceExA") : NULL;
    if (pGetSpaceEx != NULL) {
        ULARGE_INTEGER available, total, free;
        if (!pGetSpaceEx(pszPath, &available, &total, &free))
            return FALSE;
        if (pnTotal != NULL)
            *pnTotal = total.QuadPart;
        // This is the free space of the whole volume; the share open to the current user, in
        // available, is not passed on.
        if (pnFree != NULL)
            *pnFree = free.QuadPart;
        return TRUE;
    }
    DWORD dwSectorsPerCluster, dwBytesPerSector, dwFreeClusters, dwClusters;
    if (!::GetDiskFreeSpaceA(pszPath, &dwSectorsPerCluster, &dwBytesPerSector, &dwFreeClusters, &dwClusters))
        return FALSE;
    // Widened to 64 bits before multiplying: 64 sectors of 512 bytes and 200000 clusters make
    // 6553600000 bytes, more than a DWORD holds.
    const ULONGLONG nCluster = (ULONGLONG)dwSectorsPerCluster * dwBytesPerSector;
    if (pnTotal != NULL)
        *pnTotal = nCluster * dwClusters;
    if (pnFree != NULL)
        *pnFree = nCluster * dwFreeClusters;
    return TRUE;
}

BOOL IsSafeItemName(LPCTSTR pszName)
{
    // Must come first: it refuses NULL and the empty name, which strlen and the index nLength - 1
    // below rely on.
    if (!IsPlainItemName(pszName))
        return FALSE;
    const size_t nLength = strlen(pszName);
    if (nLength >= MAX_PATH)
        return FALSE;
    for (const unsigned char* p = (const unsigned char*)pszName; *p != 0; ++p) {
        if (_ismbblead(*p) && p[1] != 0) {
            ++p;   // a trail byte is never a reserved character
            continue;
        }
        if (strchr(":*?\"<>|", *p) != NULL)
            return FALSE;
    }
    const char chLast = pszName[nLength - 1];
    return chLast != '.' && chLast != ' ';
}
