// Layout document: taking over the ISO 9660 file system (with Joliet names) of a session of
// the inserted disc as folders and files of the data track. Everything read from the disc is
// checked against the sector it came from before it is used.
#include <afxwin.h>

#include "PlenarDoc.h"

#include "LayoutTexts.h"
#include "OvRecording.h"
#include "OvSettings.h"
#include "SystemFunctions.h"

#include <algorithm>
#include <map>

namespace {

// Assembles the value byte by byte, lowest first, so it works at an unaligned address. Each byte
// is widened to DWORD before the shift, which keeps a top byte of 128 or more out of the sign bit
// of an int. The bytes 00 08 00 00 give 2048.
DWORD Le32(const BYTE* p) { return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24); }
WORD Le16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
ULONGLONG Le64(const BYTE* p) { return (ULONGLONG)Le32(p) | ((ULONGLONG)Le32(p + 4) << 32); }

const int kSectorSize = 2048;
// Session start addresses count from 150 sectors before sector 0, so address 150 is sector 0 and
// anything lower is refused by ImportSession.
const int kAddressOffset = 150;
const int kPvdSector = 16;
// Limit for a whole path table record: 8 fixed bytes, the name and its padding. A name of 248
// bytes just fits; one of 249 needs 258 bytes and is treated as damage.
const int kMaxPathRecord = 256;
// A directory larger than this is taken for a damaged one.
const DWORD kMaxDirectoryBytes = 64u * 1024 * 1024;
const size_t kImportedHeaderTexts = 533;
const int kUdfBuffer = 1048576;
// The UDF revision is stored as hexadecimal digits: 258 is 0x0102, revision 1.02.
const int kUdf102 = 258;
const char kOwnImplementation[] = "*Orven UDF";

// The engine calls this for each descriptor of a UDF walk, on the calling thread.
int OVAPI UdfCallback(const void* pDescriptor, const void* pDirectoryEntry, void* pContext)
{
    CPlenarDoc* pDoc = static_cast<CPlenarDoc*>(pContext);
    // No exception may leave this function, because the caller is the engine and not MFC code. MFC
    // exceptions are thrown as pointers and have to be deleted here.
    try {
        return pDoc->OnUdfDescriptor(static_cast<const BYTE*>(pDescriptor), static_cast<const BYTE*>(pDirectoryEntry));
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    // Without this mark ImportSession would take the broken-off walk for a disc without UDF and
    // start the ISO import on top of the items already added.
    pDoc->m_bImportAborted = 1;
    return FALSE;
}

// A UDF timestamp (local time of the recording) as a UTC file time.
FILETIME UdfTime(const BYTE* p)
{
    SYSTEMTIME st = {};
    st.wYear = Le16(p + 2);
    st.wMonth = p[4];
    st.wDay = p[5];
    st.wHour = p[6];
    st.wMinute = p[7];
    st.wSecond = p[8];
    FILETIME ftLocal = {}, ftUtc = {};
    // A date that is not valid fails the conversion, and the result stays a zero file time.
    if (SystemTimeToFileTime(&st, &ftLocal))
        LocalFileTimeToFileTime(&ftLocal, &ftUtc);
    return ftUtc;
}


void TrimRight(char* pszText)
{
    // Works backwards from the end and stops at the first character that is no space. A text of
    // nothing but spaces becomes empty. The text must be terminated beforehand.
    for (int n = (int)strlen(pszText) - 1; n >= 0 && pszText[n] == ' '; --n)
        pszText[n] = 0;
}

// A Joliet identifier (UTF-16 big-endian) in the ANSI code page.
CString FromJoliet(const BYTE* p, int nBytes)
{
    WCHAR wide[130];
    // At most 128 characters are taken, which leaves room in the buffer for the terminator. The
    // length comes in bytes, so 32 bytes are 16 characters, and an odd last byte is dropped.
    int nChars = std::min(nBytes / 2, 128);
    for (int i = 0; i < nChars; ++i)
        wide[i] = (WCHAR)((p[2 * i] << 8) | p[2 * i + 1]);
    wide[nChars] = 0;
    char szText[520];
    WideCharToMultiByte(CP_ACP, 0, wide, -1, szText, sizeof(szText), NULL, NULL);
    szText[sizeof(szText) - 1] = 0;
    TrimRight(szText);
    return szText;
}

// The recording date of a directory record as a UTC file time, through a DOS date and time.
FILETIME RecordTime(const BYTE* pDate)
{
    FILETIME ftLocal = {}, ftUtc = {};
    int nYear = 1900 + pDate[0];
    // The year is counted from 1900 on the disc and from 1980 in a DOS date, so earlier years are
    // raised to 1980. The bytes 124, 3, 15 mean 15 March 2024: (44 << 9) | (3 << 5) | 15 = 22639.
    WORD wDate = (WORD)(((std::max(nYear, 1980) - 1980) << 9) | ((pDate[1] & 15) << 5) | (pDate[2] & 31));
    // DOS time counts seconds in steps of two, so 59 is stored as 29 and comes back as 58.
    WORD wTime = (WORD)(((pDate[3] & 31) << 11) | ((pDate[4] & 63) << 5) | ((pDate[5] & 63) / 2));
    DosDateTimeToFileTime(wDate, wTime, &ftLocal);
    LocalFileTimeToFileTime(&ftLocal, &ftUtc);
    return ftUtc;
}

} // namespace

