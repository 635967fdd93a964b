// The working folder below the temporary folder: emptied at start, removed at the end unless
// a sub-folder keeps it, and free names for files copied out of a disc.
#include <gtest/gtest.h>

#include "HostCommand.h"
#include "SystemFunctions.h"
#include "TempFolder.h"

namespace
{
// GetTempPathA ends its result with a backslash, so the name can be appended directly.
CString WorkFolder()
{
    char szTemp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, szTemp);
    return CString(szTemp) + "~PLENAR";
}

// Leaves an empty file, truncating one that is already there. A failed assertion returns only from
// this helper; the calling test carries on.
void Touch(const CString& strPath)
{
    HANDLE h = ::CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h) << (LPCTSTR)strPath;
    ::CloseHandle(h);
}
}

TEST(TempFolder, FreeNamesKeepOnlyTheExtensionOnceTheNameIsTaken)
{
    const CString strBase = WorkFolder() + "\\";
    {
        // The inner block ends the object's life before the check that the folder is gone.
        CTempFolder folder;
        EXPECT_STREQ(WorkFolder(), folder.GetPath());
        EXPECT_STREQ(strBase + "photo.jpg", MakeTempFilePath("C:\\x\\y\\photo.jpg"));
        // MakeTempFilePath only proposes a name and creates nothing, so each name must be taken by
        // a real file before the next one is tried.
        Touch(strBase + "photo.jpg");
        EXPECT_STREQ(strBase + "~1.jpg", MakeTempFilePath("C:\\x\\y\\photo.jpg"));
        Touch(strBase + "~1.jpg");
        // The directory part of the argument plays no role: a bare name meets the same taken
        // files, and with "~1.jpg" gone too the counter moves on to 2.
        EXPECT_STREQ(strBase + "~2.jpg", MakeTempFilePath("photo.jpg"));
        // Only the part after the last backslash is used, here "..jpg", which is an ordinary file
        // name.
        EXPECT_STREQ(strBase + "..jpg", MakeTempFilePath("..\\..\\..jpg")) << "no way out of the folder";
        Touch(strBase + "README");
        // "~1" is free although "~1.jpg" exists, because the whole name is compared.
        EXPECT_STREQ(strBase + "~1", MakeTempFilePath("README"));
    }
    EXPECT_FALSE(FindPathExists(WorkFolder())) << "removed with its files";
    // A missing folder still gives a path inside it.
    EXPECT_STREQ(strBase + "song.wav", MakeTempFilePath("song.wav"));
}

TEST(TempFolder, SubFolderSurvivesTheEmptyingAndKeepsTheFolder)
{
    {
        CTempFolder first;
        ASSERT_TRUE(::CreateDirectoryA(first.GetPath() + "\\kept", NULL));
        Touch(first.GetPath() + "\\kept\\inner.txt");
        Touch(first.GetPath() + "\\left over.txt");
    }
    // Emptying removes files lying directly in the folder but does not enter sub-folders, and a
    // folder that still holds one stays.
    EXPECT_TRUE(FindPathExists(WorkFolder() + "\\kept\\inner.txt"));
    EXPECT_TRUE(FindPathExists(WorkFolder() + "\\left over.txt") == FALSE);
    {
        // Planted before the constructor runs, so its disappearance is the work of the emptying at
        // start, not of the destructor.
        Touch(WorkFolder() + "\\from an earlier run.txt");
        CTempFolder second;
        EXPECT_FALSE(FindPathExists(second.GetPath() + "\\from an earlier run.txt"));
        EXPECT_TRUE(FindPathExists(second.GetPath() + "\\kept\\inner.txt"));
    }
    ::DeleteFileA(WorkFolder() + "\\kept\\inner.txt");
    ::RemoveDirectoryA(WorkFolder() + "\\kept");
    ::RemoveDirectoryA(WorkFolder());
}

// A link in the folder, or under the folder's name, is not the program's: it stays, and so does
// everything it points to.
TEST(TempFolder, LinksStayAndWhatTheyPointToIsKept)
{
    char szTemp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, szTemp);
    // Placed beside the working folder, so that only following a link could reach it.
    const CString strOutside = CString(szTemp) + "plenar-outside";
    ::CreateDirectoryA(strOutside, NULL);
    Touch(strOutside + "\\keep.txt");
    const std::string output = std::string(szTemp) + "plenar-ln.txt";
    const std::string quotedOutside = QuotedUnixPath(strOutside.GetString());
    {
        CTempFolder folder;
        // The links are made by the host's shell, hence the Unix form of the paths and their
        // quoting. One points to a file and the next to a directory, and both are in place when
        // the object is destroyed.
        RunHost("ln -s " + QuotedUnixPath((strOutside + "\\keep.txt").GetString()) + " " +
                    QuotedUnixPath((folder.GetPath() + "\\to keep.txt").GetString()),
                output);
        RunHost("ln -s " + quotedOutside + " " + QuotedUnixPath((folder.GetPath() + "\\to outside").GetString()), output);
    }
    EXPECT_TRUE(FindPathExists(strOutside + "\\keep.txt"));
    // The old folder must go first: with a directory of that name present, ln would put the new
    // link inside it.
    RunHost("rm -rf " + QuotedUnixPath(WorkFolder().GetString()) + " && ln -s " + quotedOutside + " " +
                QuotedUnixPath(WorkFolder().GetString()),
            output);
    // Confirms that the link is seen as a reparse point; otherwise the block below would be
    // testing an ordinary folder.
    const DWORD dwAttributes = ::GetFileAttributesA(WorkFolder());
    ASSERT_TRUE(dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
    {
        // Runs both the emptying at start and the removal at the end against the link.
        CTempFolder folder;
    }
    EXPECT_TRUE(FindPathExists(strOutside + "\\keep.txt"));
    EXPECT_TRUE(FindPathExists(strOutside));
    // Removing the link by its own name does not follow it, so the outside folder is named
    // separately.
    RunHost("rm -rf " + QuotedUnixPath(WorkFolder().GetString()) + " " + quotedOutside, output);
}
