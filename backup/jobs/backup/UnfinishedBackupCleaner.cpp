#include "UnfinishedBackupCleaner.h"

#include <algorithm>
#include <ctype.h>

#include "BackupHistoryArrayClass.h"
#include "BackupInfoClass.h"
#include "BackupRestoreFunctionClass.h"
#include "CommittedHistory.h"
#include "DocumentFilePathConverter.h"
#include "DocumentFileReaders.h"
#include "DocumentHeaderClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "PendingFileName.h"
#include "StatusError.h"

namespace
{
const int kStampLength = 14;
// History entries of this layout have a catalog of their own.
const DWORD kCatalogLayout = 2;
const char kCatalogExtension[] = ".fcb";

BOOL IsStamp(const CString& text)
{
    if (text.GetLength() != kStampLength)
        return FALSE;
    for (int i = 0; i < kStampLength; ++i)
    {
        if (!isdigit(static_cast<unsigned char>(text[i])))
            return FALSE;
    }
    return TRUE;
}

// The time stamp a backup folder or catalog is named by; empty for any other name.
CString StampOfName(const CString& name, BOOL isFolder)
{
    if (isFolder)
        return IsStamp(name) ? name : CString();
    const int extension = static_cast<int>(strlen(kCatalogExtension));
    if (name.GetLength() != kStampLength + extension || name.Right(extension).CompareNoCase(kCatalogExtension) != 0)
        return CString();
    const CString stamp = name.Left(kStampLength);
    return IsStamp(stamp) ? stamp : CString();
}
}

UnfinishedBackupCleaner::UnfinishedBackupCleaner(BackupRestoreFunctionClass& backEnd, const CString& documentName,
                                                 const CString& workingFolder)
    : m_backEnd(backEnd), m_documentName(documentName), m_workingFolder(workingFolder), m_committedEntries(0),
      m_historyEntries(0), m_dataFolderUnfinished(FALSE)
{
    CDocumentFilePathConverter paths(documentName);
    m_dataFolder = paths.GetDataFolderPath();
    paths.GetHistoryFilePath(m_historyPath);
}

BOOL UnfinishedBackupCleaner::Run(int setId, BOOL remove)
{
    leftovers.clear();
    if (HoldsNoSet())
        FindFirstRunLeftovers();
    else if (ReadCommittedState(setId))
        FindLeftovers();
    else
        return FALSE;
    if (!remove)
        return TRUE;
    // The history first: once it is back as it was, nothing names what is removed after it.
    std::stable_sort(leftovers.begin(), leftovers.end(), [](const Leftover& a, const Leftover& b) {
        return a.kind == kLeftoverHistoryEntries && b.kind != kLeftoverHistoryEntries;
    });
    for (Leftover& leftover : leftovers)
    {
        if (leftover.kind != kCatalogedFolder)
            Remove(leftover);
    }
    return TRUE;
}

BOOL UnfinishedBackupCleaner::LeavesNameFree()
{
    leftovers.clear();
    if (!HoldsNoSet())
        return FALSE;
    if (!m_backEnd.Exists(m_dataFolder, NULL))
        return TRUE;
    FindFirstRunLeftovers();
    return m_dataFolderUnfinished;
}

BOOL UnfinishedBackupCleaner::HoldsNoSet()
{
    return !m_backEnd.Exists(m_documentName, NULL) && !m_backEnd.Exists(m_historyPath, NULL);
}

CString UnfinishedBackupCleaner::LocalCopy(const CString& path, const char* prefix)
{
    const CString local = CreateUniqueTempFile(m_workingFolder, prefix);
    if (local.IsEmpty())
        return CString();
    ::DeleteFileA(local);
    return m_backEnd.ReadFile(path, local) ? local : CString();
}