// Returns 0 on success, -1 on a failure and -2 when the UDF walk was broken off by the callback. A
// DVD is first tried as UDF; the ISO import follows if that walk fails without an abort. Unless
// the import succeeds and its result may be extended, appending is switched off.
int CPlenarDoc::ImportSession(int nStartAddress)
{
    NameIndexScope names(*this);
    CLayoutAppState& app = *m_pState;
    const int nSector = nStartAddress - kAddressOffset;
    _tagCdrDiscInfo info;
    memset(&info, 0, sizeof(info));
    if (nSector < 0 || !CdrGetDiscInfo(app.m_nRecorder, &info))
        return -1;
    int nResult = 0;
    BOOL bIsoImport = TRUE;
    BOOL bAppend = TRUE;
    if (info.bDvd) {
        // These members carry the state of the walk from one callback to the next and must be
        // reset before it starts, or values of an earlier import would decide this one.
        m_bImportAborted = 0;
        m_nUdfRevision = 0;
        m_bBootWarned = 0;
        m_nImportSector = nSector;
        // Setting this in advance makes OnUdfDescriptor skip its check of the writing application.
        m_bOwnUdf = app.m_nIgnoreWriteApp != 0;
        m_pImportEntry = NULL;
        if (Udf102ParseExecEx(app.m_nRecorder, nSector, kUdfBuffer, (void*)&UdfCallback, this, -1)) {
            bIsoImport = FALSE;
            // Appending needs more than a readable session: the revision must be 1.02, the writing
            // application accepted, and no boot warning given.
            bAppend = m_nUdfRevision == kUdf102 && m_bOwnUdf && !m_bBootWarned;
            m_bDataAdded = 1;
        } else if (m_bImportAborted) {
            // The callback has rejected the session or failed, so the ISO names of the same
            // session are not tried either.
            bIsoImport = FALSE;
            bAppend = FALSE;
            nResult = -2;
        }
    }
    if (bIsoImport)
        nResult = ImportIsoSession(nSector);
    if (nResult != 0 || !bAppend) {
        app.m_bAppendAllowed = FALSE;
        return nResult;
    }
    // With no medium loaded the flag keeps its earlier value.
    if (app.IsMediumLoaded())
        app.m_bAppendAllowed = m_pHost->CheckMediumWritable(app.m_nRecorder, info);
    return nResult;
}

// Copies the descriptive fields of the primary volume descriptor into the layout's own
// arrangement, driven by the table below. If the sector cannot be read, the record is left
// untouched and the caller keeps the header texts it had.
BOOL CPlenarDoc::ReadPvdTexts(int nSector, BYTE* pRecord)
{
    BYTE sector[kSectorSize];
    if (!CdrRead(m_pState->m_nRecorder, sector, nSector, 1, 0, kSectorSize))
        return FALSE;
    static const struct {
        int nRecord, nDescriptor, nLength;
        bool bText;
    } kFields[] = {{0, 8, 32, true},      {33, 40, 32, true},    {66, 190, 128, true},  {195, 318, 128, true},
                   {324, 446, 128, true}, {453, 574, 128, true}, {582, 702, 37, true},  {620, 739, 37, true},
                   {658, 776, 37, true},  {696, 813, 17, false}, {713, 830, 17, false}, {730, 847, 17, false},
                   {747, 864, 17, false}, {764, 883, 512, true}};
    for (const auto& f : kFields) {
        char* pOut = reinterpret_cast<char*>(pRecord + f.nRecord);
        // The entries without bText are dates: 16 digits and a closing binary byte for the time
        // zone. A date starting with a zero byte is replaced by sixteen '0' characters and a zero
        // byte, the form for a date not given.
        if (!f.bText && sector[f.nDescriptor] == 0) {
            memset(pOut, '0', 16);
            pOut[16] = 0;
            continue;
        }
        memcpy(pOut, sector + f.nDescriptor, f.nLength);
        if (f.bText) {
            pOut[f.nLength] = 0;
            TrimRight(pOut);
        }
    }
    return TRUE;
}

