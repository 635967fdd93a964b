/*
 * Turns the file name a layout entry came with into its name on the disc, under the rules of the
 * chosen file system, and finds or reads back the entry's data. The constructor stores the source
 * data and runs ConvertName once; IsNameValid tests the resulting m_szName. Both read the
 * file-system type through the shared s_pState and use Joliet rules while it is NULL. The
 * shortening calls take no lengths themselves, so CvtShortSetLen has to run before them.
 * ResolveLocalPath works out a path for the entry, while ExtractFromDisc reads its sectors
 * directly.
 */
#include <afx.h>

#include "ListData.h"

#include "LayoutAppState.h"
#include "OvLayout.h"
#include "PlenarDoc.h"
#include "SystemFunctions.h"

IMPLEMENT_SERIAL(CListData, CObject, 1)

const CLayoutAppState* CListData::s_pState = NULL;

namespace {

// The last dot of a name, NULL when there is none.
const char* LastDot(const char* pszName)
{
    const char* pDot = NULL;
    for (const char* p = pszName; *p; p = CharNextA(p)) {
        if (*p == '.')
            pDot = p;
    }
    return pDot;
}

// Length of the extension with its dot; a lone dot counts as no extension.
int ExtensionBytes(const char* pszName)
{
    const char* pDot = LastDot(pszName);
    if (pDot == NULL || pDot[1] == 0)
        return 0;
    return (int)strlen(pDot);
}

// Counts characters where ExtensionBytes counts bytes: a dot and two double-byte characters give 3
// here and 5 there. The Joliet limit is in characters, so that branch uses this one.
int ExtensionChars(const char* pszName)
{
    const char* pDot = LastDot(pszName);
    if (pDot == NULL || pDot[1] == 0)
        return 0;
    return LibMbSlen(pDot);
}

// Puts '_' in place of the characters of a set, of control characters, and, with bDots, of dots;
// double-byte characters stay.
void ReplaceCharacters(char* pszName, const char* pszSet, BOOL bDots)
{
    for (char* p = pszName; *p; p = CharNextA(p)) {
        const BYTE c = (BYTE)*p;
        // In code page 932 a second byte can be 0x5C, the value of the backslash, so a double-byte
        // character is passed over whole; replacing half of it would damage the character.
        if (IsDBCSLeadByte(c) && p[1] != 0)
            continue;
        if (c < 0x20 || strchr(pszSet, c) != NULL || (bDots && c == '.'))
            *p = '_';
    }
}

// Characters no Windows name holds, and those a Joliet name cannot hold besides.
const char kWindowsForbidden[] = "\\/:*?\"<>|";
const char kJolietForbidden[] = "\\/:*?\"<>|;";

// Splits nLimit into base and extension for the shortening calls that follow. With nLimit 31 and
// .txt (nExtension 4) the base gets 27 and the extension 3, and the dot takes the last place.
void SetLengthsForLimit(int nLimit, int nExtension)
{
    if (nExtension > 0)
        CvtShortSetLen(nLimit - nExtension, nExtension - 1, 0);
    else
        CvtShortSetLen(nLimit, 0, 0);
}

} // namespace

CListData::CListData()
{
    memset(m_szPerformer, 0, sizeof(m_szPerformer));
    memset(m_szName, 0, sizeof(m_szName));
    memset(m_szShortName, 0, sizeof(m_szShortName));
    m_nIndex = 0;
    m_nParentId = 0;
    m_nFolderId = -1;
    m_nKind = kEntryFile;
    m_dwDiscSector = 0;
    memset(&m_findData, 0, sizeof(m_findData));
    memset(m_szSourcePath, 0, sizeof(m_szSourcePath));
    m_nImageFormat = -1;
    m_bConverted = 0;
    m_bFlagged = 0;
    m_nNameError = 0;
    m_nReserved[0] = m_nReserved[1] = 0;
    m_nListItem = -1;
    m_hFolderItem = NULL;
    m_pNext = NULL;
    m_pFirstChild = NULL;
    memset(m_trackHeader, 0, sizeof(m_trackHeader));
    m_nImageHead = 0;
    m_bHasAudioFormat = 0;
    memset(m_audioFormat, 0, sizeof(m_audioFormat));
    memset(m_szLocalPath, 0, sizeof(m_szLocalPath));
}

