// Layout document: the project file. A flat stream of 32-bit little-endian integers and fixed
// byte blocks: version field, settings block, ISO 9660 header block, node records each followed
// by its entry records, and the terminator -1. The whole file is checked before the open layout
// is touched: a damaged file is refused with a message and the layout stays as it was. A save
// that has nothing readable to write fails and leaves the earlier file in place.
#include <afxwin.h>

#include "PlenarDoc.h"

#include <algorithm>
#include <map>
#include <mbstring.h>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "LayoutTexts.h"
#include "SystemFunctions.h"

namespace {

// Only "CDR 310" is written. "CDR 300G" is read in the same way, and "CDR 300C" is recognised just
// to refuse it with the message for old project files. The seven characters of "CDR 310" are
// followed by five zeros to fill the 12-byte field.
const char kVersionCurrent[] = "CDR 310";
const char kVersionCurrentG[] = "CDR 300G";
const char kVersionOld[] = "CDR 300C";
const int kVersionSize = 12;
const int kSettingsMarker = 12;
const int kDiscInfoSize = 88;
const int kTrackRecordSize = 96;
const int kOldTrackRecordSize = 76;
// The track block has a fixed number of records whatever the disc holds: 100 * 96 = 9600 bytes, or
// 100 * 76 = 7600 bytes with the shorter record.
const int kStoredTrackRecords = 100;
// Added to the stored disc info size, this gives the size of one disc header in the file: 88 + 788
// = 876, 84 + 788 = 872, 80 + 788 = 868.
const int kDiscHeaderExtra = 788;
const int kIsoBlockSize = OV_ISO_HEADER_SIZE + OV_TRACK_HEADER_SIZE;
const int kImageBlockSize = OV_TRACK_HEADER_SIZE + OV_TRACKIMG_DEFAULT_SIZE;
const int kFindDataSize = 320;
const int kNodeNameSize = 201;
const int kNodeSourceSize = 260;
// Stands where the next node id would be. Valid node ids start at 2, so it cannot be mistaken for
// one.
const int kTerminator = -1;
// Bounds of values read from a file.
const int kMaxLevel = 1100;
const int kMaxEntriesPerNode = 1000000;
const size_t kIsoHeaderLabel = OV_ISO_HEADER_LABEL;

// Raised after a refusal was shown; the framework's open then fails without a second message.
[[noreturn]] void Refuse() { AfxThrowUserException(); }

// CArchive::Read reports a short read only through its return value. Turning that into an
// exception keeps half-filled buffers from being used by the callers.
void ReadExact(CArchive& ar, void* pBuffer, UINT nBytes)
{
    if (ar.Read(pBuffer, nBytes) != nBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

int ReadInt(CArchive& ar)
{
    // The archive's extraction operator raises its own exception at the end of the file, so no
    // test is needed here.
    int nValue;
    ar >> nValue;
    return nValue;
}

void SkipBytes(CArchive& ar, UINT nBytes)
{
    // Reads the bytes away in pieces of at most 512 instead of seeking, so a file that ends inside
    // the skipped part is still noticed. For 9600 bytes this makes 18 full pieces and one of 384.
    BYTE buffer[512];
    while (nBytes > 0) {
        UINT nChunk = std::min(nBytes, (UINT)sizeof(buffer));
        ReadExact(ar, buffer, nChunk);
        nBytes -= nChunk;
    }
}

// A text field written in full: the text, then zeros to the field's size.
void WriteText(CArchive& ar, const char* pszText, int nSize)
{
    // nSize must not exceed these 512 bytes, since that many bytes are written from the buffer.
    // lstrcpynA copies at most nSize - 1 characters and ends the text, so a longer text is cut.
    char buffer[512] = {};
    lstrcpynA(buffer, pszText, nSize);
    ar.Write(buffer, (UINT)nSize);
}

// A text field read from a file, terminated within the field.
void ReadText(CArchive& ar, char* pszOut, int nSize)
{
    ReadExact(ar, pszOut, (UINT)nSize);
    pszOut[nSize - 1] = 0;
}

void WriteMsf(CArchive& ar, const CLayoutMsf& msf)
{
    ar << msf.nMinutes << msf.nSeconds << msf.nFrames;
}

void ReadMsf(CArchive& ar, CLayoutMsf& msf)
{
    ar >> msf.nMinutes >> msf.nSeconds >> msf.nFrames;
}

// memcpy is used because the positions in the byte buffer need not be aligned. The value is stored
// in the machine's byte order, which on Windows is little-endian.
void PutU32(BYTE* p, DWORD dwValue) { memcpy(p, &dwValue, 4); }
DWORD GetU32(const BYTE* p)
{
    DWORD dwValue;
    memcpy(&dwValue, p, 4);
    return dwValue;
}

// WIN32_FIND_DATA in its stored 320-byte form.
void WriteFindData(CArchive& ar, const WIN32_FIND_DATAA& fd)
{
    // The offsets are spelled out, so the file form does not depend on how the compiler lays out
    // the structure. The long name fills bytes 44 to 303, the short name 304 to 317, and the last
    // two bytes stay zero.
    BYTE buffer[kFindDataSize] = {};
    PutU32(buffer, fd.dwFileAttributes);
    PutU32(buffer + 4, fd.ftCreationTime.dwLowDateTime);
    PutU32(buffer + 8, fd.ftCreationTime.dwHighDateTime);
    PutU32(buffer + 12, fd.ftLastAccessTime.dwLowDateTime);
    PutU32(buffer + 16, fd.ftLastAccessTime.dwHighDateTime);
    PutU32(buffer + 20, fd.ftLastWriteTime.dwLowDateTime);
    PutU32(buffer + 24, fd.ftLastWriteTime.dwHighDateTime);
    PutU32(buffer + 28, fd.nFileSizeHigh);
    PutU32(buffer + 32, fd.nFileSizeLow);
    // The two reserved words stay zero: the system leaves them undefined.
    lstrcpynA((char*)buffer + 44, fd.cFileName, MAX_PATH);
    lstrcpynA((char*)buffer + 304, fd.cAlternateFileName, 14);
    ar.Write(buffer, kFindDataSize);
}

void ReadFindData(CArchive& ar, WIN32_FIND_DATAA& fd)
{
    BYTE buffer[kFindDataSize];
    // Takes the fields from the same offsets WriteFindData uses; a change to one has to be made in
    // both.
    ReadExact(ar, buffer, kFindDataSize);
    memset(&fd, 0, sizeof(fd));
    fd.dwFileAttributes = GetU32(buffer);
    fd.ftCreationTime.dwLowDateTime = GetU32(buffer + 4);
    fd.ftCreationTime.dwHighDateTime = GetU32(buffer + 8);
    fd.ftLastAccessTime.dwLowDateTime = GetU32(buffer + 12);
    fd.ftLastAccessTime.dwHighDateTime = GetU32(buffer + 16);
    fd.ftLastWriteTime.dwLowDateTime = GetU32(buffer + 20);
    fd.ftLastWriteTime.dwHighDateTime = GetU32(buffer + 24);
    fd.nFileSizeHigh = GetU32(buffer + 28);
    fd.nFileSizeLow = GetU32(buffer + 32);
    fd.dwReserved0 = GetU32(buffer + 36);
    fd.dwReserved1 = GetU32(buffer + 40);
    memcpy(fd.cFileName, buffer + 44, MAX_PATH);
    // A damaged file may hold names without an ending zero, so the end is forced here and for the
    // short name below.
    fd.cFileName[MAX_PATH - 1] = 0;
    memcpy(fd.cAlternateFileName, buffer + 304, 14);
    fd.cAlternateFileName[13] = 0;
}

int ElementRecordSize(int nKind)
{
    // Every kind other than video gets the audio size, track images included. The check, the
    // writer and the reader take the length of an entry's body from here, so they stay in step.
    return nKind == kEntryVideo ? OV_VIDEO_ELEMENT_SIZE : OV_AUDIO_ELEMENT_SIZE;
}

// A name that stands for one item: folders and files are joined onto folders by their names
// (a copy from the disc), so they take the strict test; a track's name is its title.
BOOL IsSingleName(const char* pszName, int nEntryKind = kEntryFile)
{
    // The entry kind decides the strictness: a folder or file name has to pass IsSafeItemName,
    // while a track title just has to be non-empty and free of slashes and backslashes.
    if (nEntryKind == kEntryFolder || nEntryKind == kEntryFile)
        return IsSafeItemName(pszName);
    return pszName[0] != 0 && strpbrk(pszName, "\\/") == NULL;
}

// The node kind that holds entries of an entry kind.
int NodeKindOfEntry(int nKind)
{
    // Audio, track image and video entries each have their own node kind. Folders and files fall
    // to the default and belong to data nodes, which lets the check and the reader refuse an entry
    // placed under the wrong kind of node.
    switch (nKind) {
    case kEntryAudio:
        return kNodeAudio;
    case kEntryTrackImage:
        return kNodeTrackImage;
    case kEntryVideo:
        return kNodeVideo;
    default:
        return kNodeData;
    }
}

// Reads a file image front to back; every read past its end marks it short.
class CProjectCursor
{
public:
    // The cursor keeps a reference, not a copy, so the bytes must outlive it and must not be
    // resized while it is in use.
    CProjectCursor(const std::vector<BYTE>& bytes) : m_bytes(bytes) {}
    bool Short() const { return m_bShort; }
    // Gives 0 when the bytes run out, which is also a valid value. Callers therefore ask Short()
    // before they trust what they read; one question after several reads is enough, because the
    // mark is never cleared.
    int Int()
    {
        int nValue = 0;
        // Take has already moved the position past the value, hence the step back of 4.
        if (Take(4))
            memcpy(&nValue, &m_bytes[m_at - 4], 4);
        return nValue;
    }
    void Skip(size_t nBytes) { Take(nBytes); }
    // A text field of nSize bytes, terminated within the field.
    std::string Text(size_t nSize)
    {
        if (!Take(nSize))
            return std::string();
        const char* p = (const char*)&m_bytes[m_at - nSize];
        // The last byte of the field is never taken as text, which matches ReadText, where that
        // byte is overwritten with zero. Both passes over the file thus see the same name.
        return std::string(p, strnlen(p, nSize - 1));
    }

private:
    bool Take(size_t nBytes)
    {
        // Comparing with the bytes left, not adding to the position, cannot overflow: the position
        // never passes the size. Once a read fails, later ones fail too, even if they would fit.
        if (m_bShort || m_bytes.size() - m_at < nBytes) {
            m_bShort = true;
            return false;
        }
        m_at += nBytes;
        return true;
    }
    const std::vector<BYTE>& m_bytes;
    size_t m_at = 0;
    bool m_bShort = false;
};

} // namespace

// Walks the whole file in memory without touching the document and returns 0, or the text number
// of the message that refuses it. It repeats the field order and tests of ReadSettingsBlock and
// ReadLayoutTree, so a change to the format has to be made in the check, the reader and the writer
// together.
static UINT CheckProjectImage(const std::vector<BYTE>& bytes, int nRecorder)
{
    CProjectCursor in(bytes);
    const UINT kShort = kTxtOpenRefused;
    in.Skip(kVersionSize);
    if (in.Short())
        return kShort;
    // The version field is compared as the reader does: up to its first zero.
    char version[kVersionSize + 1] = {};
    // The extra thirteenth byte stays zero, so strcmp finds an end even when the field has none.
    // The length was tested above, so twelve bytes are there to copy.
    memcpy(version, bytes.data(), kVersionSize);
    BOOL bOld = strcmp(version, kVersionOld) == 0;
    if (!bOld && strcmp(version, kVersionCurrent) != 0 && strcmp(version, kVersionCurrentG) != 0)
        return kTxtOpenRefused;
    if (in.Int() != kSettingsMarker)
        return in.Short() ? kShort : kTxtOpenRefused;
    in.Int();
    int nWriteMode = in.Int();
    if (in.Short())
        return kShort;
    // Mode 0 needs capability bit 1 and mode 1 needs bit 2; other modes are not tested. Without a
    // recorder there is nothing to compare with, and the file passes.
    if (nRecorder != OV_NO_RECORDER) {
        int nCaps = CdrGetWriteModeCap(nRecorder);
        if ((nWriteMode == 0 && !(nCaps & 1)) || (nWriteMode == 1 && !(nCaps & 2)))
            return kTxtWriteModeUnsupported;
    }
    in.Int();
    in.Int();
    in.Int();
    // The old version is refused only here, after the write mode test, as in ReadSettingsBlock. An
    // old file whose mode the recorder lacks thus gets the write mode message.
    if (bOld)
        return kTxtOldProjectFile;
    int nDiscInfo = in.Int();
    if (in.Short())
        return kShort;
    // Three sizes of the disc info are accepted. The size found also fixes the length of the two
    // disc headers further on, so it is kept.
    if (nDiscInfo != 88 && nDiscInfo != 84 && nDiscInfo != 80)
        return kTxtOldProjectFile;
    in.Skip((size_t)nDiscInfo);
    int nTracks = in.Int();
    if (in.Short())
        return kShort;
    // Accepts 9600 or 7600 bytes, that is 100 records of either size. Other lengths are reported
    // as an old project file.
    if (nTracks != kStoredTrackRecords * kTrackRecordSize && nTracks != kStoredTrackRecords * kOldTrackRecordSize)
        return kTxtOldProjectFile;
    in.Skip((size_t)nTracks);
    in.Int();
    in.Int();
    in.Int();
    int nProjectType = in.Int();
    int nFileSystem = in.Int();
    if (in.Short())
        return kShort;
    if (nProjectType < kProjectNone || nProjectType > kProjectTrackImage || nFileSystem < kFsIsoLevel1 ||
        nFileSystem > kFsUdf)
        return kTxtOpenRefused;
    // Options, the data, audio and track-image values (23 integers) and their five times of
    // three bytes each.
    in.Skip(23 * 4 + 5 * 3);
    // The disc headers shrink with the disc info block, so the expected size is derived from the
    // file and not from the current structure.
    const int nHeader = nDiscInfo + kDiscHeaderExtra;
    int nHeaders = in.Int();
    if (in.Short())
        return kShort;
    // The length covers two headers, the default one and the layout's own: with disc info of 88
    // bytes it must be 2 * 876 = 1752.
    if (nHeaders != 2 * nHeader)
        return kTxtProjectSizeMismatch;
    in.Skip(2 * (size_t)nHeader);
    // Each pair gives the length the file has to state and the number of bytes to pass over: the
    // ISO 9660 defaults, the audio track header, and the track image defaults.
    const int blocks[][2] = {{kIsoBlockSize, kIsoBlockSize},
                             {OV_TRACK_HEADER_SIZE, OV_TRACK_HEADER_SIZE},
                             {kImageBlockSize, kImageBlockSize}};
    for (const auto& block : blocks) {
        int nSize = in.Int();
        if (in.Short())
            return kShort;
        if (nSize != block[0])
            return kTxtProjectSizeMismatch;
        in.Skip((size_t)block[1]);
    }
    int nIsoBlock = in.Int();
    if (in.Short())
        return kShort;
    // A length of zero is valid and means that no ISO 9660 header was stored.
    if (nIsoBlock != OV_ISO_HEADER_SIZE && nIsoBlock != 0)
        return kTxtProjectSizeMismatch;
    in.Skip((size_t)nIsoBlock);

    std::map<int, int> nodeKinds;   // id -> kind; the root is 1
    // A layout keeps the names of a folder apart as its clash check compares them: a file that
    // repeats one is damaged (and each repeat would cost a scan of the folder for a new name).
    struct FoldedLess {
        bool operator()(const std::string& a, const std::string& b) const
        {
            // An order that ignores case makes the set treat "Readme" and "README" as one name.
            return _mbsicmp((const unsigned char*)a.c_str(), (const unsigned char*)b.c_str()) < 0;
        }
    };
    // Each round takes one node record with its entries. The only regular way out is the
    // terminator; a file that ends before it is refused.
    for (;;) {
        int nId = in.Int();
        if (in.Short())
            return kShort;
        if (nId == kTerminator)
            break;
        int nParentId = in.Int();
        int nKind = in.Int();
        int nLevel = in.Int();
        int nChildCount = in.Int();
        int nEntryCount = in.Int();
        in.Int();
        std::string strName = in.Text(kNodeNameSize);
        // Passes over the source field and the two spare integers that close each node record.
        in.Skip(kNodeSourceSize + 8);
        if (in.Short())
            return kShort;
        // Ids must be new, and 1 is kept for the root, which has no record of its own. The bounds
        // on level and entry count are tested before the entry loop runs on them.
        if (nId < 2 || nodeKinds.count(nId) || nLevel < 1 || nLevel > kMaxLevel || nEntryCount < 0 ||
            nEntryCount > kMaxEntriesPerNode || nChildCount < 0 ||
            (nKind != kNodeData && nKind != kNodeAudio && nKind != kNodeTrackImage && nKind != kNodeVideo))
            return kTxtOpenRefused;
        if (nLevel == 1) {
            if (nParentId != 1)
                return kTxtOpenRefused;
        } else {
            // A deeper node has to be a data node under a data node already read. The root is not
            // in the map, so a node above level 1 cannot name it as parent, and a child stored
            // before its parent is refused.
            auto parent = nodeKinds.find(nParentId);
            if (parent == nodeKinds.end() || parent->second != kNodeData || nKind != kNodeData ||
                !IsSingleName(strName.c_str()))
                return kTxtOpenRefused;
        }
        nodeKinds[nId] = nKind;
        // The set starts empty for each node, so the same name may appear in different folders.
        std::set<std::string, FoldedLess> names;
        for (int i = 0; i < nEntryCount; ++i) {
            in.Int();
            in.Int();
            in.Int();
            // The sector is kept because it decides below whether an audio entry is followed by a
            // body.
            int nSector = in.Int();
            int nEntryKind = in.Int();
            // Image format, converted flag and name error are not needed for the check.
            in.Skip(3 * 4);
            std::string strEntry = in.Text(kEntryNameSize);
            in.Skip(kEntrySourceSize + kFindDataSize + 8);
            if (in.Short())
                return kShort;
            if (nEntryKind < kEntryFolder || nEntryKind > kEntryVideo || NodeKindOfEntry(nEntryKind) != nKind ||
                !IsSingleName(strEntry.c_str(), nEntryKind))
                return kTxtOpenRefused;
            // Repeated names are refused in data nodes only; two tracks may share a title.
            if (nKind == kNodeData && !names.insert(strEntry).second)
                return kTxtOpenRefused;
            // Track images and videos always carry a body, audio only when its disc sector is 0.
            // WriteEntryRecord and ReadLayoutTree use the same condition; if one differed, the
            // following records would be read from the wrong place.
            if (nEntryKind == kEntryTrackImage || nEntryKind == kEntryVideo || (nEntryKind == kEntryAudio && nSector == 0))
                in.Skip(OV_TRACK_HEADER_SIZE + (size_t)ElementRecordSize(nEntryKind));
        }
    }
    return 0;
}

BOOL CPlenarDoc::CheckProjectFileBeforeOpen(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile file;
    // Other programs may read the file meanwhile but not write to it, so its length holds until
    // the read is done.
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    std::vector<BYTE> bytes;
    try {
        ULONGLONG nLength = file.GetLength();
        // Far beyond any layout the program can hold: not one of its files.
        if (nLength > 0x40000000ull) {
            m_pHost->ShowMessage(kTxtOpenRefused, MB_ICONSTOP);
            return FALSE;
        }
        bytes.resize((size_t)nLength);
        // An empty file skips the read and is refused by CheckProjectImage, which misses the
        // version field. Fewer bytes than the stated length raise an error instead of leaving
        // zeros at the end.
        if (!bytes.empty() && file.Read(bytes.data(), (UINT)bytes.size()) != (UINT)bytes.size())
            AfxThrowFileException(CFileException::endOfFile, -1, lpszPathName);
        file.Close();
    } catch (CException* e) {
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        // MFC exceptions caught by pointer have to be deleted by the handler that ends them.
        e->Delete();
        return FALSE;
    }
    // The recorder is passed in because a sound file can still be refused for a write mode that
    // recorder lacks.
    UINT nRefusal = CheckProjectImage(bytes, m_pState->m_nRecorder);
    if (nRefusal == 0)
        return TRUE;
    // An old file or an unsupported write mode gets the warning icon; other refusals get the stop
    // icon.
    m_pHost->ShowMessage(nRefusal, nRefusal == kTxtOldProjectFile || nRefusal == kTxtWriteModeUnsupported
                                       ? MB_ICONEXCLAMATION
                                       : MB_ICONSTOP);
    return FALSE;
}

void CPlenarDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        WriteProjectFile(ar);
    else
        ReadProjectFile(ar);
}

void CPlenarDoc::WriteNodeRecord(CArchive& ar, CTreeData* pNode, int nEntryCount)
{
    // Seven integers in the order ReadLayoutTree takes them. The entry count is a parameter, not
    // the node's own count, since WriteProjectFile may leave audio entries out and the reader
    // loops on this number.
    ar << pNode->m_nId << pNode->m_nParentId << pNode->m_nKind << pNode->m_nLevel << pNode->m_nChildCount
       << nEntryCount << (int)pNode->m_dwDiscLocation;
    WriteText(ar, pNode->m_szName, kNodeNameSize);
    WriteText(ar, pNode->m_findData.cFileName, kNodeSourceSize);
    // Two spare integers close the record; the reader reads them and drops them.
    ar << 0 << 0;
}

void CPlenarDoc::WriteEntryRecord(CArchive& ar, CTreeData* pNode, CListData* pEntry, int nPosition)
{
    (void)pNode;
    (void)nPosition;
    // Eight integers, the fourth being the disc sector. The reader needs kind and sector to tell
    // whether a body follows the record.
    ar << pEntry->m_nIndex << pEntry->m_nParentId << pEntry->m_nFolderId << (int)pEntry->m_dwDiscSector
       << pEntry->m_nKind << pEntry->m_nImageFormat << pEntry->m_bConverted << pEntry->m_nNameError;
    WriteText(ar, pEntry->m_szName, kEntryNameSize);
    WriteText(ar, pEntry->m_szSourcePath, kEntrySourceSize);
    WriteFindData(ar, pEntry->m_findData);
    ar << 0 << 0;
    const BOOL bBody = pEntry->m_nKind == kEntryTrackImage || pEntry->m_nKind == kEntryVideo ||
                       (pEntry->m_nKind == kEntryAudio && pEntry->m_dwDiscSector == 0);
    if (!bBody)
        return;
    // The reader expects a body for these entries; one without its element gets zeros.
    BYTE header[OV_TRACK_HEADER_SIZE] = {};
    // One buffer serves the three kinds of track, so the video element size must not be smaller
    // than the audio one.
    BYTE record[OV_VIDEO_ELEMENT_SIZE] = {};
    // The element is looked up by kind and stored index, so m_nIndex has to match the element's
    // position in the layout.
    OvElement pElement = FindTrackElement(pEntry->m_nKind, pEntry->m_nIndex);
    if (pElement != NULL) {
        DiscMgrGetElementTrackHdr(pElement, header);
        if (pEntry->m_nKind == kEntryAudio)
            AudioGetElement(pElement, record);
        else if (pEntry->m_nKind == kEntryTrackImage)
            TrackImgGetElement(pElement, record);
        else
            VideoGetElement(pElement, record);
    }
    ar.Write(header, OV_TRACK_HEADER_SIZE);
    ar.Write(record, (UINT)ElementRecordSize(pEntry->m_nKind));
}

void CPlenarDoc::WriteProjectFile(CArchive& ar)
{
    // Without the tree and its root there is no layout to store: the save fails and the file
    // that was there stays.
    if (GetTreeViewState() != 2) {
        m_pHost->ShowMessage(kTxtProjectNotSaved, MB_ICONEXCLAMATION);
        // Throwing, not returning, is what makes the save fail: after a plain return the framework
        // would take the empty output for a finished file.
        Refuse();
    }
    CLayoutAppState& app = *m_pState;

    char version[kVersionSize] = {};
    // Copies the seven characters without their ending zero; the rest of the field is already
    // zero.
    memcpy(version, kVersionCurrent, sizeof(kVersionCurrent) - 1);
    ar.Write(version, kVersionSize);

    // The medium flag, the imported session and the track count are stored, but ReadSettingsBlock
    // reads past them. Only the marker and the write mode are used on loading.
    ar << kSettingsMarker << 0 << app.m_nWriteMode << (int)app.m_bMediumLoaded << app.m_bImportedSession
       << app.m_nDiscTrackCount;
    ar << kDiscInfoSize;
    // Disc info and track records are written as raw memory, each after its length. A change to
    // either structure's size or packing changes the file format and needs the constants above to
    // follow.
    ar.Write(&app.m_discInfo, kDiscInfoSize);
    ar << kStoredTrackRecords * kTrackRecordSize;
    ar.Write(app.m_trackInfo, kStoredTrackRecords * kTrackRecordSize);
    ar << app.m_importableSession[0] << app.m_importableSession[1] << app.m_nImportSector;
    // From the project type to the last image time the order must equal that in ReadSettingsBlock.
    // After the first two values come 23 integers and five times of three bytes, 107 bytes, which
    // CheckProjectImage skips as one piece.
    ar << app.m_nProjectType << app.m_nFileSystemType << app.m_bWindowsNaming31 << app.m_nAlarm << app.m_nCheckName
       << app.m_nRecordingPanel << app.m_nTestWrite << app.m_nWriteSpeed << app.m_nDiscTypeOption << app.m_nCueSheet
       << app.m_nVerifyMode << app.m_nOnTheFly << app.m_nMultiSession1 << app.m_nMultiSession2
       << app.m_nDataCopyPermitted << app.m_nDataIsoSpecial << app.m_nDataMaxDepth << app.m_nDataMode2;
    WriteMsf(ar, app.m_dataTime);
    ar << app.m_nAudioCopyPermitted << app.m_nAudioPreEmphasis;
    WriteMsf(ar, app.m_audioTime1);
    WriteMsf(ar, app.m_audioTime2);
    ar << app.m_nImageMode << app.m_imageControl[0] << app.m_imageControl[1] << app.m_imageControl[2]
       << app.m_imageControl[3];
    WriteMsf(ar, app.m_imageTime1);
    WriteMsf(ar, app.m_imageTime2);

    // The buffer has the engine's full header size, but only the first OV_DISC_HEADER_FILE_SIZE
    // bytes are stored. The readers expect 88 + 788 = 876 bytes per header, so that constant has
    // to stay equal to this sum.
    BYTE discHeader[OV_DISC_HEADER_SIZE] = {};
    ar << 2 * OV_DISC_HEADER_FILE_SIZE;
    DiscMgrGetDefaultDiscHdr(discHeader);
    ar.Write(discHeader, OV_DISC_HEADER_FILE_SIZE);
    // Cleared between the two headers so that nothing of the default one is stored as part of the
    // layout's own.
    memset(discHeader, 0, sizeof(discHeader));
    DiscMgrGetDiscHeader(m_hLayout, discHeader);
    ar.Write(discHeader, OV_DISC_HEADER_FILE_SIZE);

    BYTE isoHeader[OV_ISO_HEADER_SIZE] = {};
    BYTE trackHeader[OV_TRACK_HEADER_SIZE] = {};
    // Three default blocks follow, each after its length: ISO 9660 header with track header, audio
    // track header, and track image header with its element. The readers refuse a file whose
    // lengths differ from the constants.
    ar << kIsoBlockSize;
    Iso9660GetDefaultHeader(isoHeader);
    ar.Write(isoHeader, OV_ISO_HEADER_SIZE);
    Iso9660GetDefaultTrackHdr(trackHeader);
    ar.Write(trackHeader, OV_TRACK_HEADER_SIZE);
    ar << OV_TRACK_HEADER_SIZE;
    AudioGetDefaultTrackHdr(trackHeader);
    ar.Write(trackHeader, OV_TRACK_HEADER_SIZE);
    ar << kImageBlockSize;
    TrackImgGetDefaultTrackHdr(trackHeader);
    ar.Write(trackHeader, OV_TRACK_HEADER_SIZE);
    BYTE imageElement[OV_TRACKIMG_DEFAULT_SIZE] = {};
    TrackImgGetDefaultElement(imageElement);
    ar.Write(imageElement, OV_TRACKIMG_DEFAULT_SIZE);

    // ISO 9660 header block.
    int nIso = DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660);
    if (nIso != -1) {
        memset(isoHeader, 0, sizeof(isoHeader));
        Iso9660GetHeader(DiscMgrGetNthElement(m_hLayout, nIso), isoHeader);
        ar << (int)OV_ISO_HEADER_SIZE;
        ar.Write(isoHeader, OV_ISO_HEADER_SIZE);
    } else if (DiscMgrGetNthFirst(m_hLayout, DMNODE_VIDEO) != -1) {
        // A video layout without an ISO 9660 element has no header to store, so a zeroed one
        // carries just the volume label. ReadLayoutTree picks the label out of it when it meets
        // the video node.
        memset(isoHeader, 0, sizeof(isoHeader));
        LibStrncpy((char*)isoHeader + kIsoHeaderLabel, app.m_szVolumeLabel, kVolumeLabelSize);
        isoHeader[kIsoHeaderLabel + kVolumeLabelSize - 1] = 0;
        ar << (int)OV_ISO_HEADER_SIZE;
        ar.Write(isoHeader, OV_ISO_HEADER_SIZE);
    } else {
        // A zero length tells the reader that no header follows.
        ar << 0;
    }

