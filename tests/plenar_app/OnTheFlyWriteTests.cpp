#include "DiscWriteTest.h"

// A data disc written fast: the engine reads the data track on the fly only when the recorder
// protects against buffer under-runs; slower writes always read on the fly.
class OnTheFlyWriteTest : public DiscWriteTest
{
protected:
    void BeforeStart() override
    {
        SetProfileValue(_T("DetailOption"), 1);
        SetProfileValue(_T("OnTheFly"), 1);
    }

    // The log window's whole text.
    std::string LogText()
    {
        HWND hLog = WaitForDialogWith(m_hProcess, kReportText);
        if (hLog == NULL)
            return std::string();
        std::vector<TCHAR> text(65536, 0);
        DWORD_PTR dwResult = 0;
        ::SendMessageTimeout(FindDescendantById(hLog, kReportText), WM_GETTEXT, text.size(), (LPARAM)text.data(),
                             SMTO_ABORTIFHUNG, 5000, &dwResult);
        return std::string(text.data());
    }
};

TEST_F(OnTheFlyWriteTest, FastWritesReadOnTheFlyOnlyUnderBufferUnderRunProtection)
{
    struct Case {
        LPCTSTR pszProtection;
        DWORD dwSpeed;
        const char* pszHow;
    } cases[] = {
        {_T("BufferUnderrun=0\r\n"), 16, "written from its image"},
        {_T("BufferUnderrun=1\r\n"), 16, "written on the fly"},
        {_T("BufferUnderrun=0\r\n"), 8, "written on the fly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszHow);
        Stop();
        WriteRecorder(CString(_T("CD-R Speeds=8, 16\r\n")) + c.pszProtection);
        SetProfileValue(_T("WriteSpeed"), c.dwSpeed);
        StartAndWriteDataFolder();
        if (HasFatalFailure())
            return;
        std::string log = LogText();
        EXPECT_NE(std::string::npos, log.find(c.pszHow)) << log;
        std::string listing = IsoInfo(0);
        EXPECT_NE(std::string::npos, listing.find("README.TXT")) << listing;
    }
}
