// A data tree of awkward names (long, accented, dotted, 64 characters, holding ';', seven folders
// deep) written by the running program under every naming type: each write goes through without
// names to correct, and outside readers give every file back with its bytes; the primary names of
// the ISO 9660 levels conform to them.
#include "DiscWriteTest.h"

namespace {

const UINT kCmdSetFileSystem = 1083;

// Files below a host folder (of every depth) that hold the bytes of one of the expected files
// kept in the folder of expected files, and all files below it: "matched N of M". Compared on
// the host, so that names a reader leaves in bytes of another character set count too.
std::string MatchedFiles(const std::string& outFolder, const std::string& expectedFolder, const CString& strReport)
{
    return RunHost("cd " + outFolder + " && find . -type f | { m=0; n=0; while IFS= read -r f; do n=$((n+1)); for e in " +
                       expectedFolder + "/*; do if cmp -s \"$f\" \"$e\"; then m=$((m+1)); break; fi; done; done; "
                       "echo \"matched $m of $n\"; }",
                   strReport);
}

// The file and folder identifiers isoinfo lists of the primary tree ("... ]  NAME;1 " lines and
// "Directory listing of /PATH/").
std::vector<std::string> PrimaryIdentifiers(const std::string& listing, std::vector<std::string>* pFolders)
{
    std::vector<std::string> files;
    size_t pos = 0;
    while (pos < listing.size()) {
        size_t end = listing.find('\n', pos);
        if (end == std::string::npos)
            end = listing.size();
        const std::string line = listing.substr(pos, end - pos);
        pos = end + 1;
        const size_t at = line.find("]  ");
        if (line.compare(0, 21, "Directory listing of ") == 0) {
            std::string path = line.substr(21);
            while (!path.empty() && (path.back() == '/' || path.back() == '\r' || path.back() == ' '))
                path.pop_back();
            const size_t slash = path.rfind('/');
            if (slash != std::string::npos && slash + 1 < path.size())
                pFolders->push_back(path.substr(slash + 1));
        } else if (at != std::string::npos && line.find('d') != 0) {
            std::string name = line.substr(at + 3);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\r'))
                name.pop_back();
            if (name != "." && name != "..")
                files.push_back(name);
        }
    }
    return files;
}

bool IsDCharacters(const std::string& text)
{
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return !text.empty();
}

// A file identifier of ISO 9660 (name, dot, extension, ";1") of the level's lengths.
bool IsLevelFileIdentifier(const std::string& id, int nLevel)
{
    const size_t semicolon = id.rfind(';');
    if (semicolon == std::string::npos || id.substr(semicolon) != ";1")
        return false;
    const std::string name = id.substr(0, semicolon);
    const size_t dot = name.find('.');
    if (dot == std::string::npos || name.find('.', dot + 1) != std::string::npos)
        return false;
    const std::string base = name.substr(0, dot), ext = name.substr(dot + 1);
    if ((!base.empty() && !IsDCharacters(base)) || (!ext.empty() && !IsDCharacters(ext)) || base.size() + ext.size() == 0)
        return false;
    return nLevel == 1 ? base.size() <= 8 && ext.size() <= 3 : base.size() + ext.size() <= 30;
}

class NamingWriteTest : public DiscWriteTest
{
protected:
    // The awkward tree below "src" beside README.TXT; every file's contents also go into the
    // folder "expected"; returns how many files there are.
    size_t MakeTree()
    {
        std::vector<CString> files = {
            _T("A long file name that runs on well past the thirty-one characters of level two.txt"),
            _T("folder.with.dots\\inner.file.name.dat"),
            CString(_T('s'), 60) + _T(".txt"),
            _T("semi;colon;name.txt"),
            _T("d1\\d2\\d3\\d4\\d5\\d6\\deep file.txt"),
        };
        if (::GetACP() == 1252)
            files.push_back(_T("caf\xE9 r\xE9sum\xE9.txt"));
        ::CreateDirectory(m_folder.Path(_T("expected")), NULL);
        WriteBytes(m_folder.Path(_T("expected\\0")), kFileText);
        int nSeed = 1;
        for (const CString& strFile : files) {
            CString strPath = m_folder.Path(_T("src\\") + strFile);
            for (int nSlash = strPath.Find(_T('\\'), m_folder.Path(_T("src\\")).GetLength()); nSlash != -1;
                 nSlash = strPath.Find(_T('\\'), nSlash + 1))
                ::CreateDirectory(strPath.Left(nSlash), NULL);
            std::string bytes;
            for (int i = 0; i < 3000 + 700 * nSeed; ++i)
                bytes += (char)(i * (2 * nSeed + 1) + nSeed);
            ++nSeed;
            WriteBytes(strPath, bytes);
            CString strExpected;
            strExpected.Format(_T("expected\\%d"), nSeed);
            WriteBytes(m_folder.Path(strExpected), bytes);
        }
        return files.size() + 1;
    }
};

TEST_F(NamingWriteTest, EveryNamingTypeWritesTheTreeThatOutsideReadersGiveBack)
{
    const size_t nFiles = MakeTree();
    const std::string expected = QuotedUnixPath(m_folder.Path(_T("expected")));
    char szAll[48];
    sprintf(szAll, "matched %u of %u", (unsigned)nFiles, (unsigned)nFiles);
    struct Case {
        int nType;          // file-system type of the naming command
        const char* pszName;
        bool bDvd;
    } cases[] = {{0, "ISO 9660 level 1", false}, {1, "ISO 9660 level 2", false}, {2, "MS-DOS", false},
                 {3, "Windows NT 3.5x", false},  {4, "Windows", false},          {5, "Joliet", false},
                 {6, "UDF", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        Stop();
        if (c.bDvd)
            WriteRecorder(_T("ReadsDvd=1\r\n"), _T("CD-R, DVD+R"), _T("DVD+R"));
        else
            WriteRecorder(CString());
        Start();
        if (HasFatalFailure())
            return;
        AddDataFolder();
        ::PostMessage(m_hMain, WM_COMMAND, kCmdSetFileSystem, c.nType);
        Write();
        if (HasFatalFailure())
            return;

        CdUserImage userImage((LPCTSTR)m_folder.Path(_T("Medium1")));
        const std::string image = QuotedUnixPath(userImage.Path().c_str());
        const CString strOut = m_folder.Path(_T("out-7z"));
        RunHost("rm -rf " + QuotedUnixPath(strOut) + " && LC_ALL=C.UTF-8 /usr/bin/7z x -y -o" + QuotedUnixPath(strOut) +
                    " " + image,
                m_folder.Path(_T("7z.txt")));
        std::string matched = MatchedFiles(QuotedUnixPath(strOut), expected, m_folder.Path(_T("7z-match.txt")));
        EXPECT_NE(std::string::npos, matched.find(szAll)) << "7z: " << matched << ReadBytes(m_folder.Path(_T("7z.txt")));
        if (c.bDvd) {
            const std::string udfinfo = RunHost("LC_ALL=C.UTF-8 /usr/bin/udfinfo " + image, m_folder.Path(_T("udfinfo.txt")));
            char szFiles[32];
            sprintf(szFiles, "numfiles=%u", (unsigned)nFiles);
            EXPECT_NE(std::string::npos, udfinfo.find(szFiles)) << udfinfo;
            continue;
        }
        const CString strXorriso = m_folder.Path(_T("out-xorriso"));
        RunHost("rm -rf " + QuotedUnixPath(strXorriso) + " && /usr/bin/xorriso -osirrox on -indev " + image +
                    " -extract / " + QuotedUnixPath(strXorriso),
                m_folder.Path(_T("xorriso.txt")));
        matched = MatchedFiles(QuotedUnixPath(strXorriso), expected, m_folder.Path(_T("xorriso-match.txt")));
        EXPECT_NE(std::string::npos, matched.find(szAll)) << "xorriso: " << matched
                                                          << ReadBytes(m_folder.Path(_T("xorriso.txt")));
        if (c.nType <= 1) {
            const std::string listing = RunHost("/usr/bin/isoinfo -l -i " + image, m_folder.Path(_T("isoinfo.txt")));
            std::vector<std::string> folders;
            std::vector<std::string> ids = PrimaryIdentifiers(listing, &folders);
            EXPECT_EQ(nFiles, ids.size()) << listing;
            for (const std::string& id : ids)
                EXPECT_TRUE(IsLevelFileIdentifier(id, c.nType + 1)) << id;
            EXPECT_EQ(8u, folders.size()) << listing;
            for (const std::string& folder : folders)
                EXPECT_TRUE(IsDCharacters(folder) && folder.size() <= (c.nType == 0 ? 8u : 31u)) << folder;
        }
    }
}

} // namespace