    // Nodes level by level, so that a parent always comes before its children.
    int nMaxLevel = GetMaxFolderDepth();
    for (int nLevel = 1; nLevel <= nMaxLevel; ++nLevel) {
        for (POSITION pos = m_nodeList.GetHeadPosition(); pos != NULL;) {
            CTreeData* pNode = m_nodeList.GetNext(pos);
            // The root is left out because ReadProjectFile creates it itself before the tree is
            // read.
            if (pNode->m_nLevel != nLevel || pNode->m_nId == 1)
                continue;
            pNode->m_nEntryCount = pNode->m_entries.GetCount();
            // The entries to store are collected first, since their number goes into the node
            // record ahead of them.
            CArray<CListData*, CListData*> toWrite;
            BOOL bLeftOut = FALSE;
            for (POSITION e = pNode->m_entries.GetHeadPosition(); e != NULL;) {
                CListData* pEntry = pNode->m_entries.GetNext(e);
                if (pEntry->m_nKind == kEntryAudio) {
                    OvElement pElement = FindTrackElement(kEntryAudio, pEntry->m_nIndex);
                    // Audio whose element reports a format other than 0 is not stored. An entry
                    // without an element is kept, and WriteEntryRecord gives it a body of zeros.
                    if (pElement != NULL && AudioGetFormat(pElement) != 0) {
                        bLeftOut = TRUE;
                        continue;
                    }
                }
                toWrite.Add(pEntry);
            }
            // Shown once for each node that lost entries, not once for each entry.
            if (bLeftOut)
                m_pHost->ShowMessage(kTxtAudioNotStored, MB_ICONEXCLAMATION);
            WriteNodeRecord(ar, pNode, (int)toWrite.GetSize());
            for (INT_PTR i = 0; i < toWrite.GetSize(); ++i)
                WriteEntryRecord(ar, pNode, toWrite[i], (int)i);
        }
    }
    ar << kTerminator;
    // Hands the buffered bytes to the file now, so a write error such as a full disk is raised
    // inside the save.
    ar.Flush();
}