// Tries the Joliet descriptor first, then the primary one, then the primary one again after a new
// recorder setup. Returns 0 with eight values in pDescriptor, or -1 after a message; in that case
// pDescriptor is not written.
int CPlenarDoc::ReadSessionVolumeDescriptor(int nSessionSector, DWORD* pDescriptor)
{
    CLayoutAppState& app = *m_pState;
    uint32_t descriptor[8] = {};
    uint32_t value1 = 0, value2 = 0;
    char identifier[33] = {};
    CString strLabel;
    auto readPrimary = [&]() {
        return IsofGetPVDParam(app.m_nRecorder, nSessionSector, descriptor, &value1, &value2, identifier) != 0;
    };
    for (;;) {
        if (IsofGetSVDParam(app.m_nRecorder, nSessionSector, descriptor, &value1, &value2, identifier)) {
            strLabel = FromJoliet(reinterpret_cast<const BYTE*>(identifier), 32);
            app.m_bJolietImport = TRUE;
            // For a DVD the file system type of the layout and the engine's Joliet switch are left
            // as they are.
            if (!app.m_discInfo.bDvd) {
                app.SetFileSystemType(kFsJoliet);
                IsoSetExtention(OV_ISO_EXTENSION_JOLIET, 1);
            }
            break;
        }
        BOOL bRead = readPrimary();
        if (!bRead) {
            // The recorder is set up again and the disc read afresh before the user is asked.
            OvRecBasicSetup(app.m_nRecorder, 0, 0, 0, 65535, 65535);
            _tagCdrDiscInfo info;
            memset(&info, 0, sizeof(info));
            CdrGetDiscInfo(app.m_nRecorder, &info);
            bRead = readPrimary();
        }
        if (bRead) {
            // The identifier has 32 characters in a buffer of 33, so the last byte is free for the
            // terminator that TrimRight relies on.
            identifier[32] = 0;
            TrimRight(identifier);
            strLabel = identifier;
            app.m_bJolietImport = FALSE;
            IsoSetExtention(OV_ISO_EXTENSION_JOLIET, 0);
            break;
        }
        // A descriptor that reads but is none cannot be helped by reading the disc again.
        BYTE sector[kSectorSize];
        if (CdrRead(app.m_nRecorder, sector, nSessionSector + kPvdSector, 1, 0, kSectorSize)) {
            m_pHost->ShowMessage(kTxtDiscReadFailed, MB_ICONEXCLAMATION);
            return -1;
        }
        // Out with the disc, until the user puts it back or gives up; then it is read again.
        CdrPreventAllow(app.m_nRecorder, 0, 0);
        // The removal lock has to be lifted first, as a drive refuses to eject while it is set.
        CdrLoadEject(app.m_nRecorder, 0);
        // Asks again until a disc is mounted. The outer loop then starts over with the Joliet
        // descriptor, so a different disc is judged anew.
        do {
            if (m_pHost->ShowMessage(kTxtInsertDiscAgain, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
                return -1;
        } while (!CdrIsMount(app.m_nRecorder));
    }
    memcpy(pDescriptor, descriptor, sizeof(descriptor));
    AnnounceSessionMarks(nSessionSector);
    SetDataVolumeLabel(strLabel);
    const int nStatus = app.GetDiscStatus();
    if (nStatus != 3 && nStatus != 5 && nStatus != 6) {
        // Makes sure that there is an ISO element, so that the header can be changed below.
        if (DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660) == -1)
            AddIsoElement(MakeTrackLabel(strLabel));
        OvElement pIso = DiscMgrGetNthElement(m_hLayout, DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660));
        BYTE header[OV_ISO_HEADER_SIZE];
        if (pIso != NULL && Iso9660GetHeader(pIso, header)) {
            memset(header + 4, 0, 4);
            memset(header + 1812, 0, 4);
            BYTE texts[1276];
            memcpy(texts, header + kImportedHeaderTexts, sizeof(texts));
            if (ReadPvdTexts(nSessionSector + kPvdSector, texts))
                memcpy(header + kImportedHeaderTexts, texts, sizeof(texts));
            Iso9660SetHeader(pIso, header);
        }
    }
    return 0;
}