BOOL UnfinishedBackupCleaner::ReadCommittedState(int setId)
{
    BOOL isFolder = FALSE;
    if (!m_backEnd.Exists(m_documentName, &isFolder) || isFolder)
        return FALSE;
    const CString localDocument = LocalCopy(m_documentName, "CLD");
    if (localDocument.IsEmpty())
        return FALSE;
    DocumentHeaderClass header;
    CBackupInfoClass info;
    int version = 0;
    {
        CFile file;
        if (file.Open(localDocument, CFile::modeRead | CFile::shareDenyWrite))
            version = ReadDocumentChunks(file, header, &info, NULL);
    }
    ::DeleteFileA(localDocument);
    if (version == 0 || header.setId != setId)
        return FALSE;
    m_committedStamp = info.date.IsSet() ? FormatDateInfoAsTimestamp(info.date, TRUE) : CString();

    CBackupHistoryArrayClass history;
    if (m_backEnd.Exists(m_historyPath, &isFolder) && !isFolder)
    {
        m_localHistory = LocalCopy(m_historyPath, "CLH");
        if (m_localHistory.IsEmpty() || !ReadHistoryEntries(m_localHistory, history))
            return FALSE;
    }
    m_historyEntries = history.GetCount();
    m_committedEntries = CountCommittedHistoryEntries(history, info.date);
    // The committed backups on this medium must be there as their history names them; a set that
    // lost one is left as it is.
    CDocumentFilePathConverter paths(m_documentName);
    for (int i = 0; i < m_committedEntries; ++i)
    {
        const CBackupHistoryInfoClass* entry = history.GetAt(i);
        if (entry->backupInfo == NULL)
            continue;
        const CString stamp = FormatDateInfoAsTimestamp(entry->backupInfo->date, TRUE);
        m_committedStamps.push_back(stamp);
        CString catalog;
        paths.GetDocumentCopyPath(catalog, stamp);
        if (entry->recordVersion == kCatalogLayout && entry->backupNumber == header.backupNumber &&
            !m_backEnd.Exists(catalog, NULL))
            return FALSE;
    }
    return TRUE;
}

void UnfinishedBackupCleaner::Add(const CString& path, int kind)
{
    Leftover leftover;
    leftover.path = path;
    leftover.kind = kind;
    leftover.removed = FALSE;
    leftover.error = 0;
    leftovers.push_back(leftover);
}

void UnfinishedBackupCleaner::AddPendingDocuments()
{
    BOOL isFolder = FALSE;
    for (const CString& pending : {MakePendingPath(m_documentName), MakeEarlierPendingPath(m_documentName)})
    {
        if (m_backEnd.Exists(pending, &isFolder) && !isFolder)
            Add(pending, kLeftoverFile);
    }
}

BOOL UnfinishedBackupCleaner::ListDataFolder(std::vector<DataFolderEntry>& entries)
{
    BOOL isFolder = FALSE;
    if (!m_backEnd.Exists(m_dataFolder, &isFolder) || !isFolder)
        return FALSE;
    std::vector<CString> names;
    {
        BackupRestoreFunctionClass::ChildIteratorHolder listing(&m_backEnd, m_backEnd.CreateIterator(m_dataFolder));
        if (listing.iterator == NULL)
            return FALSE;
        for (CString entry; !listing.GetNext(entry).IsEmpty();)
            names.push_back(entry);
    }
    for (const CString& name : names)
    {
        DataFolderEntry entry = {name, FALSE};
        if (!m_backEnd.Exists(name, &entry.isFolder))
            continue;
        if (IsPendingEntry(name))
            Add(name, entry.isFolder ? kLeftoverFolder : kLeftoverFile);
        else
            entries.push_back(entry);
    }
    return TRUE;
}

BOOL UnfinishedBackupCleaner::IsPendingEntry(const CString& entry) const
{
    return IsPendingPath(entry) || entry.CompareNoCase(MakeEarlierPendingPath(m_historyPath)) == 0;
}