// Returns 0 on success, -2 when the block is refused before a setting was taken over, and -1 when
// a length is wrong after settings and engine defaults have already changed. The message is shown
// here, so the caller just has to stop.
int CPlenarDoc::ReadSettingsBlock(CArchive& ar, BOOL bOldVersion)
{
    CLayoutAppState& app = *m_pState;
    if (ReadInt(ar) != kSettingsMarker) {
        m_pHost->ShowMessage(kTxtOpenRefused, MB_ICONSTOP);
        return -2;
    }
    ReadInt(ar);
    int nWriteMode = ReadInt(ar);
    if (app.m_nRecorder != OV_NO_RECORDER) {
        int nCaps = CdrGetWriteModeCap(app.m_nRecorder);
        // The mode is tested here but set only further down, after the project type and the other
        // settings have been read.
        if ((nWriteMode == 0 && !(nCaps & 1)) || (nWriteMode == 1 && !(nCaps & 2))) {
            m_pHost->ShowMessage(kTxtWriteModeUnsupported, MB_ICONEXCLAMATION);
            return -2;
        }
    }
    ReadInt(ar);
    ReadInt(ar);
    ReadInt(ar);
    // The old version leaves here, so what follows handles just the two current version texts.
    if (bOldVersion) {
        m_pHost->ShowMessage(kTxtOldProjectFile, MB_ICONEXCLAMATION);
        return -2;
    }
    int nDiscInfo = ReadInt(ar);
    if (nDiscInfo != 88 && nDiscInfo != 84 && nDiscInfo != 80) {
        m_pHost->ShowMessage(kTxtOldProjectFile, MB_ICONEXCLAMATION);
        return -2;
    }
    // The stored disc info is read past, not taken over: the state keeps describing the disc now
    // in the drive. The same goes for the track records and the three integers after them.
    SkipBytes(ar, (UINT)nDiscInfo);
    int nTracks = ReadInt(ar);
    if (nTracks != kStoredTrackRecords * kTrackRecordSize && nTracks != kStoredTrackRecords * kOldTrackRecordSize) {
        m_pHost->ShowMessage(kTxtOldProjectFile, MB_ICONEXCLAMATION);
        return -2;
    }
    SkipBytes(ar, (UINT)nTracks);
    ReadInt(ar);
    ReadInt(ar);
    ReadInt(ar);

    int nProjectType = ReadInt(ar);
    int nFileSystem = ReadInt(ar);
    if (nProjectType < kProjectNone || nProjectType > kProjectTrackImage || nFileSystem < kFsIsoLevel1 ||
        nFileSystem > kFsUdf) {
        m_pHost->ShowMessage(kTxtOpenRefused, MB_ICONSTOP);
        return -2;
    }
    // Type and file system go through their setters once their ranges are known to be good. The
    // other options are read straight into the state without a range test.
    app.SetProjectType(nProjectType);
    app.SetFileSystemType(nFileSystem);
    // The engine's Joliet extension is switched off as well as on, or the choice of the previous
    // layout would remain.
    IsoSetExtention(OV_ISO_EXTENSION_JOLIET, nFileSystem == kFsJoliet ? 1 : 0);
    ar >> app.m_bWindowsNaming31 >> app.m_nAlarm >> app.m_nCheckName >> app.m_nRecordingPanel >> app.m_nTestWrite
        >> app.m_nWriteSpeed >> app.m_nDiscTypeOption >> app.m_nCueSheet >> app.m_nVerifyMode >> app.m_nOnTheFly
        >> app.m_nMultiSession1 >> app.m_nMultiSession2 >> app.m_nDataCopyPermitted >> app.m_nDataIsoSpecial
        >> app.m_nDataMaxDepth >> app.m_nDataMode2;
    ReadMsf(ar, app.m_dataTime);
    ar >> app.m_nAudioCopyPermitted >> app.m_nAudioPreEmphasis;
    ReadMsf(ar, app.m_audioTime1);
    ReadMsf(ar, app.m_audioTime2);
    ar >> app.m_nImageMode >> app.m_imageControl[0] >> app.m_imageControl[1] >> app.m_imageControl[2]
        >> app.m_imageControl[3];
    ReadMsf(ar, app.m_imageTime1);
    ReadMsf(ar, app.m_imageTime2);
    // With the mode first set to -1, SetWriteMode starts from a value that differs from both 0 and
    // 1, even if the file holds the mode in use before.
    app.m_nWriteMode = -1;
    app.SetWriteMode(nWriteMode, m_hLayout);
    app.m_nMaxFolderDepth = app.m_nDataMaxDepth;

    DiscMgrSetAppendMode(1);
    Iso9660SetonTheFly(app.m_nOnTheFly);
    // The sense is reversed: a stored 0 switches the engine's option on, and any other value
    // switches it off.
    IsoSetSpecial(4, app.m_nDataIsoSpecial == 0 ? 1 : 0);

    const int nHeader = nDiscInfo + kDiscHeaderExtra;
    if (ReadInt(ar) != 2 * nHeader) {
        m_pHost->ShowMessage(kTxtProjectSizeMismatch, MB_ICONSTOP);
        return -1;
    }
    // The buffer is cleared before each header because a file with shorter disc info fills less of
    // it: 868 of 876 bytes for a size of 80, which leaves the last 8 bytes zero.
    BYTE stored[OV_DISC_HEADER_FILE_SIZE];
    BYTE discHeader[OV_DISC_HEADER_SIZE];
    memset(stored, 0, sizeof(stored));
    ReadExact(ar, stored, (UINT)nHeader);
    memset(discHeader, 0, sizeof(discHeader));
    // The engine's present header is fetched first and its front part overwritten. The bytes
    // beyond the stored size, which the file does not hold, thus keep the engine's values.
    DiscMgrGetDefaultDiscHdr(discHeader);
    memcpy(discHeader, stored, OV_DISC_HEADER_FILE_SIZE);
    DiscMgrSetDefaultDiscHdr(discHeader);
    memset(stored, 0, sizeof(stored));
    ReadExact(ar, stored, (UINT)nHeader);
    memset(discHeader, 0, sizeof(discHeader));
    DiscMgrGetDiscHeader(m_hLayout, discHeader);
    memcpy(discHeader, stored, OV_DISC_HEADER_FILE_SIZE);
    DiscMgrSetDiscHeader(m_hLayout, discHeader);

    if (ReadInt(ar) != kIsoBlockSize) {
        m_pHost->ShowMessage(kTxtProjectSizeMismatch, MB_ICONSTOP);
        return -1;
    }
    BYTE isoHeader[OV_ISO_HEADER_SIZE];
    BYTE trackHeader[OV_TRACK_HEADER_SIZE];
    ReadExact(ar, isoHeader, OV_ISO_HEADER_SIZE);
    Iso9660SetDefaultHeader(isoHeader);
    ReadExact(ar, trackHeader, OV_TRACK_HEADER_SIZE);
    Iso9660SetDefaultTrackHdr(trackHeader);
    // Any value but 0 counts as 1, and both engine switches get the same value so that they cannot
    // disagree.
    int nMode2 = app.m_nDataMode2 != 0 ? 1 : 0;
    IsoSetExtention(OV_ISO_EXTENSION_MODE2, nMode2);
    IsoSetSpecial(2, nMode2);

    if (ReadInt(ar) != OV_TRACK_HEADER_SIZE) {
        m_pHost->ShowMessage(kTxtProjectSizeMismatch, MB_ICONSTOP);
        return -1;
    }
    ReadExact(ar, trackHeader, OV_TRACK_HEADER_SIZE);
    AudioSetDefaultTrackHdr(trackHeader);

    if (ReadInt(ar) != kImageBlockSize) {
        m_pHost->ShowMessage(kTxtProjectSizeMismatch, MB_ICONSTOP);
        return -1;
    }
    ReadExact(ar, trackHeader, OV_TRACK_HEADER_SIZE);
    TrackImgSetDefaultTrackHdr(trackHeader);
    BYTE imageElement[OV_TRACKIMG_DEFAULT_SIZE];
    ReadExact(ar, imageElement, OV_TRACKIMG_DEFAULT_SIZE);
    TrackImgSetDefaultElement(imageElement);
    return 0;
}