// What the engine finds in the session is kept for the write checks and told to the user.
void CPlenarDoc::AnnounceSessionMarks(int nSessionSector)
{
    CLayoutAppState& app = *m_pState;
    int marks[3] = {0, 0, 0};
    IsofGetExtention(app.m_nRecorder, nSessionSector, &marks[0], &marks[1], &marks[2]);
    static const UINT kMarkTexts[3] = {kTxtImportLongNames, kTxtImportExtension, kTxtImportNames};
    for (int i = 2; i >= 0; --i) {
        // All three flags are overwritten, so none survives from an earlier import. The first one
        // later makes ImportIsoDirectories leave out associated files.
        app.m_bImportExtension[i] = marks[i] != 0;
        if (marks[i])
            m_pHost->ShowMessage(kMarkTexts[i], MB_ICONINFORMATION);
    }
    if (BootCdGetExtention(app.m_nRecorder, nSessionSector))
        m_pHost->ShowMessage(kTxtImportBootable, MB_ICONINFORMATION);
}

// Builds the folder tree from the path table, then lets ImportIsoDirectories fill in the files and
// the folders' dates. Folders made before a failure are not removed here.
int CPlenarDoc::ImportIsoSession(int nSessionSector)
{
    CLayoutAppState& app = *m_pState;
    DWORD descriptor[8];
    if (ReadSessionVolumeDescriptor(nSessionSector, descriptor) != 0)
        return -1;
    app.m_bReplaceAll = FALSE;
    m_nSelNodeId = m_nDataNodeId;
    // Starts at one sector; every folder below the root then adds its own size in sectors.
    m_nImportDirSectors = 1;
    CTreeData* pData = FindNode(m_nDataNodeId);
    if (pData == NULL)
        return -1;

    // Of the descriptor values, 1 is the location of the root folder, 3 the size of the path table
    // in bytes and 4 its first sector.
    const DWORD dwTableSize = descriptor[3];
    const DWORD dwTableSector = descriptor[4];
    const BOOL bJoliet = app.m_bJolietImport;
    auto fail = [&](UINT nId) {
        m_pHost->ShowMessage(nId, MB_ICONEXCLAMATION);
        return -1;
    };
    if (dwTableSize > kMaxDirectoryBytes)
        return fail(kTxtPathTableDamaged);

    // Directory numbers of the path table and the nodes made for them.
    std::map<int, int> nodeOfDirectory;
    BYTE sector[kSectorSize];
    BYTE record[kMaxPathRecord + kSectorSize];
    DWORD dwPos = 0;
    int nDirectory = 0;
    DWORD dwLoaded = (DWORD)-1;
    // Keeps one sector in memory and reads the disc when an offset falls into another. Offset 2050
    // is byte 2 of the second table sector. The start value of dwLoaded matches no sector of a
    // table within the size limit, so the first call reads.
    auto byteAt = [&](DWORD dwOffset, BYTE& out) {
        DWORD dwSector = dwOffset / kSectorSize;
        if (dwSector != dwLoaded) {
            if (!CdrRead(app.m_nRecorder, sector, (int)(dwTableSector + dwSector), 1, 0, kSectorSize))
                return false;
            dwLoaded = dwSector;
        }
        out = sector[dwOffset % kSectorSize];
        return true;
    };
    while (dwPos < dwTableSize) {
        BYTE nLength;
        if (!byteAt(dwPos, nLength))
            return fail(kTxtDiscReadFailed);
        if (nLength == 0)
            break;
        // Names of odd length are followed by a padding byte: a name of 5 bytes makes a record of
        // 8 + 5 + 1 = 14.
        DWORD dwRecord = 8 + nLength + (nLength & 1);
        if (dwRecord > kMaxPathRecord || dwPos + dwRecord > dwTableSize)
            return fail(kTxtPathTableDamaged);
        // A record may run over a sector boundary; it is joined byte by byte.
        for (DWORD i = 0; i < dwRecord; ++i) {
            if (!byteAt(dwPos + i, record[i]))
                return fail(kTxtDiscReadFailed);
        }
        dwPos += dwRecord;
        ++nDirectory;
        const DWORD dwExtent = Le32(record + 2);
        const int nParent = Le16(record + 6);
        // The first record is the root folder. It gets no new folder but stands for the data node,
        // and its location comes from the volume descriptor.
        if (nDirectory == 1) {
            pData->m_dwDiscLocation = descriptor[1];
            nodeOfDirectory[1] = pData->m_nId;
            continue;
        }
        auto parent = nodeOfDirectory.find(nParent);
        // A parent must have a lower number than its child. This refuses parent 0, a folder that
        // is its own parent and references to records still to come.
        if (parent == nodeOfDirectory.end() || nParent >= nDirectory)
            return fail(kTxtPathTableDamaged);
        CString strName = bJoliet ? FromJoliet(record + 8, nLength) : CString((const char*)record + 8, nLength);
        // An unusable folder name ends the import, whereas a directory record with such a name is
        // skipped later. Leaving out a folder here would leave its sub-folders without a parent in
        // the map.
        if (!IsSafeItemName(strName))
            return fail(kTxtPathTableDamaged);
        m_pHost->SetBusyName(strName);
        WIN32_FIND_DATAA fd;
        memset(&fd, 0, sizeof(fd));
        fd.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
        lstrcpynA(fd.cFileName, strName, MAX_PATH);
        CListData* pEntry = NULL;
        if (AddFolderFromDisk(parent->second, "", fd, &pEntry) != 0 || pEntry == NULL)
            return fail(kTxtImportFolderFailed);
        CTreeData* pNode = FindNode(pEntry->m_nFolderId);
        // ImportIsoDirectories finds the folder's records through this location; a node whose
        // location is 0 is passed over there.
        pNode->m_dwDiscLocation = dwExtent;
        pEntry->m_dwDiscSector = dwExtent;
        --m_nAddedEntries;
        nodeOfDirectory[nDirectory] = pNode->m_nId;
        BYTE first[kSectorSize];
        if (!CdrRead(app.m_nRecorder, first, (int)dwExtent, 1, 0, kSectorSize))
            return fail(kTxtDiscReadFailed);
        // The first record of a directory describes the directory itself, with its size at offset
        // 10. The size is rounded up to whole sectors: 3000 bytes count as 2.
        m_nImportDirSectors += (int)((Le32(first + 10) + kSectorSize - 1) / kSectorSize);
    }
    // Set before the files are read, because the document has already changed even if the next
    // step fails.
    m_bDataAdded = 1;
    return ImportIsoDirectories();
}