CListData::CListData(int nParentId, int nIndex, const WIN32_FIND_DATAA* pFindData, int nKind, DWORD dwDiscSector,
                     LPCSTR pszLocalPath)
    : CListData()
{
    m_nParentId = nParentId;
    m_nIndex = nIndex;
    m_nKind = nKind;
    m_dwDiscSector = dwDiscSector;
    if (pFindData != NULL) {
        m_findData = *pFindData;
        // Both names are ended at their last element, so string calls stop inside the arrays even
        // when the caller's record is not terminated.
        m_findData.cFileName[MAX_PATH - 1] = 0;
        m_findData.cAlternateFileName[13] = 0;
    }
    if (pszLocalPath != NULL)
        lstrcpynA(m_szLocalPath, pszLocalPath, MAX_PATH);
    ConvertName(1, FALSE);
}

// Copies the entry's values but not its links: m_pNext and m_pFirstChild start as NULL. A field
// added to the class needs its own line here.
CListData::CListData(const CListData& other) : CObject()
{
    memcpy(m_szPerformer, other.m_szPerformer, sizeof(m_szPerformer));
    memcpy(m_szName, other.m_szName, sizeof(m_szName));
    memcpy(m_szShortName, other.m_szShortName, sizeof(m_szShortName));
    m_nIndex = other.m_nIndex;
    m_nParentId = other.m_nParentId;
    m_nFolderId = other.m_nFolderId;
    m_nKind = other.m_nKind;
    m_dwDiscSector = other.m_dwDiscSector;
    m_findData = other.m_findData;
    memcpy(m_szSourcePath, other.m_szSourcePath, sizeof(m_szSourcePath));
    m_nImageFormat = other.m_nImageFormat;
    m_bConverted = other.m_bConverted;
    m_bFlagged = other.m_bFlagged;
    m_nNameError = other.m_nNameError;
    m_nReserved[0] = other.m_nReserved[0];
    m_nReserved[1] = other.m_nReserved[1];
    m_nListItem = other.m_nListItem;
    m_hFolderItem = other.m_hFolderItem;
    m_pNext = NULL;
    m_pFirstChild = NULL;
    memcpy(m_trackHeader, other.m_trackHeader, sizeof(m_trackHeader));
    m_nImageHead = other.m_nImageHead;
    m_bHasAudioFormat = other.m_bHasAudioFormat;
    memcpy(m_audioFormat, other.m_audioFormat, sizeof(m_audioFormat));
    memcpy(m_szLocalPath, other.m_szLocalPath, sizeof(m_szLocalPath));
}

CListData::~CListData()
{
}

void CListData::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
}