void CPlenarDoc::ReadProjectFile(CArchive& ar)
{
    CLayoutAppState& app = *m_pState;
    char version[kVersionSize + 1] = {};
    ReadExact(ar, version, kVersionSize);
    BOOL bOld = strcmp(version, kVersionOld) == 0;
    // The version is tested before ResetLayoutForLoad, so an unknown file is refused while the
    // open layout is still whole.
    if (!bOld && strcmp(version, kVersionCurrent) != 0 && strcmp(version, kVersionCurrentG) != 0) {
        m_pHost->ShowMessage(kTxtOpenRefused, MB_ICONSTOP);
        Refuse();
    }
    // From here on the old layout is given up, and a later refusal leaves no way back to it. That
    // is why CheckProjectFileBeforeOpen goes through the whole file beforehand.
    if (!ResetLayoutForLoad())
        Refuse();
    int nSettings = ReadSettingsBlock(ar, bOld);
    if (nSettings != 0)
        Refuse();
    // The root has to exist before the tree is read, because nodes of level 1 name it as their
    // parent with id 1.
    CreateRootNode();

    int nIsoBlock = ReadInt(ar);
    BYTE isoHeader[OV_ISO_HEADER_SIZE] = {};
    BOOL bIsoHeader = FALSE;
    if (nIsoBlock == OV_ISO_HEADER_SIZE) {
        ReadExact(ar, isoHeader, OV_ISO_HEADER_SIZE);
        bIsoHeader = TRUE;
    } else if (nIsoBlock != 0) {
        m_pHost->ShowMessage(kTxtProjectSizeMismatch, MB_ICONSTOP);
        Refuse();
    }
    int nSelection = -1;
    // A null pointer tells ReadLayoutTree that the file has no ISO 9660 header, so no header or
    // label is set.
    ReadLayoutTree(ar, bIsoHeader ? isoHeader : NULL, &nSelection);

    // The hint carries the address of the id array in a CObject pointer although the array is no
    // CObject sent as such; a receiver has to cast it back to the array type.
    if (m_droppedFolderIds.GetSize() > 0)
        SendHint(kHintRemoveNodes, reinterpret_cast<CObject*>(&m_droppedFolderIds));

    UpdateTrackInfo();
    // The selection is the first level 1 node, or -1 when the file has none. In that case the
    // remembered id stays, but the hint is still sent with -1.
    if (nSelection != -1)
        m_nSelNodeId = nSelection;
    SendHintValue(kHintSelectNode, nSelection);
    SendHint(kHintRefreshList);
    int nType = app.GetProjectType();
    // CD-Text is switched on only if the recorder state allows it, the write mode is not 0, the
    // option is set, and the project is audio or CD Extra. Otherwise it is switched off
    // explicitly.
    BOOL bCdText = app.m_nCdTextCap == 1 && app.m_nWriteMode != 0 && app.m_nWriteCdText == 1 &&
                   (nType == kProjectCdExtra || nType == kProjectAudio);
    DiscMgrSetbCdText(bCdText ? 1 : 0, app.m_nCdTextFlag1, app.m_nCdTextFlag2);
    TrackTextsChanged();
    if (m_pHost->HasFrame()) {
        m_pHost->OnProjectTypeChanged(nType);
        m_pHost->UpdateDiscUsage(app.m_nLayoutSectors, app.m_nCapacitySectors);
    }
}