// Goes through the nodes from the data node onwards and reads the directory of each one that has a
// disc location. The folders must already exist, since this function adds files but no nodes.
int CPlenarDoc::ImportIsoDirectories()
{
    CLayoutAppState& app = *m_pState;
    const BOOL bJoliet = app.m_bJolietImport;
    POSITION pos = FindNodePos(m_nDataNodeId);
    while (pos != NULL) {
        CTreeData* pNode = m_nodeList.GetNext(pos);
        if (pNode->m_nKind != kNodeData || pNode->m_dwDiscLocation == 0)
            continue;
        BYTE sector[kSectorSize];
        if (!CdrRead(app.m_nRecorder, sector, (int)pNode->m_dwDiscLocation, 1, 0, kSectorSize)) {
            m_pHost->ShowMessage(kTxtDiscReadFailed, MB_ICONEXCLAMATION);
            return -1;
        }
        // The first record tells the size of the whole directory. If it is shorter than 34 bytes,
        // the least a record with a name can have, one sector is assumed.
        DWORD dwSize = sector[0] >= 34 ? Le32(sector + 10) : kSectorSize;
        if (dwSize > kMaxDirectoryBytes) {
            m_pHost->ShowMessage(kTxtPathTableDamaged, MB_ICONEXCLAMATION);
            return -1;
        }
        const DWORD dwSectors = std::max<DWORD>(1, (dwSize + kSectorSize - 1) / kSectorSize);
        for (DWORD s = 0; s < dwSectors; ++s) {
            // Sector 0 of the directory is already in the buffer from reading its size.
            if (s > 0 && !CdrRead(app.m_nRecorder, sector, (int)(pNode->m_dwDiscLocation + s), 1, 0, kSectorSize)) {
                m_pHost->ShowMessage(kTxtDiscReadFailed, MB_ICONEXCLAMATION);
                return -1;
            }
            for (int at = 0; at < kSectorSize;) {
                const BYTE* p = sector + at;
                int nLength = p[0];
                // Records do not cross a sector boundary, and a zero length means the rest of the
                // sector is unused. A length that cannot be right ends this sector too; reading
                // goes on with the next one.
                if (nLength == 0 || nLength < 34 || at + nLength > kSectorSize)
                    break;
                int nIdLength = p[32];
                // The name starts at byte 33 and must end within its record, which keeps the
                // accesses below inside the sector.
                if (nIdLength == 0 || 33 + nIdLength > nLength)
                    break;
                // Moves on before the checks that follow, as their continue statements would
                // otherwise meet the same record again without end.
                at += nLength;
                // Bit 1 marks a hidden item, bit 2 a directory and bit 4 an associated file.
                const BYTE bFlags = p[25];
                if (nIdLength == 1 && (p[33] == 0 || p[33] == 1))
                    continue;   // the directory itself and its parent
                if ((bFlags & 4) && app.m_bImportExtension[0])
                    continue;   // an associated file
                CString strName = bJoliet ? FromJoliet(p + 33, nIdLength) : CString((const char*)p + 33, nIdLength);
                int nVersion = strName.Find(';');
                if (nVersion >= 0) {
                    strName = strName.Left(nVersion);
                    // "NAME.;1": the separator a file name without extension keeps is no part of it.
                    if (!(bFlags & 2) && strName.GetLength() > 1 && strName.Right(1) == ".")
                        strName = strName.Left(strName.GetLength() - 1);
                }
                // A name that cannot stand for one item on Windows is not taken over.
                if (!IsSafeItemName(strName))
                    continue;
                WIN32_FIND_DATAA fd;
                memset(&fd, 0, sizeof(fd));
                if (bFlags & 1)
                    fd.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
                if (bFlags & 2)
                    fd.dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
                fd.nFileSizeLow = Le32(p + 10);
                fd.ftCreationTime = fd.ftLastAccessTime = fd.ftLastWriteTime = RecordTime(p + 18);
                lstrcpynA(fd.cFileName, strName, MAX_PATH);
                if (!(bFlags & 2)) {
                    m_pHost->SetBusyName(strName);
                    // The file has no path on a drive; the sector of its data on the disc is
                    // handed over instead.
                    CListData* pEntry = AddEntry(pNode->m_nId, pNode->m_nEntryCount, &fd, kEntryFile, "", Le32(p + 2), NULL);
                    if (pEntry == NULL)
                        return -1;
                    // The first entry of a node is put in directly, later ones are sorted in. The
                    // count goes up only when the entry has been placed, because it is also passed
                    // to AddEntry for the next file.
                    if (!pNode->m_bHasEntries) {
                        PutEntryIntoNode(pNode, pEntry, 1, FALSE);
                        ++pNode->m_nEntryCount;
                    } else if (InsertEntrySorted(pNode, pEntry, 1) >= 0) {
                        ++pNode->m_nEntryCount;
                    }
                    continue;
                }
                // A sub-folder: its entry and node, made from the path table, take the record's data.
                CListData* pFolder = NULL;
                for (POSITION e = pNode->m_entries.GetHeadPosition(); e != NULL;) {
                    CListData* pEntry = pNode->m_entries.GetNext(e);
                    // Names are compared without regard to case, and a file of the same name does
                    // not count.
                    if (pEntry->m_nKind == kEntryFolder && Libmbsicmp(pEntry->m_findData.cFileName, strName) == 0)
                        pFolder = pEntry;
                }
                CTreeData* pSub = pFolder != NULL ? FindNode(pFolder->m_nFolderId) : NULL;
                // A folder that is in the directory but not among the nodes means that path table
                // and directory disagree, so the import ends.
                if (pSub == NULL) {
                    m_pHost->ShowMessage(kTxtImportFolderLost, MB_ICONEXCLAMATION);
                    return -1;
                }
                // Entry and node each hold a copy of these data, and both need the date and
                // attributes that the path table does not have.
                pFolder->m_findData = fd;
                pSub->m_findData = fd;
            }
        }
    }
    return 0;
}

