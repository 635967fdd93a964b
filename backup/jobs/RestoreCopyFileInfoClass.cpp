#include "RestoreCopyFileInfoClass.h"
#include "FileInfoClass.h"

CRestoreCopyFileInfoClass::CRestoreCopyFileInfoClass()
{
}

CRestoreCopyFileInfoClass::~CRestoreCopyFileInfoClass()
{
}

int CRestoreCopyFileInfoClass::GetSortKey(const CFileInfoClass* record)
{
    if (record == NULL || record->dataBlocks.GetCount() == 0)
        return 0x7FFFFFFF;
    return record->dataBlocks.GetAt(0)->backupNumber;
}

BOOL CRestoreCopyFileInfoClass::SpansBackups(const CFileInfoClass* record)
{
    if (record == NULL || record->dataBlocks.GetCount() == 0)
        return FALSE;
    const int last = record->dataBlocks.GetCount() - 1;
    return record->dataBlocks.GetAt(0)->backupNumber != record->dataBlocks.GetAt(last)->backupNumber;
}

void CRestoreCopyFileInfoClass::InsertAt(int index, const CString& path, CObjectInfoClass* object,
                                         CFileInfoClass* record, void* node)
{
    m_paths.InsertAt(index, path);
    m_objects.InsertAt(index, object);
    m_records.InsertAt(index, record);
    m_nodes.InsertAt(index, node);
}

int CRestoreCopyFileInfoClass::InsertFile(const CString& path, CObjectInfoClass* object, CFileInfoClass* record,
                                          void* parseNode)
{
    const int key = GetSortKey(record);
    const BOOL spans = SpansBackups(record);
    int position = 0;
    while (position < GetCount())
    {
        if (IsFolderEntry(position))
            break;
        const int other = GetSortKey(GetRecord(position));
        if (key < other || (key == other && !spans))
            break;
        ++position;
    }
    InsertAt(position, path, object, record, parseNode);
    return position;
}

int CRestoreCopyFileInfoClass::AddFolder(const CString& path, CObjectInfoClass* object)
{
    InsertAt(GetCount(), path, object, NULL, NULL);
    return GetCount() - 1;
}

void CRestoreCopyFileInfoClass::RemoveAll()
{
    m_paths.RemoveAll();
    m_objects.RemoveAll();
    m_records.RemoveAll();
    m_nodes.RemoveAll();
}