// Rebuilds nodes and entries from the records up to the terminator. Each node is created and made
// findable by id before its entries are read, and entries whose source is gone are dropped while
// the reading goes on. Passes back the first level 1 node as the selection.
void CPlenarDoc::ReadLayoutTree(CArchive& ar, const BYTE* pIsoHeader, int* pSelection)
{
    NameIndexScope names(*this);
    UseNamingState();
    m_droppedFolderIds.RemoveAll();
    int nMaxId = 1;
    // Does not return, since Refuse throws; the code after each call relies on the tested
    // condition being met.
    auto damaged = [&]() {
        m_pHost->ShowMessage(kTxtOpenRefused, MB_ICONSTOP);
        Refuse();
    };
    // The nodes by id, and per folder its folder entries by name (the first of a name): each node
    // read looks up its parent and its folder entry once, not by a scan of all nodes and entries.
    struct EngineNameLess {
        bool operator()(const std::string& a, const std::string& b) const { return Libmbsicmp(a.c_str(), b.c_str()) < 0; }
    };
    // The child nodes mostly come in the order of their folder entries: the entry after the last one
    // found is tried first, the index by name only when it is not the one.
    struct FolderEntries {
        FolderEntries() : built(false), next(NULL), started(false) {}
        std::map<std::string, CListData*, EngineNameLess> byName;
        bool built;
        POSITION next;
        bool started;
    };
    // Ids come in rising order in the files the program writes: those nodes are kept in a sorted
    // array (no allocation per node), any other in a map.
    std::vector<std::pair<int, CTreeData*>> risingNodes;
    std::map<int, CTreeData*> otherNodes;
    std::unordered_map<CTreeData*, FolderEntries> folderEntries;
    auto addNode = [&](CTreeData* pAdded) {
        // With ids 1, 2, 5, 4 the first three go into the array and 4 into the map. The array
        // stays sorted this way, which the binary search in findNode needs.
        if (risingNodes.empty() || risingNodes.back().first < pAdded->m_nId)
            risingNodes.emplace_back(pAdded->m_nId, pAdded);
        else
            otherNodes[pAdded->m_nId] = pAdded;
    };
    // Seeds the lookup with the nodes that already exist, so children of the root find their
    // parent.
    for (POSITION pos = m_nodeList.GetHeadPosition(); pos != NULL;)
        addNode(m_nodeList.GetNext(pos));
    auto findNode = [&](int nNodeId) -> CTreeData* {
        // Pairs compare by id first, and the null pointer sorts before a real one, so the search
        // stops at the node with this id if the array has it. Otherwise the map is asked.
        auto rising = std::lower_bound(risingNodes.begin(), risingNodes.end(), std::make_pair(nNodeId, (CTreeData*)NULL));
        if (rising != risingNodes.end() && rising->first == nNodeId)
            return rising->second;
        auto other = otherNodes.find(nNodeId);
        return other != otherNodes.end() ? other->second : NULL;
    };
    for (;;) {
        int nId = ReadInt(ar);
        if (nId == kTerminator)
            break;
        int nParentId = ReadInt(ar);
        int nKind = ReadInt(ar);
        int nLevel = ReadInt(ar);
        int nChildCount = ReadInt(ar);
        int nEntryCount = ReadInt(ar);
        DWORD dwLocation = (DWORD)ReadInt(ar);
        char szName[kNodeNameSize];
        char szSource[kNodeSourceSize];
        ReadText(ar, szName, kNodeNameSize);
        ReadText(ar, szSource, kNodeSourceSize);
        ReadInt(ar);
        ReadInt(ar);
        if (nId < 2 || findNode(nId) != NULL || nLevel < 1 || nLevel > kMaxLevel || nEntryCount < 0 ||
            nEntryCount > kMaxEntriesPerNode || nChildCount < 0 ||
            (nKind != kNodeData && nKind != kNodeAudio && nKind != kNodeTrackImage && nKind != kNodeVideo))
            damaged();
        // Tracks the highest id in the file, which need not be the last one read.
        nMaxId = std::max(nMaxId, nId);
        CTreeData* pParent = findNode(nParentId);
        if (pParent == NULL)
            break;

        CTreeData* pNode = NULL;
        if (nLevel == 1) {
            if (nParentId != 1)
                damaged();
            pNode = AddTrackNode(nParentId, nId, nKind);
            // Only the first level 1 node is noted; later ones find the value already set.
            if (*pSelection == -1)
                *pSelection = nId;
            // The label field may be padded with spaces and need not end in zero. One byte less
            // than the buffer is copied, so its last byte stays zero, and the loop then turns
            // "DISC   " into "DISC".
            char szLabel[kVolumeLabelSize] = {};
            if (pIsoHeader != NULL) {
                memcpy(szLabel, pIsoHeader + kIsoHeaderLabel, kVolumeLabelSize - 1);
                for (int n = (int)strlen(szLabel) - 1; n >= 0 && szLabel[n] == ' '; --n)
                    szLabel[n] = 0;
            }
            if (nKind == kNodeData) {
                // The engine's ISO 9660 element is added once, even if several data nodes follow.
                // It has to exist before the stored header can be set on it.
                if (DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660) == -1)
                    AddIsoElement("MYDATA");
                if (pIsoHeader != NULL) {
                    // The index is asked for again because the element may have been added just
                    // above.
                    OvElement pIso = DiscMgrGetNthElement(m_hLayout, DiscMgrGetNthFirst(m_hLayout, DMNODE_ISO9660));
                    Iso9660SetHeader(pIso, pIsoHeader);
                    SetDataVolumeLabel(szLabel);
                }
            } else if (nKind == kNodeVideo && pIsoHeader != NULL) {
                SetVideoCdVolumeLabel(szLabel);
            }
        } else {
            if (pParent->m_nKind != kNodeData || nKind != kNodeData || !IsSingleName(szName))
                damaged();
            // No disk lookup is made for a folder node: its find data is built as a directory with
            // the stored source text as its name, the field WriteNodeRecord filled from the same
            // place.
            WIN32_FIND_DATAA fd;
            memset(&fd, 0, sizeof(fd));
            fd.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
            lstrcpynA(fd.cFileName, szSource, MAX_PATH);
            // The level is taken from the parent, not from the file, so the tree stays consistent
            // even if the stored level skips a step.
            pNode = new CTreeData(pParent->m_nId, nId, kNodeData, pParent->m_nLevel + 1, &fd);
            lstrcpynA(pNode->m_szName, szName, kNodeNameSize);
            m_nodeList.AddTail(pNode);
            ++m_nLastNodeId;
            // The parent's stored child count already counts this node.
            SendHint(kHintNodeAdded);
            // The parent's entries were all read with it, before its first child node.
            FolderEntries& entries = folderEntries[pParent];
            // Set up on the first child of this parent; for later children the position carries on
            // after the last entry found.
            if (!entries.started) {
                entries.started = true;
                entries.next = pParent->m_entries.GetHeadPosition();
            }
            while (entries.next != NULL && pParent->m_entries.GetAt(entries.next)->m_nKind != kEntryFolder)
                pParent->m_entries.GetNext(entries.next);
            CListData* pFolderEntry = NULL;
            // With entries A, B, C and child nodes A, C, B, the first is found by position. C does
            // not match B, so the index is built, and from then on the names of this parent are
            // looked up there.
            if (entries.next != NULL && Libmbsicmp(pParent->m_entries.GetAt(entries.next)->m_szName, szName) == 0 &&
                !entries.built) {
                // The first of the name in list order, as long as no entry was skipped by name.
                pFolderEntry = pParent->m_entries.GetNext(entries.next);
            } else {
                if (!entries.built) {
                    entries.built = true;
                    for (POSITION pos = pParent->m_entries.GetHeadPosition(); pos != NULL;) {
                        CListData* pEntry = pParent->m_entries.GetNext(pos);
                        // emplace keeps the entry already present, so the first of a repeated name
                        // wins, as it would in a scan of the list.
                        if (pEntry->m_nKind == kEntryFolder)
                            entries.byName.emplace(pEntry->m_szName, pEntry);
                    }
                }
                auto found = entries.byName.find(szName);
                pFolderEntry = found != entries.byName.end() ? found->second : NULL;
            }
            // Links the folder entry to its node. The entry can be missing when InsertReadEntry
            // dropped it; its stored folder id is then in m_droppedFolderIds.
            if (pFolderEntry != NULL)
                pFolderEntry->m_nFolderId = nId;
            m_bDataAdded = 1;
        }
        // Must come before the next record is read, since that may be a child of this node.
        addNode(pNode);
        // Replaces whatever count the node was created with; this is why the child nodes do not
        // raise their parent's count themselves.
        pNode->m_nChildCount = nChildCount;
        pNode->m_dwDiscLocation = dwLocation;

        for (int i = 0; i < nEntryCount; ++i) {
            CListData record;
            record.m_nIndex = ReadInt(ar);
            record.m_nParentId = ReadInt(ar);
            record.m_nFolderId = ReadInt(ar);
            record.m_dwDiscSector = (DWORD)ReadInt(ar);
            record.m_nKind = ReadInt(ar);
            record.m_nImageFormat = ReadInt(ar);
            record.m_bConverted = ReadInt(ar);
            record.m_nNameError = ReadInt(ar);
            ReadText(ar, record.m_szName, kEntryNameSize);
            ReadText(ar, record.m_szSourcePath, kEntrySourceSize);
            ReadFindData(ar, record.m_findData);
            ReadInt(ar);
            ReadInt(ar);
            // The kind is tested before it selects a body size or an element type, and it has to
            // suit the node.
            if (record.m_nKind < kEntryFolder || record.m_nKind > kEntryVideo ||
                NodeKindOfEntry(record.m_nKind) != pNode->m_nKind || !IsSingleName(record.m_szName, record.m_nKind))
                damaged();
            // Taken before InsertReadEntry, which raises the entry count. Tracks are numbered
            // after those already on the disc: with 2 disc tracks and 3 entries in the node, the
            // position is 5.
            int nPosition = pNode->m_nEntryCount + (record.m_nKind >= kEntryAudio ? m_pState->m_nDiscTrackCount : 0);
            CListData* pEntry = NULL;
            BOOL bInserted = InsertReadEntry(pNode, record, &pEntry);
            // Folder nodes come later in the file than this entry, so the id is only noted here;
            // ReadProjectFile sends the list once the tree is complete.
            if (!bInserted && record.m_nKind == kEntryFolder)
                m_droppedFolderIds.Add(record.m_nFolderId);
            const BOOL bBody = record.m_nKind == kEntryTrackImage || record.m_nKind == kEntryVideo ||
                               (record.m_nKind == kEntryAudio && record.m_dwDiscSector == 0);
            // Called even when the entry was not inserted, because its body still lies in the file
            // ahead of the next record.
            if (bBody)
                ReadElementBody(ar, record.m_nKind, nPosition, record.m_szSourcePath, record.m_nImageFormat,
                                bInserted);
        }
    }
    // New nodes continue from the highest id in the file, not from the number of nodes: after ids
    // 2, 3 and 7 the value is 7. This replaces the count kept up during the loop.
    m_nLastNodeId = nMaxId;
}