// Builds m_szName from m_findData.cFileName on each call, so a repeat with another nTilde does not
// pile up earlier changes. Returns 1 when the name passes the check or no check applies, and 0
// when it went through the repair steps; m_nNameError keeps the bits found. bForce sends a valid
// name through the shortening too, which gives 0 without error bits.
int CListData::ConvertName(int nTilde, BOOL bForce)
{
    m_nNameError = 0;
    m_bConverted = 0;
    const char* pszSource = m_findData.cFileName;
    const BOOL bFolder = m_nKind == kEntryFolder;

    if (m_nKind == kEntryAudio || m_nKind == kEntryTrackImage || m_nKind == kEntryVideo) {
        CopyCut(m_szName, pszSource, 200);
        CdTextTextStripExt(m_szName);
        m_szName[200] = 0;
        return 1;
    }

    const int nType = s_pState != NULL ? s_pState->GetFileSystemType() : kFsJoliet;
    const BOOL bLimit31 = s_pState != NULL && s_pState->m_bWindowsNaming31;
    char szCopy[MAX_PATH + 8];
    int nBits = 0;

    switch (nType) {
    case kFsIsoLevel1: {
        if (strlen(pszSource) > 200) {
            // A long name keeps a 196-byte base and a 4-byte extension (dot included).
            const char* pDot = LastDot(pszSource);
            char szBase[MAX_PATH];
            char szExt[8] = "";
            size_t nBase = pDot != NULL ? (size_t)(pDot - pszSource) : strlen(pszSource);
            memcpy(szBase, pszSource, nBase);
            szBase[nBase] = 0;
            // 196 and 4 make 200 bytes: a 240-byte base with .jpeg ends as 196 bytes and .jpe.
            CopyCut(szBase, szBase, 196);
            if (pDot != NULL)
                CopyCut(szExt, pDot, 4);
            lstrcpynA(m_szName, szBase, kEntryNameSize);
            size_t nUsed = strlen(m_szName);
            lstrcpynA(m_szName + nUsed, szExt, (int)(kEntryNameSize - nUsed));
        } else {
            lstrcpynA(m_szName, pszSource, kEntryNameSize);
        }
        LibStrToUpper(m_szName);
        nBits = IsoCheckNameISO(m_szName, 1, bFolder);
        if (nBits == 0 && !bForce)
            return 1;
        m_nNameError = nBits;
        IsoChangeIsoErrChar(m_szName);
        if ((nBits & kNameTooLong) || bForce) {
            if (bFolder) {
                CvtShortSetLen(8, 0, 0);
                lstrcpynA(szCopy, m_szName, sizeof(szCopy));
                CvtShortFrLong(szCopy, 1, m_szName);
            } else {
                CvtShortSetLen(8, 3, 0);
            }
            CvShortToTild(m_szName, nTilde);
        }
        if (nBits & kNameExtraDots)
            StripExtraDots(m_szName);
        // A folder's identifier holds no dot.
        if (bFolder)
            ReplaceCharacters(m_szName, "", TRUE);
        // The ISO branches mark the name as converted for these bits only; a forced pass over a
        // valid name returns 0 but leaves m_bConverted at 0.
        if (nBits & 0x23)
            m_bConverted = 1;
        return 0;
    }
    case kFsIsoLevel2: {
        CopyCut(m_szName, pszSource, 200);
        LibStrToUpper(m_szName);
        nBits = IsoCheckNameISO(m_szName, 2, bFolder);
        if (nBits == 0 && !bForce)
            return 1;
        m_nNameError = nBits;
        if ((nBits & kNameTooLong) || bForce) {
            // Base, dot and extension share 31 bytes: .html has e = 5 and gets 26 + 1 + 4. From e
            // = 29 on the split stays at 2 + 1 + 28, so that a long extension cannot use up the
            // base.
            int e = ExtensionBytes(pszSource);
            if (bFolder)
                CvtShortSetLen(31, 0, 0);
            else if (e >= 29)
                CvtShortSetLen(2, 28, 0);
            else if (e >= 2)
                CvtShortSetLen(31 - e, e - 1, 0);
            else
                CvtShortSetLen(30, 0, 0);
            CvtShortFrLong(pszSource, bFolder, m_szName);
            CvShortToTild(m_szName, nTilde);
        }
        if (nBits & kNameExtraDots)
            StripExtraDots(m_szName);
        // The shortening rebuilds m_szName from pszSource, which is neither upper-cased nor
        // repaired, so both steps have to come after it.
        LibStrToUpper(m_szName);
        IsoChangeIsoErrChar(m_szName);
        if (bFolder)
            ReplaceCharacters(m_szName, "", TRUE);
        if (nBits & 0x23)
            m_bConverted = 1;
        return 0;
    }
    case kFsMsDos: {
        CopyCut(szCopy, pszSource, 200);
        LibStrToUpper(szCopy);
        nBits = IsoCheckNameDos(szCopy);
        if (nBits == 0 && !bForce) {
            lstrcpynA(m_szName, szCopy, kEntryNameSize);
            return 1;
        }
        m_nNameError = nBits;
        // Each repair runs only when its bit is set, on szCopy, before the name is brought to 8.3
        // form. With other bits alone the upper-cased name is kept and m_nNameError records the
        // finding.
        if ((nBits & (kNameBadCharacters | kNameTooLong | kNameExtraDots | kNameBlanks)) || bForce) {
            if (nBits & kNameBlanks)
                StripBlanks(szCopy);
            if (nBits & kNameBadCharacters)
                IsoChangeDosErrChar(szCopy);
            if (nBits & kNameExtraDots)
                StripExtraDots(szCopy);
            CvtShortSetLen(8, 3, 0);
            CvShortToTild(szCopy, nTilde);
            CvtShortFrLong(szCopy, 0, m_szName);
            m_bConverted = 1;
        } else {
            lstrcpynA(m_szName, szCopy, kEntryNameSize);
        }
        return 0;
    }
    case kFsWinNt35: {
        int nLimit = bLimit31 ? 31 : (bFolder ? 37 : 200);
        SetLengthsForLimit(nLimit, ExtensionBytes(pszSource));
        // Remembers that the source was over the limit, because the check further down gets a copy
        // already cut to 200 bytes: a 230-byte file name would reach it as 200.
        int nStart = 0;
        if ((int)strlen(pszSource) <= nLimit) {
            lstrcpynA(m_szName, pszSource, kEntryNameSize);
        } else {
            CopyCut(m_szName, pszSource, 200);
            nStart = kNameTooLong;
        }
        LibStrToUpper(m_szName);
        int nCheck = IsoCheckNameNT351(m_szName, bFolder, bLimit31);
        if (nCheck == 0 && nStart == 0 && !bForce)
            return 1;
        nBits = nCheck | nStart;
        m_nNameError = nBits;
        if ((nBits & kNameTooLong) || bForce)
            CvShortToTild(m_szName, nTilde);
        ReplaceCharacters(m_szName, kWindowsForbidden, FALSE);
        m_bConverted = 1;
        return 0;
    }
    case kFsWindows: {
        int nLimit = bLimit31 ? 31 : 200;
        CopyCut(m_szName, pszSource, (size_t)nLimit);
        SetLengthsForLimit(nLimit, ExtensionBytes(pszSource));
        // The check gets the uncut source; m_szName is already cut to nLimit and would hide a name
        // that is too long.
        nBits = IsoCheckName95NT4(pszSource, bLimit31);
        if (nBits == 0 && !bForce)
            return 1;
        m_nNameError = nBits;
        if ((nBits & kNameTooLong) || bForce) {
            // The shortening gets the whole source and the cut comes after it; cutting first would
            // lose the extension of a long name.
            lstrcpynA(szCopy, pszSource, sizeof(szCopy));
            CvShortToTild(szCopy, nTilde);
            CopyCut(m_szName, szCopy, (size_t)nLimit);
        }
        ReplaceCharacters(m_szName, kWindowsForbidden, FALSE);
        m_bConverted = 1;
        return 0;
    }
    case kFsJoliet: {
        SetLengthsForLimit(64, ExtensionChars(pszSource));
        nBits = IsoCheckNameJoliet(pszSource);
        if (nBits == 0 && !bForce) {
            // 64 characters of two bytes each take 128 bytes, hence this cut for a name that
            // passed.
            CopyCut(m_szName, pszSource, 128);
            return 1;
        }
        CopyCut(m_szName, pszSource, 200);
        if ((nBits & kNameTooLong) || bForce) {
            lstrcpynA(szCopy, pszSource, sizeof(szCopy));
            CvShortToTild(szCopy, nTilde);
            CopyCut(m_szName, szCopy, 200);
        }
        ReplaceCharacters(m_szName, kJolietForbidden, FALSE);
        m_nNameError = nBits;
        m_bConverted = 1;
        return 0;
    }
    case kFsUdf: {
        CopyCut(m_szName, pszSource, 200);
        // UDF shares the Windows check and forbidden characters, but its limit is 200 bytes
        // whatever the 31-character option says.
        SetLengthsForLimit(200, ExtensionBytes(pszSource));
        nBits = IsoCheckName95NT4(pszSource, 0);
        if (nBits == 0 && !bForce)
            return 1;
        m_nNameError = nBits;
        if ((nBits & kNameTooLong) || bForce) {
            lstrcpynA(szCopy, pszSource, sizeof(szCopy));
            CvShortToTild(szCopy, nTilde);
            CopyCut(m_szName, szCopy, 200);
        }
        ReplaceCharacters(m_szName, kWindowsForbidden, FALSE);
        m_bConverted = 1;
        return 0;
    }
    default:
        return 1;
    }
}