void UnfinishedBackupCleaner::FindLeftovers()
{
    AddPendingDocuments();
    if (m_committedEntries < m_historyEntries)
        Add(m_historyPath, kLeftoverHistoryEntries);
    std::vector<DataFolderEntry> entries;
    if (!ListDataFolder(entries))
        return;
    for (const DataFolderEntry& listed : entries)
    {
        const CString& entry = listed.path;
        const BOOL isFolder = listed.isFolder;
        // A backup's folder or catalog is unfinished when no committed entry names it and it is
        // newer than the committed document; older ones (of a settings-only run) stay.
        const CString stamp = StampOfName(GetFileNameFromPath(entry), isFolder);
        if (stamp.IsEmpty() || m_committedStamp.IsEmpty() || stamp <= m_committedStamp)
            continue;
        if (std::find(m_committedStamps.begin(), m_committedStamps.end(), stamp) == m_committedStamps.end())
            Add(entry, isFolder ? kLeftoverFolder : kLeftoverFile);
    }
}

void UnfinishedBackupCleaner::FindFirstRunLeftovers()
{
    m_dataFolderUnfinished = FALSE;
    AddPendingDocuments();
    const size_t inDataFolder = leftovers.size();
    std::vector<DataFolderEntry> entries;
    if (!ListDataFolder(entries))
        return;
    CDocumentFilePathConverter paths(m_documentName);
    const CString readme = paths.GetReadmeFilePath();
    BOOL onlyUnfinished = TRUE;
    for (const DataFolderEntry& listed : entries)
    {
        const CString& entry = listed.path;
        const BOOL isFolder = listed.isFolder;
        // Every run writes the README before its commit: it belongs to a backup only where one is.
        const CString name = GetFileNameFromPath(entry);
        if (!isFolder || !IsStamp(name))
        {
            if (isFolder || entry.CompareNoCase(readme) != 0)
                onlyUnfinished = FALSE;
            continue;
        }
        CString catalog;
        paths.GetDocumentCopyPath(catalog, name);
        BOOL catalogIsFolder = FALSE;
        const BOOL cataloged = m_backEnd.Exists(catalog, &catalogIsFolder) && !catalogIsFolder;
        Add(entry, cataloged ? kCatalogedFolder : kLeftoverFolder);
        if (cataloged)
            onlyUnfinished = FALSE;
    }
    if (!onlyUnfinished)
        return;
    leftovers.erase(leftovers.begin() + inDataFolder, leftovers.end());
    Add(m_dataFolder, kLeftoverFolder);
    m_dataFolderUnfinished = TRUE;
}

BOOL UnfinishedBackupCleaner::RewriteHistory()
{
    // The earlier history is the first entries of the file, byte for byte; it takes the file's place
    // under a pending name, so that an interruption here leaves one of the two whole.
    const CString local = CreateUniqueTempFile(m_workingFolder, "CLP");
    if (local.IsEmpty() || !WriteHistoryPrefix(m_localHistory, local, static_cast<DWORD>(m_committedEntries)))
        return FALSE;
    const CString pending = MakePendingPath(m_historyPath);
    if (!m_backEnd.WriteFile(local, pending))
        return FALSE;
    if (m_backEnd.MoveFile(pending, m_historyPath))
        return TRUE;
    const DWORD error = ::GetLastError();
    m_backEnd.DeleteFile(pending);
    ::SetLastError(error);
    return FALSE;
}

void UnfinishedBackupCleaner::Remove(Leftover& leftover)
{
    ::SetLastError(ERROR_SUCCESS);
    switch (leftover.kind)
    {
    case kLeftoverHistoryEntries:
        leftover.removed = RewriteHistory();
        break;
    case kLeftoverFile:
        leftover.removed = m_backEnd.DeleteFile(leftover.path);
        break;
    default:
        try
        {
            leftover.removed = m_backEnd.RemoveFolderTree(leftover.path);
        }
        catch (StatusError::Error)
        {
            leftover.removed = FALSE;
        }
        break;
    }
    if (leftover.removed)
        return;
    leftover.error = ::GetLastError();
    if (leftover.error == ERROR_SUCCESS)
        leftover.error = ERROR_ACCESS_DENIED;
    // Gone already (the history's pending file is used up by the history's own rewrite).
    if (leftover.kind != kLeftoverHistoryEntries && !m_backEnd.Exists(leftover.path, NULL))
    {
        leftover.removed = TRUE;
        leftover.error = 0;
    }
}