// Turns a stored record into a list entry of the node. Returns FALSE when the source cannot be
// found or the entry cannot be added; the caller then goes on with the next record, so one lost
// file does not stop the load.
BOOL CPlenarDoc::InsertReadEntry(CTreeData* pNode, CListData& record, CListData** ppEntry)
{
    WIN32_FIND_DATAA fd;
    memset(&fd, 0, sizeof(fd));
    // An entry with a sector lies on the disc, not on a drive path, so its find data is made up
    // from its name and marked read-only.
    if (record.m_dwDiscSector != 0) {
        lstrcpynA(fd.cFileName, record.m_szName, MAX_PATH);
        fd.dwFileAttributes = (record.m_nKind == kEntryFolder ? FILE_ATTRIBUTE_DIRECTORY : 0) | FILE_ATTRIBUTE_READONLY;
    } else if (record.m_szSourcePath[0] == 0) {
        // Without a source path there is nothing to look up, and the stored find data is used.
        fd = record.m_findData;
    } else {
        // The source is looked up as one exact path; a pattern in a file's path finds nothing.
        if (strpbrk(record.m_szSourcePath, "*?") != NULL)
            return FALSE;
        // The source is looked up afresh, so size, times and attributes are those of the file as
        // it is now. If it has been moved or deleted, the entry is left out.
        HANDLE hFind = FindFirstFileA(record.m_szSourcePath, &fd);
        if (hFind == INVALID_HANDLE_VALUE)
            return FALSE;
        FindClose(hFind);
    }
    // The same formula as in ReadLayoutTree, with the count not yet raised, so the entry and its
    // element get the same number.
    int nPosition = pNode->m_nEntryCount + (record.m_nKind >= kEntryAudio ? m_pState->m_nDiscTrackCount : 0);
    CListData* pEntry =
        AddEntry(pNode->m_nId, nPosition, &fd, record.m_nKind, record.m_szSourcePath, record.m_dwDiscSector, NULL);
    if (pEntry == NULL)
        return FALSE;
    // Notes which kinds of content the layout now has; a plain file sets no flag here.
    switch (record.m_nKind) {
    case kEntryFolder:
        m_bDataAdded = 1;
        break;
    case kEntryAudio:
        m_bAudioAdded = 1;
        break;
    case kEntryTrackImage:
        m_bImageAdded = 1;
        break;
    case kEntryVideo:
        m_bVideoAdded = 1;
        break;
    default:
        break;
    }
    pEntry->m_bConverted = record.m_bConverted;
    pEntry->m_nImageFormat = record.m_nImageFormat;
    // Name and find data names come from the record, so a name changed in the layout survives. The
    // other find data comes from what was passed to AddEntry above.
    memcpy(pEntry->m_szName, record.m_szName, kEntryNameSize);
    memcpy(pEntry->m_findData.cFileName, record.m_findData.cFileName, MAX_PATH);
    memcpy(pEntry->m_findData.cAlternateFileName, record.m_findData.cAlternateFileName, 14);
    // The first entry also sets the flag that marks the node as having entries. After that, tracks
    // are appended to keep their order in the file, while folders and files go to their sorted
    // place.
    if (!pNode->m_bHasEntries) {
        pNode->m_entries.AddHead(pEntry);
        pNode->m_bHasEntries = 1;
    } else if (record.m_nKind >= kEntryAudio) {
        pNode->m_entries.AddTail(pEntry);
    } else if (InsertEntrySorted(pNode, pEntry, 1) < 0) {
        return FALSE;
    }
    // Raised only after the entry is in the list; the position of the next track is counted from
    // it.
    ++pNode->m_nEntryCount;
    if (ppEntry != NULL)
        *ppEntry = pEntry;
    return TRUE;
}

