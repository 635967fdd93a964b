/*
 * Keeps one node of the layout tree: its ids, kind and level, the find data with the source name,
 * and the name derived from that for the disc. Construction stores the find data first and then
 * fills m_szName from it, through ConvertName for nodes below level 1. ConvertName takes the file
 * system from the shared s_pState and falls back to Joliet while that is NULL.
 */
#include <afx.h>

#include "TreeData.h"

#include "LayoutAppState.h"
#include "OvLayout.h"
#include "SystemFunctions.h"

IMPLEMENT_SERIAL(CTreeData, CObject, 1)

const CLayoutAppState* CTreeData::s_pState = NULL;

CTreeData::CTreeData()
    : m_nId(0), m_nParentId(0), m_nKind(kNodeData), m_nLevel(0), m_nChildCount(0), m_nEntryCount(0),
      m_dwDiscLocation(0), m_entries(10), m_workList(10), m_clashList(10), m_hItem(NULL), m_bHasEntries(0),
      m_bEdited(0)
{
    memset(m_szName, 0, sizeof(m_szName));
    memset(m_szShortName, 0, sizeof(m_szShortName));
    memset(&m_findData, 0, sizeof(m_findData));
}

CTreeData::CTreeData(int nParentId, int nId, int nKind, int nLevel, const WIN32_FIND_DATAA* pFindData)
    : CTreeData()
{
    m_nParentId = nParentId;
    m_nId = nId;
    m_nKind = nKind;
    m_nLevel = nLevel;
    // Without find data the structure stays zeroed by the default constructor, and the node's name
    // comes out empty.
    if (pFindData != NULL) {
        m_findData = *pFindData;
        m_findData.cFileName[MAX_PATH - 1] = 0;
    }
    // Nodes of levels 0 and 1 keep their name as given, whatever the file system.
    if (nLevel <= 1)
        CopyCut(m_szName, m_findData.cFileName, kEntryNameSize - 1);
    else
        ConvertName();
}

CTreeData::~CTreeData()
{
}

void CTreeData::Serialize(CArchive& ar)
{
    (void)ar.IsStoring();
}

void CTreeData::SetLabel(LPCSTR pszLabel)
{
    // Both names are set, so a later ConvertName starts from the new label and does not bring back
    // the old name.
    CopyCut(m_szName, pszLabel, kEntryNameSize - 1);
    lstrcpynA(m_findData.cFileName, pszLabel, MAX_PATH);
}

int CTreeData::ConvertName()
{
    // Reads the source name and never m_szName, so repeated conversions do not build on each
    // other.
    const char* pszSource = m_findData.cFileName;
    const int nType = s_pState != NULL ? s_pState->GetFileSystemType() : kFsJoliet;
    const BOOL bLimit31 = s_pState != NULL && s_pState->m_bWindowsNaming31;
    switch (nType) {
    case kFsIsoLevel1:
    case kFsIsoLevel2:
        CopyCut(m_szName, pszSource, 200);
        LibStrToUpper(m_szName);
        IsoChangeIsoErrChar(m_szName);
        break;
    case kFsMsDos:
        CopyCut(m_szName, pszSource, 200);
        LibStrToUpper(m_szName);
        IsoCheckNameDos(m_szName);
        break;
    case kFsWinNt35:
        CopyCut(m_szName, pszSource, bLimit31 ? 31 : 37);
        LibStrToUpper(m_szName);
        break;
    case kFsWindows:
        CopyCut(m_szName, pszSource, bLimit31 ? 31 : 200);
        break;
    case kFsJoliet:
        // A name of more than 64 characters is left to the folder's entry, whose converted
        // name the document gives the node.
        if (LibMbSlen(pszSource) <= 64)
            CopyCut(m_szName, pszSource, 200);
        break;
    default:
        CopyCut(m_szName, pszSource, 200);
        break;
    }
    return 1;
}
