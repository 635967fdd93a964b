#include "UnfinishedBackupCleaner.h"

#include <algorithm>
#include <ctype.h>
#include <stdio.h>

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

const char kPendingListHeading[] = "Pending backup";
// A pending list is a few short lines.
const ULONGLONG kMaxPendingList = 256;

// The time stamp of a pending list's name ("<stamp>.partial"); empty for any other name.
CString StampOfPendingList(const CString& name)
{
    const CString pending = MakePendingPath(CString());
    if (name.GetLength() != kStampLength + pending.GetLength() || name.Right(pending.GetLength()).CompareNoCase(pending) != 0)
        return CString();
    const CString stamp = name.Left(kStampLength);
    return IsStamp(stamp) ? stamp : CString();
}
}

CString UnfinishedBackupCleaner::MakePendingListPath(const CString& documentName, const CString& stamp)
{
    CDocumentFilePathConverter paths(documentName);
    return MakePendingPath(CombinePath(paths.GetDataFolderPath(), stamp, 0));
}

CString UnfinishedBackupCleaner::MakePendingListText(int setId, const CString& stamp)
{
    CString text;
    text.Format("%s\r\nSet %d\r\nStamp %s\r\n", kPendingListHeading, setId, static_cast<const char*>(stamp));
    return text;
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
    if (HoldsNoDocument())
    {
        // Without a document the name is free: a set made again under it takes what any backup of
        // the name left.
        ReadPendingLists(setId, TRUE);
        // A history without its document is judged only when pending lists name all it names.
        if (m_backEnd.Exists(m_historyPath, NULL) && !HistoryIsPending())
            return FALSE;
        FindFirstRunLeftovers();
    }
    else if (ReadCommittedState(setId))
    {
        ReadPendingLists(setId, FALSE);
        FindLeftovers();
    }
    else
        return FALSE;
    // The lists go last, and only once what they name is gone: until then they prove it.
    if (!m_dataFolderUnfinished)
    {
        for (const CString& list : m_pendingLists)
        {
            // A committed backup's list (its run ended before removing it) is no leftover to name.
            const CString stamp = StampOfPendingList(GetFileNameFromPath(list));
            if (std::find(m_committedStamps.begin(), m_committedStamps.end(), stamp) != m_committedStamps.end())
            {
                if (remove)
                    m_backEnd.DeleteFile(list);
                continue;
            }
            // A list whose backup folder or catalog is not taken stays with them.
            CDocumentFilePathConverter paths(m_documentName);
            CString folder, catalog;
            paths.GetPathInDataFolder(folder, stamp);
            paths.GetDocumentCopyPath(catalog, stamp);
            BOOL named = TRUE;
            for (const CString& path : {folder, catalog})
            {
                const bool taken = std::find_if(leftovers.begin(), leftovers.end(), [&path](const Leftover& l) {
                                       return l.kind != kUnproven && l.path.CompareNoCase(path) == 0;
                                   }) != leftovers.end();
                named = named && (taken || !m_backEnd.Exists(path, NULL));
            }
            if (named)
                Add(list, kPendingList);
        }
    }
    if (!remove)
        return TRUE;
    // The history first: once it is back as it was, nothing names what is removed after it.
    std::stable_sort(leftovers.begin(), leftovers.end(), [](const Leftover& a, const Leftover& b) {
        return a.kind == kLeftoverHistoryEntries && b.kind != kLeftoverHistoryEntries;
    });
    BOOL allRemoved = TRUE;
    for (Leftover& leftover : leftovers)
    {
        if (leftover.kind == kCatalogedFolder || leftover.kind == kUnproven)
            continue;
        if (leftover.kind == kPendingList && !allRemoved)
            continue;
        Remove(leftover);
        allRemoved = allRemoved && leftover.removed;
    }
    // A list kept proves what it names to the next run; it is not named itself.
    leftovers.erase(std::remove_if(leftovers.begin(), leftovers.end(),
                                   [](const Leftover& l) { return l.kind == kPendingList && !l.removed; }),
                    leftovers.end());
    return TRUE;
}

BOOL UnfinishedBackupCleaner::LeavesNameFree()
{
    leftovers.clear();
    if (!HoldsNoDocument())
        return FALSE;
    if (!m_backEnd.Exists(m_dataFolder, NULL))
        return !m_backEnd.Exists(m_historyPath, NULL);
    ReadPendingLists(0, TRUE);
    if (m_backEnd.Exists(m_historyPath, NULL) && !HistoryIsPending())
        return FALSE;
    FindFirstRunLeftovers();
    return m_dataFolderUnfinished;
}

BOOL UnfinishedBackupCleaner::HoldsNoDocument()
{
    return !m_backEnd.Exists(m_documentName, NULL);
}

BOOL UnfinishedBackupCleaner::IsPendingStamp(const CString& stamp) const
{
    return std::find(m_pendingStamps.begin(), m_pendingStamps.end(), stamp) != m_pendingStamps.end();
}