// Checks m_szName as it stands, where ConvertName starts from the source name, and replaces the
// bits in m_nNameError. The name itself is not changed.
BOOL CListData::IsNameValid()
{
    if (m_nKind == kEntryAudio || m_nKind == kEntryTrackImage) {
        m_nNameError = 0;
        return TRUE;
    }
    const int nType = s_pState != NULL ? s_pState->GetFileSystemType() : kFsJoliet;
    const BOOL bLimit31 = s_pState != NULL && s_pState->m_bWindowsNaming31;
    const BOOL bFolder = m_nKind == kEntryFolder;
    switch (nType) {
    case kFsIsoLevel1:
    case kFsIsoLevel2:
        m_nNameError = IsoCheckNameISO(m_szName, nType == kFsIsoLevel1 ? 1 : 2, bFolder);
        break;
    case kFsMsDos:
        m_nNameError = IsoCheckNameDos(m_szName);
        break;
    case kFsWinNt35:
        m_nNameError = IsoCheckNameNT351(m_szName, bFolder, bLimit31);
        break;
    case kFsWindows:
        m_nNameError = IsoCheckName95NT4(m_szName, bLimit31);
        break;
    case kFsJoliet:
        m_nNameError = IsoCheckNameJoliet(m_szName);
        break;
    case kFsUdf:
        m_nNameError = IsoCheckName95NT4(m_szName, 0);
        break;
    default:
        m_nNameError = 0;
        break;
    }
    return m_nNameError == 0;
}

