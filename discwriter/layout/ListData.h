// One entry of the disc layout: a file, a folder, an audio track, a track image or a video
// track, with its source's find data and its name on the disc converted by the rules of the
// layout's file-system type.
#pragma once

#include <afx.h>
#include <commctrl.h>

class CLayoutAppState;
class CPlenarDoc;

// Entry kinds.
enum LayoutEntryKind {
    kEntryFolder = 0,
    kEntryFile = 1,
    kEntryAudio = 2,
    kEntryTrackImage = 3,
    kEntryVideo = 4
};

const int kEntryNameSize = 201;
const int kEntrySourceSize = 261;
const int kTrackHeaderSize = 692;
const int kAudioFormatSize = 660;

// Fault bits of a name check.
enum LayoutNameFault {
    kNameBadCharacters = 0x1,
    kNameTooLong = 0x2,
    kNameExtraDots = 0x20,
    kNameBlanks = 0x40
};

class CListData : public CObject
{
    DECLARE_SERIAL(CListData)
public:
    CListData();
    CListData(int nParentId, int nIndex, const WIN32_FIND_DATAA* pFindData, int nKind, DWORD dwDiscSector,
              LPCSTR pszLocalPath);
    CListData(const CListData& other);
    virtual ~CListData();
    virtual void Serialize(CArchive& ar) override;

    // Converts the source name into m_szName; 1 when it was valid and unchanged, else 0.
    int ConvertName(int nTilde, BOOL bForce);
    // Checks m_szName by the file-system type; sets m_nNameError; TRUE when valid.
    BOOL IsNameValid();
    void SetConverted(BOOL bConverted) { m_bConverted = bConverted; }
    BOOL IsConverted() const { return m_bConverted; }
    BOOL IsFolder() const { return m_nKind == kEntryFolder; }
    ULONGLONG GetSize() const
    {
        return ((ULONGLONG)m_findData.nFileSizeHigh << 32) | m_findData.nFileSizeLow;
    }

    // Fills m_szLocalPath when empty: the source itself when it is a local path, else the
    // entry's place on the recorder's drive.
    void ResolveLocalPath(const CPlenarDoc& doc);
    // Writes the entry's data, read from the disc in the recorder, into a new file; a failed
    // read removes the part written.
    BOOL ExtractFromDisc(LPCSTR pszPath, int nRecorder) const;

    // Comma before every group of three digits from the right.
    static char* FormatWithCommas(const char* pszDigits, char* pszOut);
    // Removes single-byte blanks, keeping double-byte characters whole.
    static void StripBlanks(char* pszName);
    // Removes the dots of the base name; a name without base becomes its extension.
    static void StripExtraDots(char* pszName);

    // The application values the name rules follow (file-system type and 31-character option).
    static void SetNamingState(const CLayoutAppState* pState) { s_pState = pState; }

    char m_szPerformer[kEntryNameSize];
    char m_szName[kEntryNameSize];
    char m_szShortName[15];
    int m_nIndex;
    int m_nParentId;
    int m_nFolderId;
    int m_nKind;
    DWORD m_dwDiscSector;
    WIN32_FIND_DATAA m_findData;
    char m_szSourcePath[kEntrySourceSize];
    int m_nImageFormat;
    int m_bConverted;
    int m_bFlagged;
    int m_nNameError;
    int m_nReserved[2];
    int m_nListItem;
    HTREEITEM m_hFolderItem;
    CListData* m_pNext;
    CListData* m_pFirstChild;
    BYTE m_trackHeader[kTrackHeaderSize];
    DWORD m_nImageHead;
    int m_bHasAudioFormat;
    BYTE m_audioFormat[kAudioFormatSize];
    char m_szLocalPath[MAX_PATH];

private:
    CListData& operator=(const CListData&) = delete;
    static const CLayoutAppState* s_pState;
};