BOOL UnfinishedBackupCleaner::ReadsAsPendingList(const CString& path, const CString& stamp, int setId)
{
    // A large file of the name is no list; where the destination is a folder, it is not copied.
    const CString full = CombinePath(m_backEnd.GetBasePath(), path, 0);
    if (!m_backEnd.GetBasePath().IsEmpty() && PathExists(full, NULL) && GetFileSizeByPath(full) > kMaxPendingList)
        return FALSE;
    const CString local = LocalCopy(path, "CLL");
    if (local.IsEmpty())
        return FALSE;
    CString text;
    {
        CFile file;
        if (file.Open(local, CFile::modeRead | CFile::shareDenyWrite) && file.GetLength() <= kMaxPendingList)
        {
            const UINT length = static_cast<UINT>(file.GetLength());
            const UINT read = file.Read(text.GetBuffer(length + 1), length);
            text.ReleaseBuffer(read);
        }
    }
    ::DeleteFileA(local);
    // Exactly the text a backup writes, of the set when one is given.
    int listedSet = 0;
    if (sscanf(text, CString(kPendingListHeading) + "\r\nSet %d", &listedSet) != 1)
        return FALSE;
    return (setId == 0 || listedSet == setId) && text == MakePendingListText(listedSet, stamp);
}

void UnfinishedBackupCleaner::ReadPendingLists(int setId, BOOL anySet)
{
    m_pendingStamps.clear();
    m_pendingLists.clear();
    BOOL isFolder = FALSE;
    if (!m_backEnd.Exists(m_dataFolder, &isFolder) || !isFolder)
        return;
    std::vector<CString> names;
    {
        BackupRestoreFunctionClass::ChildIteratorHolder listing(&m_backEnd, m_backEnd.CreateIterator(m_dataFolder));
        if (listing.iterator == NULL)
            return;
        for (CString entry; !listing.GetNext(entry).IsEmpty();)
            names.push_back(entry);
    }
    for (const CString& name : names)
    {
        const CString stamp = StampOfPendingList(GetFileNameFromPath(name));
        if (stamp.IsEmpty() || !m_backEnd.Exists(name, &isFolder) || isFolder)
            continue;
        if (ReadsAsPendingList(name, stamp, anySet ? 0 : setId))
        {
            m_pendingStamps.push_back(stamp);
            m_pendingLists.push_back(name);
        }
    }
}

BOOL UnfinishedBackupCleaner::HistoryIsPending()
{
    const CString local = LocalCopy(m_historyPath, "CLH");
    CBackupHistoryArrayClass history;
    const BOOL read = !local.IsEmpty() && ReadHistoryEntries(local, history);
    if (!local.IsEmpty())
        ::DeleteFileA(local);
    if (!read || history.GetCount() == 0)
        return FALSE;
    for (int i = 0; i < history.GetCount(); ++i)
    {
        const CBackupHistoryInfoClass* entry = history.GetAt(i);
        if (entry->backupInfo == NULL || !IsPendingStamp(FormatDateInfoAsTimestamp(entry->backupInfo->date, TRUE)))
            return FALSE;
    }
    return TRUE;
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
        if (std::find(m_pendingLists.begin(), m_pendingLists.end(), name) != m_pendingLists.end())
            continue;
        if (!entry.isFolder && IsPendingEntry(name))
            Add(name, entry.isFolder ? kLeftoverFolder : kLeftoverFile);
        else
            entries.push_back(entry);
    }
    return TRUE;
}

BOOL UnfinishedBackupCleaner::IsPendingEntry(const CString& entry) const
{
    // The set's own pending names only: its history's, and a catalog's of a pending backup.
    if (entry.CompareNoCase(MakePendingPath(m_historyPath)) == 0 ||
        entry.CompareNoCase(MakeEarlierPendingPath(m_historyPath)) == 0)
        return TRUE;
    const CString name = GetFileNameFromPath(entry);
    if (!IsPendingPath(name))
        return FALSE;
    const CString stamp = StampOfName(name.Left(name.GetLength() - MakePendingPath(CString()).GetLength()), FALSE);
    return !stamp.IsEmpty() && IsPendingStamp(stamp);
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
        if (std::find(m_committedStamps.begin(), m_committedStamps.end(), stamp) != m_committedStamps.end())
            continue;
        if (!IsPendingStamp(stamp))
            Add(entry, kUnproven);
        else
            Add(entry, isFolder ? kLeftoverFolder : kLeftoverFile);
    }
}

void UnfinishedBackupCleaner::FindFirstRunLeftovers()
{
    m_dataFolderUnfinished = FALSE;
    AddPendingDocuments();
    const size_t inDataFolder = leftovers.size();
    // Here only when pending lists name all the history names: a first backup killed in its commit.
    const BOOL history = m_backEnd.Exists(m_historyPath, NULL);
    if (history)
        Add(m_historyPath, kLeftoverFile);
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
        if (history && entry.CompareNoCase(m_historyPath) == 0)
            continue;
        if (!isFolder && !StampOfName(name, FALSE).IsEmpty() && IsPendingStamp(StampOfName(name, FALSE)))
        {
            Add(entry, kLeftoverFile);
            continue;
        }
        if (!isFolder || !IsStamp(name))
        {
            if (isFolder || entry.CompareNoCase(readme) != 0)
                onlyUnfinished = FALSE;
            continue;
        }
        if (IsPendingStamp(name))
        {
            Add(entry, kLeftoverFolder);
            continue;
        }
        CString catalog;
        paths.GetDocumentCopyPath(catalog, name);
        BOOL catalogIsFolder = FALSE;
        const BOOL cataloged = m_backEnd.Exists(catalog, &catalogIsFolder) && !catalogIsFolder;
        Add(entry, cataloged ? kCatalogedFolder : kUnproven);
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
    case kPendingList:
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
