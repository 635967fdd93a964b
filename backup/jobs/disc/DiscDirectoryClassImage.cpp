// The disc image tree entering itself into the engine's ISO 9660 file database and UDF
// element tree while a session is recorded.
#include "DiscDirectoryClass.h"

#include "EngineErrorText.h"
#include "FileAttributeInfo.h"
#include "FilePath.h"
#include "OvEngineClass.h"

namespace {

// The engine's callbacks take no arguments, so the tree reaches them through this pointer. It does
// not own the tree, and only one recording at a time can use it.
DiscDirectoryClass* g_currentTree = NULL;

const uint32_t kFolderEntryMode = 0x416D;

// The engine's status record of a node: attributes, the three dates in UTC and the size.
_tagOvStat MakeNodeStat(const DiscDirectoryClass* node)
{
    FileAttributeInfo info;
    info.attributes = node->m_attributes;
    info.creationTime = node->m_creationTime;
    info.lastAccessTime = node->m_lastAccessTime;
    info.lastWriteTime = node->m_lastWriteTime;
    return MakeEngineFileStat(info, DWORD(node->m_size), DWORD(node->m_size >> 32));
}

} // namespace

void DiscDirectoryClass::AddToImage(int directory)
{
    CString relative = GetRelativePath();
    _tagOvStat stat = MakeNodeStat(this);
    if (m_kind != 0) {
        if (OV_ENGINE(IsoCheckFileName)(*m_pName) == 0)
            OV_ENGINE(BadFileName)(0, relative);
        // Only a file with a source and no location brings new data. One with a location keeps it
        // and is entered with an empty source path, so no blocks are counted for it.
        BOOL newData = m_location == 0 && m_pSourcePath != NULL;
        DWORD location = m_location;
        if (!newData) {
            OV_ENGINE(IsofSrcAddPath)("", 0);
        } else {
            OV_ENGINE(IsofSrcAddPath)(*m_pSourcePath, uint32_t(m_size));
            // The file starts after the blocks counted so far, so this must be read before
            // IsofAddFileBlocks adds the file's own blocks below.
            location = DWORD(OV_ENGINE(IsofVolumeGetOrigin)() + OV_ENGINE(IsofGetFileBlocks)());
        }
        int id = OV_ENGINE(DBFileAdd)(directory, *m_pName, location, uint32_t(m_size), stat.dwTime, stat.dwMode, "");
        OV_ENGINE(DBFileSetOwner)(directory, id, stat.dwOwner1, stat.dwOwner2);
        if (newData) {
            // Rounds up to 2048-byte blocks: 2048 bytes take 1 block and 2049 take 2. An empty
            // file is still counted as one.
            ULONGLONG blocks = (m_size + 2047) / 2048;
            OV_ENGINE(IsofAddFileBlocks)(blocks == 0 ? 1 : int(blocks));
        }
        return;
    }
    if (OV_ENGINE(IsoCheckDirName)(*m_pName) == 0)
        OV_ENGINE(BadDirName)(0, relative);
    if (OV_ENGINE(IsoGetExtention)(8) == 1) {
        OV_ENGINE(IsofAddPathTblSize)(2 * OV_ENGINE(LibMbSlen)(*m_pName) + 8);
        OV_ENGINE(IsofAddPathTblSizePD)((OV_ENGINE(LibStrlen)("") + 9) & ~1);
    } else {
        // A path table record has 8 fixed bytes plus the name, padded to an even length: a name of
        // 4 gives 12, a name of 5 gives 14.
        OV_ENGINE(IsofAddPathTblSize)((m_pName->GetLength() + 9) & ~1);
    }
    int folder = OV_ENGINE(DBDirAdd)(directory, *m_pName, BYTE(m_depth - 1), "");
    OV_ENGINE(DBDirSetInfo)(folder, stat.dwTime, stat.dwMode);
    OV_ENGINE(DBDirSetOwner)(folder, stat.dwOwner1, stat.dwOwner2);
    // A folder is entered twice: as a directory above, and here in its parent's file list with its
    // directory number in place of a location.
    OV_ENGINE(DBFileAdd)(directory, *m_pName, DWORD(folder), 0, 0, kFolderEntryMode, "");
}

void DiscDirectoryClass::Save(int directory)
{
    // Read before any child is entered, as child folders are numbered on from here: with a count
    // of 3, two child folders are saved as 3 and 4.
    int first = OV_ENGINE(DBDirGetCount)();
    OV_ENGINE(DBFileCreate)(directory);
    // "Root" does not pass through AddToImage, so its own times and mode are set here.
    if (m_depth == 1) {
        _tagOvStat stat = MakeNodeStat(this);
        OV_ENGINE(DBDirSetInfo)(directory, stat.dwTime, stat.dwMode);
    }
    for (int i = 0; i < GetChildCount(); i++)
        GetChild(i)->AddToImage(directory);
    OV_ENGINE(DBFileSave)(directory);
    // The recursion waits until all children are entered and the list is saved. Folders added
    // deeper down would otherwise come between the siblings and break the consecutive numbering.
    int number = first;
    for (int i = 0; i < GetChildCount(); i++) {
        DiscDirectoryClass* child = GetChild(i);
        if (child->m_kind == 0)
            child->Save(number++);
    }
}

// "Root" creates no element, so its children go directly below the given parent. Other folders
// become the parent of their own children, and the first element that cannot be added ends the
// whole walk with FALSE.
BOOL DiscDirectoryClass::AddToUdfImage(void* parent)
{
    void* element = parent;
    if (m_depth != 1) {
        _tagOvStat stat = MakeNodeStat(this);
        CString relative = GetRelativePath();
        const char* source = m_pSourcePath != NULL ? (const char*)*m_pSourcePath : "";
        if (OV_ENGINE(IsoCheckName95NT4)(*m_pName, 0) != 0) {
            if (m_kind != 0)
                OV_ENGINE(BadFileName)(0, relative);
            else
                OV_ENGINE(BadDirName)(0, relative);
        }
        unsigned char work[264];
        OV_ENGINE(LibInvalid)(work, 0);
        element = OV_ENGINE(Udf102AddElement)(parent, work, source, *m_pName, &stat, m_location);
        if (element == NULL)
            return FALSE;
        if (m_kind != 0)
            return TRUE;
    }
    for (int i = 0; i < GetChildCount(); i++) {
        if (!GetChild(i)->AddToUdfImage(element))
            return FALSE;
    }
    return TRUE;
}

void SetCurrentDiscTree(DiscDirectoryClass* root)
{
    g_currentTree = root;
}

DiscDirectoryClass* GetCurrentDiscTree()
{
    return g_currentTree;
}

int OVAPI IsoParseTreeCallback()
{
    if (g_currentTree == NULL)
        return FALSE;
    g_currentTree->Save(0);
    // Save returns nothing, so the engine's bad-tree value is the only sign of a problem.
    return OV_ENGINE(IsofTreeGetBadTree)() == 0;
}

int OVAPI UdfParseTreeCallback()
{
    if (g_currentTree == NULL)
        return FALSE;
    void* list = OV_ENGINE(Udf102GetFileList)();
    // Remembered so that a value left from before this walk does not make it fail.
    int before = OV_ENGINE(IsofTreeGetBadTree)();
    BOOL ok = g_currentTree->AddToUdfImage(list);
    return ok && OV_ENGINE(IsofTreeGetBadTree)() == before;
}