// Reads the track header and element that follow some entries and, if bApply is set, creates the
// engine element from them. Returns -1 if the new element cannot be found, otherwise 0, also when
// the body was just read past.
int CPlenarDoc::ReadElementBody(CArchive& ar, int nKind, int nPosition, LPCSTR pszSourcePath, int nImageFormat,
                                BOOL bApply)
{
    BYTE header[OV_TRACK_HEADER_SIZE];
    BYTE record[OV_VIDEO_ELEMENT_SIZE];
    // The body is always consumed, so that the records after it stay in step.
    ReadExact(ar, header, OV_TRACK_HEADER_SIZE);
    // The length depends on the kind, and the buffer has the video size so that it serves each of
    // them.
    ReadExact(ar, record, (UINT)ElementRecordSize(nKind));
    if (!bApply)
        return 0;
    int nType = nKind == kEntryAudio ? DMNODE_AUDIO : (nKind == kEntryTrackImage ? DMNODE_TRACKIMG : DMNODE_VIDEO);
    // Audio has no image format, so -1 is passed in its place.
    AddTrackElement(nType, nPosition, pszSourcePath, nKind == kEntryAudio ? -1 : nImageFormat);
    // The element is fetched by kind and position, which also shows whether adding it worked.
    OvElement pElement = FindTrackElement(nKind, nPosition);
    if (pElement == NULL)
        return -1;
    // The stored header and element data go in after the element was created, so they replace the
    // values it started with.
    DiscMgrSetElementTrackHdr(pElement, header);
    if (nKind == kEntryAudio)
        AudioSetElement(pElement, record);
    else if (nKind == kEntryTrackImage)
        TrackImgSetElement(pElement, record);
    else
        VideoSetElement(pElement, record);
    return 0;
}