// A comma goes in where the digits still to come are a multiple of three: 1234567 becomes
// 1,234,567. pszOut needs room for the commas and must not overlap pszDigits.
char* CListData::FormatWithCommas(const char* pszDigits, char* pszOut)
{
    size_t nLength = strlen(pszDigits);
    char* p = pszOut;
    for (size_t i = 0; i < nLength; ++i) {
        if (i > 0 && (nLength - i) % 3 == 0)
            *p++ = ',';
        *p++ = pszDigits[i];
    }
    *p = 0;
    return pszOut;
}

void CListData::StripBlanks(char* pszName)
{
    char* pOut = pszName;
    for (const char* p = pszName; *p;) {
        if (IsDBCSLeadByte((BYTE)*p) && p[1] != 0) {
            *pOut++ = *p++;
            *pOut++ = *p++;
        } else if (*p == ' ') {
            ++p;
        } else {
            *pOut++ = *p++;
        }
    }
    *pOut = 0;
}

// Keeps only the last dot: a.b.c becomes ab.c. The result is never longer than the input, so it
// goes back into the same buffer.
void CListData::StripExtraDots(char* pszName)
{
    const char* pDot = LastDot(pszName);
    if (pDot == NULL)
        return;
    char szExt[MAX_PATH];
    lstrcpynA(szExt, pDot, sizeof(szExt));
    size_t nBase = (size_t)(pDot - pszName);
    char szBase[MAX_PATH];
    size_t nOut = 0;
    for (size_t i = 0; i < nBase;) {
        if (IsDBCSLeadByte((BYTE)pszName[i]) && i + 1 < nBase) {
            szBase[nOut++] = pszName[i++];
            szBase[nOut++] = pszName[i++];
        } else if (pszName[i] == '.') {
            ++i;
        } else {
            szBase[nOut++] = pszName[i++];
        }
    }
    szBase[nOut] = 0;
    // With nothing left before the last dot, that dot goes too: ..txt becomes txt.
    if (nOut == 0) {
        strcpy(pszName, szExt + 1);
        return;
    }
    strcpy(pszName, szBase);
    strcat(pszName, szExt);
}

void CListData::ResolveLocalPath(const CPlenarDoc& doc)
{
    if (m_szLocalPath[0] != 0)
        return;
    const char* p = m_szSourcePath;
    // A leading backslash or a drive with colon and backslash marks a path outside the disc. The
    // order of the tests keeps them from reading past the end of a short string.
    BOOL bLocal = p[0] == '\\' || (p[0] != 0 && p[1] == ':' && p[2] == '\\');
    if (bLocal) {
        lstrcpynA(m_szLocalPath, m_szSourcePath, MAX_PATH);
        return;
    }
    const CLayoutAppState* pState = s_pState;
    // Without a real recorder drive the local path stays empty, and a later call tries again.
    if (pState == NULL || pState->m_bVirtualRecorder || pState->m_cRecorderDrive == 0)
        return;
    CString strPath;
    for (const CTreeData* pNode = doc.FindNode(m_nParentId); pNode != NULL && pNode->m_nLevel >= 2;
         pNode = doc.FindNode(pNode->m_nParentId))
        strPath = CString(pNode->m_szName) + "\\" + strPath;
    strPath = CString(pState->m_cRecorderDrive) + ":\\" + strPath + m_szName;
    lstrcpynA(m_szLocalPath, strPath, MAX_PATH);
}

// Copies the entry's data from the recorder into pszPath, one sector at a time. A size of 5000
// takes three reads and writes 2048, 2048 and 904 bytes; a size of 0 leaves an empty file and
// returns TRUE.
BOOL CListData::ExtractFromDisc(LPCSTR pszPath, int nRecorder) const
{
    const DWORD kSector = 2048;
    BOOL bDone = FALSE;
    BOOL bCreated = FALSE;
    try {
        CFile file(pszPath, CFile::modeCreate | CFile::modeWrite);
        bCreated = TRUE;
        ULONGLONG nLeft = GetSize();
        BYTE buffer[kSector];
        bDone = TRUE;
        for (DWORD dwSector = m_dwDiscSector; nLeft > 0; ++dwSector) {
            if (!CdrRead(nRecorder, buffer, (int)dwSector, 1, 0, (int)kSector)) {
                bDone = FALSE;
                break;
            }
            UINT nPart = nLeft < kSector ? (UINT)nLeft : (UINT)kSector;
            file.Write(buffer, nPart);
            nLeft -= nPart;
        }
        file.Close();
    } catch (CException* e) {
        e->Delete();
        bDone = FALSE;
    }
    // If the file could not be created, bCreated is still FALSE and whatever stands at pszPath is
    // left alone; a partly written file is removed. It is closed by then, as leaving the try block
    // destroys the CFile.
    if (!bDone && bCreated)
        ::DeleteFileA(pszPath);
    return bDone;
}
