// One node of the disc layout's tree: the root, a track node (data, audio, track image or
// Video CD) or a folder of the data track, holding the entries that lie directly in it.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <commctrl.h>

#include "ListData.h"

class CLayoutAppState;

// Node kinds.
enum LayoutNodeKind {
    kNodeData = 0,
    kNodeAudio = 2,
    kNodeTrackImage = 3,
    kNodeVideo = 4
};

typedef CList<CListData*, CListData*> CListDataList;

class CTreeData : public CObject
{
    DECLARE_SERIAL(CTreeData)
public:
    CTreeData();
    CTreeData(int nParentId, int nId, int nKind, int nLevel, const WIN32_FIND_DATAA* pFindData);
    virtual ~CTreeData();
    virtual void Serialize(CArchive& ar) override;

    // Fills m_szName from the find data's long name by the file-system type; returns 1.
    int ConvertName();
    // Sets the label and the find data's long name.
    void SetLabel(LPCSTR pszLabel);

    static void SetNamingState(const CLayoutAppState* pState) { s_pState = pState; }

    int m_nId;
    int m_nParentId;
    int m_nKind;
    int m_nLevel;
    int m_nChildCount;
    int m_nEntryCount;
    DWORD m_dwDiscLocation;
    char m_szName[kEntryNameSize];
    char m_szShortName[15];
    WIN32_FIND_DATAA m_findData;
    CListDataList m_entries;
    CListDataList m_workList;
    CListDataList m_clashList;
    HTREEITEM m_hItem;
    int m_bHasEntries;
    int m_bEdited;

private:
    static const CLayoutAppState* s_pState;
};
