/*
 * Walks the folder once and gathers names without duplicates: a document gives its own name, while
 * a data folder gives the name of the document it would belong to, if UnfinishedBackupCleaner does
 * not find that name free.
 */
#include "DestinationSetNames.h"

#include "DocumentFilePathConverter.h"
#include "FileFindEx.h"
#include "FilePath.h"
#include "HDDFunctionClass.h"
#include "StringFunctions.h"
#include "UnfinishedBackupCleaner.h"

void CollectDestinationNames(const CString& folder, const CString& extension, CStringArray& names)
{
    const CString suffix = GetDataFolderSuffix();
    HDDFunctionClass destination;
    destination.SetBasePath(folder);
    CFileFindEx finder;
    BOOL more = finder.FindFile(CombinePath(folder, "*.*", kTrailingAsIs));
    while (more)
    {
        more = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        const CString name = finder.GetFileName();
        const int dot = name.ReverseFind('.');
        if (dot >= 0 && name.Mid(dot + 1).CompareNoCase(extension) == 0)
        {
            AddUniqueToStringArray(names, name, TRUE);
            continue;
        }
        if (suffix.IsEmpty() || name.GetLength() <= suffix.GetLength()
            || name.Right(suffix.GetLength()).CompareNoCase(suffix) != 0)
            continue;
        // With the suffix "_x" and the extension "abc", the folder "Set_x" stands for "Set.abc". A
        // folder named just "_x" was skipped above, as nothing would be left of its name.
        const CString documentName = name.Left(name.GetLength() - suffix.GetLength()) + "." + extension;
        if (!UnfinishedBackupCleaner(destination, documentName, CString()).LeavesNameFree())
            AddUniqueToStringArray(names, documentName, TRUE);
    }
}