// Handles one descriptor of the walk; TRUE asks for the next, FALSE ends it. A stop with a message
// also marks the import as aborted, which keeps ImportSession from trying ISO 9660. Folders must
// arrive before their contents, as parents are looked up by the block stored for them.
BOOL CPlenarDoc::OnUdfDescriptor(const BYTE* p, const BYTE* pDirectoryEntry)
{
    if (p == NULL)
        return FALSE;
    auto stop = [&](UINT nId) {
        m_pHost->ShowMessage(nId, MB_ICONEXCLAMATION);
        m_bImportAborted = 1;
        return FALSE;
    };
    // The descriptor tag starts with its type: 5 partition, 6 logical volume, 9 integrity, 256
    // file set, 257 file identifier, 261 file entry.
    switch (Le16(p)) {
    case 5:
        // Block numbers in file entries count from the start of the partition, so this is needed
        // later to get absolute sectors.
        m_dwPartitionStart = Le32(p + 188);
        m_dwPartitionLength = Le32(p + 192);
        if (!m_bOwnUdf) {
            // The byte before the name holds flags and is skipped. Ten characters are compared,
            // without the terminator, and the word at offset 28 of the identifier must be 1.
            if (memcmp(p + 196 + 1, kOwnImplementation, 10) != 0 || Le16(p + 196 + 28) != 1)
                return stop(kTxtUdfForeign);
            m_bOwnUdf = 1;
        }
        break;
    case 6:
        // Once revision 1.02 has been found, further logical volume descriptors are not examined.
        if (m_nUdfRevision != kUdf102) {
            m_nUdfRevision = Le16(p + 240);
            if (m_nUdfRevision != kUdf102)
                return stop(kTxtUdfRevision);
        }
        break;
    case 9:
        m_nUdfItemCount = (int)(Le32(p + 120) + Le32(p + 124));
        break;
    case 256: {
        char szLabel[260] = {};
        utlUdfNameToSystem(p + 112, 128, szLabel, sizeof(szLabel));
        szLabel[sizeof(szLabel) - 1] = 0;
        TrimRight(szLabel);
        SetDataVolumeLabel(szLabel);
        if (!m_bBootWarned && BootCdGetExtention(m_pState->m_nRecorder, m_nImportSector)) {
            // Remembered beyond the stop, as ImportSession allows no appending after this warning.
            m_bBootWarned = 1;
            return stop(kTxtUdfBootable);
        }
        int nIso = DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660);
        BYTE header[OV_ISO_HEADER_SIZE];
        if (nIso != -1 && Iso9660GetHeader(DiscMgrGetNthElement(m_hLayout, nIso), header)) {
            // The label is also put into the header of an existing ISO element, so that both names
            // of the disc agree. The field is cleared first, so nothing of a longer old label
            // remains behind a shorter one.
            memset(header + OV_ISO_HEADER_LABEL, 0, kVolumeLabelSize - 1);
            lstrcpynA((char*)header + OV_ISO_HEADER_LABEL, szLabel, kVolumeLabelSize);
            Iso9660SetHeader(DiscMgrGetNthElement(m_hLayout, nIso), header);
        }
        m_pImportEntry = NULL;
        break;
    }
    case 257: {
        const int nNameLength = p[19];
        const BYTE bCharacteristics = p[18];
        if (nNameLength == 0 || (bCharacteristics & 4) || pDirectoryEntry == NULL)
            break;   // the parent entry, a deleted one, or one outside a folder
        char szName[520] = {};
        // The name follows a field of variable length whose size is at offset 36. If that is 0,
        // the name begins at byte 38.
        utlUdfNameToSystem(p + 38 + Le16(p + 36), nNameLength, szName, sizeof(szName));
        szName[sizeof(szName) - 1] = 0;
        if (!IsSafeItemName(szName)) {
            m_pImportEntry = NULL;   // its file entry must not fall to the entry before
            break;
        }
        m_pHost->SetBusyName(szName);
        // Offset 12 of the directory's entry is the block recorded in its own tag. It matches the
        // location that was stored when the folder's identifier, or the root's file entry, was
        // handled.
        CTreeData* pParent = FindNodeByDiscLocation(Le32(pDirectoryEntry + 12));
        if (pParent == NULL || pParent->m_nKind != kNodeData)
            break;
        const DWORD dwBlock = Le32(p + 24);
        WIN32_FIND_DATAA fd;
        memset(&fd, 0, sizeof(fd));
        lstrcpynA(fd.cFileName, szName, MAX_PATH);
        if (bCharacteristics & 1)
            fd.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
        if (bCharacteristics & 2) {
            fd.dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
            CListData* pEntry = NULL;
            if (AddFolderFromDisk(pParent->m_nId, "", fd, &pEntry) != 0 || pEntry == NULL)
                return stop(kTxtImportFolderFailed);
            CTreeData* pNode = FindNode(pEntry->m_nFolderId);
            // From here on this block identifies the folder, both for its file entry and for the
            // identifiers found inside it.
            pNode->m_dwDiscLocation = dwBlock;
            pEntry->m_dwDiscSector = dwBlock;
            --m_nAddedEntries;
            m_pImportEntry = pEntry;
            break;
        }
        // The block stored here is that of the file entry, not of the data. It serves as the key
        // for case 261, which then replaces it with the first data sector of the file.
        CListData* pEntry = AddEntry(pParent->m_nId, pParent->m_nEntryCount, &fd, kEntryFile, "", dwBlock, NULL);
        if (pEntry == NULL)
            return stop(kTxtImportFolderFailed);
        if (!pParent->m_bHasEntries) {
            PutEntryIntoNode(pParent, pEntry, 1, FALSE);
            ++pParent->m_nEntryCount;
            m_pImportEntry = pEntry;
        } else if (InsertEntrySorted(pParent, pEntry, 1) >= 0) {
            ++pParent->m_nEntryCount;
            m_pImportEntry = pEntry;
        }
        break;
    }
    case 261: {
        const DWORD dwBlock = Le32(p + 12);
        CTreeData* pData = FindNode(m_nDataNodeId);
        if (pData == NULL)
            return FALSE;
        // The root has no identifier of its own. It is recognised by an unknown block, a data
        // folder still without entries and a call without a directory entry.
        if (FindNodeByDiscLocation(dwBlock) == NULL && !pData->m_bHasEntries && pDirectoryEntry == NULL) {
            pData->m_dwDiscLocation = dwBlock;   // the root folder's entry
            break;
        }
        // The walk may deliver the entries after all identifiers of a folder: the entry is
        // the one whose identifier pointed at this block.
        CListData* pEntry = NULL;
        CTreeData* pParent = pDirectoryEntry != NULL ? FindNodeByDiscLocation(Le32(pDirectoryEntry + 12)) : NULL;
        if (pParent != NULL) {
            for (POSITION pos = pParent->m_entries.GetHeadPosition(); pos != NULL && pEntry == NULL;) {
                CListData* pCandidate = pParent->m_entries.GetNext(pos);
                if (pCandidate->m_dwDiscSector == dwBlock)
                    pEntry = pCandidate;
            }
        }
        // Without a match by block, the entry goes to the item whose identifier was taken over
        // last.
        if (pEntry == NULL)
            pEntry = m_pImportEntry;
        if (pEntry == NULL)
            break;
        pEntry->m_findData.ftLastAccessTime = UdfTime(p + 72);
        pEntry->m_findData.ftLastWriteTime = UdfTime(p + 84);
        // A file entry of this revision has no creation time; the time of the last attribute
        // change at offset 96 stands in for it.
        pEntry->m_findData.ftCreationTime = UdfTime(p + 96);
        ULONGLONG nSize = Le64(p + 56);
        // The size has 64 bits and is split into halves: 5 GiB, 0x140000000, gives 1 and
        // 0x40000000.
        pEntry->m_findData.nFileSizeHigh = (DWORD)(nSize >> 32);
        pEntry->m_findData.nFileSizeLow = (DWORD)nSize;
        DWORD dwExtended = Le32(p + 168);
        // For a regular file, type 5, the first allocation descriptor follows the extended
        // attributes and has its block at byte 4. The limit of 2048 - 176 - 8 = 1864 keeps its
        // eight bytes inside the sector. With a partition start of 272, block 40 becomes sector
        // 312. Folders keep the block they are found by.
        if (p[27] == 5 && dwExtended <= (DWORD)(kSectorSize - 176 - 8))
            pEntry->m_dwDiscSector = m_dwPartitionStart + Le32(p + 176 + dwExtended + 4);
        break;
    }
    // Other descriptor types are no error; the walk simply goes on.
    default:
        break;
    }
    return TRUE;
}
