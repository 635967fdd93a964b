#include "DiscWriteTest.h"

#include "UdfVolumeCheck.h"

// A data layout written onto DVDs: the write mode the profile and the DVD options choose leaves
// the disc as that kind of recording does; isoinfo and xorriso read the data from the image.
class DvdWriteModeTest : public DiscWriteTest
{
};

TEST_F(DvdWriteModeTest, WriteModeOfTheDvdDecidesHowTheDiscIsLeft)
{
    struct Case {
        LPCTSTR pszKind;
        DWORD dwDvdrAppendable;
        DWORD dwRestrictedOverwrite;
        const char* pszState;
        const char* pszProfile;  // "" for the kind's own
    } cases[] = {
        {_T("DVD-R"), 0, 0, "State=Closed", ""},              // disc at once
        {_T("DVD-R"), 1, 0, "State=Appendable", ""},          // incremental, another session can follow
        {_T("DVD-RW"), 0, 1, "State=Appendable", "Profile=19"},  // formatted for restricted overwrite
        {_T("DVD-RAM"), 0, 0, "State=Appendable", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((LPCSTR)CString(c.pszKind));
        Stop();
        WriteRecorder(_T("ReadsDvd=1\r\n"), _T("CD-R, DVD-R, DVD-RW, DVD-RAM"), c.pszKind);
        SetProfileValue(_T("DvdrAppendable"), c.dwDvdrAppendable);
        SetProfileValue(_T("DvdrwAppendable"), c.dwRestrictedOverwrite);
        SetProfileValue(_T("RestrictedOverwrite"), c.dwRestrictedOverwrite);
        StartAndWriteDataFolder();
        if (HasFatalFailure())
            return;
        std::string medium = ReadBytes(m_folder.Path(_T("Medium1\\Medium.ini")));
        EXPECT_NE(std::string::npos, medium.find(c.pszState)) << medium;
        EXPECT_EQ(*c.pszProfile != 0, medium.find("Profile=") != std::string::npos) << medium;
        if (*c.pszProfile != 0) {
            EXPECT_NE(std::string::npos, medium.find(c.pszProfile)) << medium;
        }
        CdUserImage userImage((LPCTSTR)m_folder.Path(_T("Medium1")));
        const std::string image = QuotedUnixPath(userImage.Path().c_str());
        std::string listing = RunHost("/usr/bin/isoinfo -l -i " + image, m_folder.Path(_T("isoinfo.txt")));
        EXPECT_NE(std::string::npos, listing.find("README.TXT")) << listing;
        std::string toc = RunHost("/usr/bin/xorriso -indev " + image + " -toc -find / -name README.TXT",
                                  m_folder.Path(_T("xorriso.txt")));
        EXPECT_NE(std::string::npos, toc.find("ISO session")) << toc;
        EXPECT_NE(std::string::npos, toc.find("/README.TXT")) << toc;
    }
}

// A data layout on a DVD, which the program switches to UDF: the disc holds UDF 1.02 with the
// long and accented names (udfinfo, 7z and a check of every descriptor tag read it, 7z extracts
// the files as they were), and an ISO 9660 part of conforming names for readers without UDF.
TEST_F(DvdWriteModeTest, UdfDvdHoldsTheLongNamesThatOutsideReadersTake)
{
    if (::GetACP() != 1252)
        GTEST_SKIP() << "needs code page 1252";
    Stop();
    const CString strAccented = _T("caf\xE9 r\xE9sum\xE9.txt");
    const CString strLong = _T("Quarterly report of the second half of the year, with all figures.pdf");
    ::CreateDirectory(m_folder.Path(_T("src\\Reports 2024")), NULL);
    std::string accented, report;
    for (int i = 0; i < 5000; ++i)
        accented += (char)(i * 7 + 1);
    for (int i = 0; i < 70000; ++i)
        report += (char)(i * 11 + i / 4096);
    WriteBytes(m_folder.Path(_T("src\\") + strAccented), accented);
    WriteBytes(m_folder.Path(_T("src\\Reports 2024\\") + strLong), report);
    WriteRecorder(_T("ReadsDvd=1\r\n"), _T("CD-R, DVD+R"), _T("DVD+R"));
    StartAndWriteDataFolder();
    if (HasFatalFailure())
        return;

    const std::string image = ReadBytes(m_folder.Path(_T("Medium1\\Disc.img")));
    UdfVolumeFacts facts = CheckUdfVolume(image);
    std::string faults;
    for (const std::string& fault : facts.faults)
        faults += fault + "\n";
    EXPECT_TRUE(facts.faults.empty()) << faults;
    EXPECT_EQ(0x0102, facts.revision);
    EXPECT_EQ("MYDATA", facts.logicalVolume);
    const std::string accentedPath = "/src/caf\xC3\xA9 r\xC3\xA9sum\xC3\xA9.txt";
    const std::string reportPath = "/src/Reports 2024/" + std::string((LPCSTR)strLong);
    EXPECT_TRUE(facts.files[accentedPath] == accented) << accentedPath;
    EXPECT_TRUE(facts.files[reportPath] == report) << reportPath;
    EXPECT_EQ(kFileText, facts.files["/src/README.TXT"]);

    const std::string quoted = QuotedUnixPath(m_folder.Path(_T("Medium1\\Disc.img")));
    const std::string udfinfo = RunHost("LC_ALL=C.UTF-8 /usr/bin/udfinfo " + quoted, m_folder.Path(_T("udfinfo.txt")));
    EXPECT_NE(std::string::npos, udfinfo.find("udfrev=1.02")) << udfinfo;
    EXPECT_NE(std::string::npos, udfinfo.find("numfiles=3")) << udfinfo;
    const std::string listing = RunHost("LC_ALL=C.UTF-8 /usr/bin/7z l " + quoted, m_folder.Path(_T("7z.txt")));
    EXPECT_NE(std::string::npos, listing.find(accentedPath.substr(1))) << listing;
    EXPECT_NE(std::string::npos, listing.find(reportPath.substr(1))) << listing;
    RunHost("LC_ALL=C.UTF-8 /usr/bin/7z x -y -o" + QuotedUnixPath(m_folder.Path(_T("extracted"))) + " " + quoted,
            m_folder.Path(_T("7z-x.txt")));
    EXPECT_TRUE(ReadBytes(m_folder.Path(_T("extracted\\src\\") + strAccented)) == accented);
    EXPECT_TRUE(ReadBytes(m_folder.Path(_T("extracted\\src\\Reports 2024\\") + strLong)) == report);

    const std::string primary = RunHost("/usr/bin/isoinfo -l -i " + quoted, m_folder.Path(_T("isoinfo.txt")));
    for (const char* pszName : {"README.TXT;1", "CAF__R_S.TXT;1", "QUARTERL.PDF;1", "REPORTS_"})
        EXPECT_NE(std::string::npos, primary.find(std::string("]  ") + pszName + " ")) << pszName << "\n" << primary;
    EXPECT_EQ(std::string::npos, primary.find("Reports")) << primary;
}
