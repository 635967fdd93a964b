// Command groups of the running disc writer reached the way a menu pick reaches them (the
// system menu's command sent to the main window; the menu resource, which the system menu
// holds, has every one): thumbnails and view
// modes, track order, erasing of DVD-RAM and restricted-overwrite DVD-RW discs, a disc image
// cancelled from its progress, the newest recent project, a change of file system and the
// general options' cache size.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "MediumFile.h"

namespace
{
const UINT kCmdThumbnailsMedium = 32859;
const UINT kCmdThumbnailsOff = 32861;
const UINT kCmdNextView = 33303;
const UINT kCmdSort = 32805;
const UINT kCmdMoveUp = 32797;
const UINT kCmdMoveDown = 32798;
const UINT kCmdInsertWave = 193;
const UINT kCmdRecentFirst = 57616;
const UINT kCmdSetFileSystem = 1083;
const int kProgressBar = 1113;
const int kEraseQuick = 1264;
const int kEraseFull = 1265;
const int kIsoLevel1 = 0;
const int kGeneralCacheSlider = 2240;

// Whether the program's menu resource (in its resource library) holds the command.
bool MenuHolds(UINT nCommand)
{
    HMODULE hLibrary = ::LoadLibraryEx(StageFolder() + _T("\\ResOpal.dll"), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (hLibrary == NULL)
        return false;
    HMENU hMenu = ::LoadMenu(hLibrary, MAKEINTRESOURCE(128));
    bool bFound = hMenu != NULL && ::GetMenuState(hMenu, nCommand, MF_BYCOMMAND) != (UINT)-1;
    if (hMenu != NULL)
        ::DestroyMenu(hMenu);
    ::FreeLibrary(hLibrary);
    return bFound;
}

// A list row of the running program: its text in a column and its image.
struct RemoteRow {
    CString strText;
    int nImage = -1;
};

RemoteRow ReadRow(HANDLE hProcess, HWND hList, int nRow, int nColumn = 0)
{
    RemoteRow row;
    const SIZE_T nText = 260;
    BYTE* pRemote = (BYTE*)::VirtualAllocEx(hProcess, NULL, sizeof(LVITEMA) + nText, MEM_COMMIT, PAGE_READWRITE);
    if (pRemote == NULL)
        return row;
    LVITEMA item;
    memset(&item, 0, sizeof(item));
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nRow;
    item.iSubItem = nColumn;
    item.pszText = (LPSTR)(pRemote + sizeof(LVITEMA));
    item.cchTextMax = (int)nText;
    SIZE_T nDone = 0;
    char szText[260] = {0};
    if (::WriteProcessMemory(hProcess, pRemote, &item, sizeof(item), &nDone) &&
        ::SendMessage(hList, LVM_GETITEMA, 0, (LPARAM)pRemote)) {
        ::ReadProcessMemory(hProcess, pRemote, &item, sizeof(item), &nDone);
        ::ReadProcessMemory(hProcess, pRemote + sizeof(LVITEMA), szText, sizeof(szText) - 1, &nDone);
        row.strText = szText;
        row.nImage = item.iImage;
    }
    ::VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    return row;
}

// Selects exactly one row of the running program's list.
void SelectRow(HANDLE hProcess, HWND hList, int nRow)
{
    BYTE* pRemote = (BYTE*)::VirtualAllocEx(hProcess, NULL, sizeof(LVITEMA), MEM_COMMIT, PAGE_READWRITE);
    if (pRemote == NULL)
        return;
    for (int i = 0; i < ListCount(hList); ++i) {
        LVITEMA item;
        memset(&item, 0, sizeof(item));
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = i == nRow ? item.stateMask : 0;
        SIZE_T nDone = 0;
        ::WriteProcessMemory(hProcess, pRemote, &item, sizeof(item), &nDone);
        ::SendMessage(hList, LVM_SETITEMSTATE, i, (LPARAM)pRemote);
    }
    ::VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
}

// The tree item below the root and its first child (the data track, then the added folder).
HTREEITEM TreeItemBelow(HWND hTree, int nLevels)
{
    HTREEITEM hItem = (HTREEITEM)::SendMessage(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    for (int i = 0; i < nLevels && hItem != NULL; ++i) {
        ::SendMessage(hTree, TVM_EXPAND, TVE_EXPAND, (LPARAM)hItem);
        hItem = (HTREEITEM)::SendMessage(hTree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)hItem);
    }
    return hItem;
}

// A 24-bit gradient picture of the shade.
std::vector<BYTE> Gradient(int cx, int cy, BYTE shade)
{
    std::vector<BYTE> pixels((size_t)cx * cy * 3);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            BYTE* p = &pixels[((size_t)y * cx + x) * 3];
            p[0] = (BYTE)(x * 255 / cx);
            p[1] = shade;
            p[2] = (BYTE)(y * 255 / cy);
        }
    return pixels;
}

// A folder of three BMP and three JPEG pictures and a text file.
class FramePictureTest : public FrameTest
{
protected:
    void BeforeStart() override
    {
        ::CreateDirectory(m_program.Path(_T("pics")), NULL);
        for (int i = 0; i < 3; ++i) {
            CString strName;
            strName.Format(_T("pics\\P%d.BMP"), i);
            WriteBytes(m_program.Path(strName), EncodeBmp(Gradient(96, 64, (BYTE)(80 * i)), 96, 64));
            std::vector<BYTE> pixels((size_t)96 * 64 * 3);
            for (size_t p = 0; p < pixels.size(); ++p)
                pixels[p] = (BYTE)((p / 3 % 96) * 2 + 60 * i);
            strName.Format(_T("pics\\J%d.JPG"), i);
            WriteBytes(m_program.Path(strName), EncodeJpeg(pixels, 96, 64));
        }
        WriteTextFile(m_program.Path(_T("pics\\NOTES.TXT")), _T("not a picture"));
    }
    // The rows' images by name.
    std::vector<int> Images(const std::vector<CString>& names)
    {
        std::vector<int> images;
        for (const CString& strName : names) {
            int nImage = -1;
            for (int i = 0; i < ListCount(m_hList); ++i) {
                RemoteRow row = ReadRow(m_hProcess, m_hList, i);
                if (row.strText.CompareNoCase(strName) == 0)
                    nImage = row.nImage;
            }
            images.push_back(nImage);
        }
        return images;
    }
};

// View > Thumbnails > Medium turns every picture into a thumbnail of its own while the text file
// keeps its icon; Next View cycles the list's view; Off brings the pictures' type icons back.
TEST_F(FramePictureTest, ThumbnailAndViewCommandsOfTheViewMenu)
{
    for (UINT nCommand : {kCmdThumbnailsMedium, kCmdThumbnailsOff, kCmdNextView, kCmdSort})
        EXPECT_TRUE(MenuHolds(nCommand)) << nCommand;
    AddSourceFolder(_T("pics"), 1);
    HTREEITEM hFolder = TreeItemBelow(m_hTree, 2);
    ASSERT_TRUE(hFolder != NULL);
    ::SendMessage(m_hTree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)hFolder);
    ASSERT_TRUE(WaitForListCount(m_hList, 7));
    const std::vector<CString> bmps = {_T("P0.BMP"), _T("P1.BMP"), _T("P2.BMP")};
    const std::vector<CString> jpegs = {_T("J0.JPG"), _T("J1.JPG"), _T("J2.JPG")};
    const std::vector<int> bmpIcons = Images(bmps);
    EXPECT_EQ(1u, std::set<int>(bmpIcons.begin(), bmpIcons.end()).size()) << "one type, one icon";
    const int nText = Images({_T("NOTES.TXT")})[0];

    ::PostMessage(m_hMain, WM_SYSCOMMAND, kCmdThumbnailsMedium, 0);
    std::vector<int> pictures;
    EXPECT_TRUE(WaitUntil("a thumbnail for every picture", [&] {
        std::vector<int> all = Images(bmps);
        std::vector<int> j = Images(jpegs);
        all.insert(all.end(), j.begin(), j.end());
        pictures = all;
        return std::set<int>(all.begin(), all.end()).size() == 6 &&
               std::find(all.begin(), all.end(), bmpIcons[0]) == all.end();
    })) << "every picture gets a thumbnail of its own";
    EXPECT_EQ(nText, Images({_T("NOTES.TXT")})[0]) << "the text file keeps its icon";

    const LONG lReport = ::GetWindowLong(m_hList, GWL_STYLE) & LVS_TYPEMASK;
    ::PostMessage(m_hMain, WM_SYSCOMMAND, kCmdNextView, 0);
    EXPECT_TRUE(WaitUntil("another list view style", [&] { return (::GetWindowLong(m_hList, GWL_STYLE) & LVS_TYPEMASK) != lReport; }));
    EXPECT_EQ(LVS_ICON, ::GetWindowLong(m_hList, GWL_STYLE) & LVS_TYPEMASK) << "from the details to large icons";
    // The picture shows the new view once it has painted (a painting sent, so done on return).
    ::RedrawWindow(m_hMain, NULL, NULL, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("plenarframe_thumbnails_icons")));
    ::SendMessage(m_hList, LVM_ENSUREVISIBLE, ::SendMessage(m_hList, LVM_GETITEMCOUNT, 0, 0) - 1, FALSE);
    ::RedrawWindow(m_hMain, NULL, NULL, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(m_hMain, _T("plenarframe_thumbnails_icons_end")));

    ::PostMessage(m_hMain, WM_SYSCOMMAND, kCmdThumbnailsOff, 0);
    EXPECT_TRUE(WaitUntil("the type icons back", [&] { return Images(bmps) == bmpIcons; })) << "the pictures show their type's icon again";
    ::PostMessage(m_hMain, WM_SYSCOMMAND, kCmdSort, 0);
    CloseProgram(m_hProcess, m_hMain);
    EXPECT_EQ(0u, ProfileNumber(_T("Thumbnail")));
    EXPECT_EQ(1u, ProfileNumber(_T("WellViewMode"))) << "large icons";
}

// Three audio tracks: Move Track Up and Move Track Down of the Edit menu reorder them.
TEST_F(FrameTest, TrackOrderCommandsOfTheEditMenu)
{
    EXPECT_TRUE(MenuHolds(kCmdMoveUp));
    EXPECT_TRUE(MenuHolds(kCmdMoveDown));
    for (LPCTSTR pszName : {_T("one.wav"), _T("two.wav"), _T("three.wav")}) {
        std::string wave = "RIFF" + std::string(4, '\0') + "WAVEfmt " + std::string("\x10\0\0\0\x01\0\x02\0", 8) +
                           std::string("\x44\xAC\0\0\x10\xB1\x02\0\x04\0\x10\0", 12) + "data" +
                           std::string("\x10\xB1\x02\0", 4) + std::string(176400, '\0');
        const DWORD dwRiff = (DWORD)wave.size() - 8;
        memcpy(&wave[4], &dwRiff, 4);
        WriteBytes(m_program.Path(pszName), wave);
        const int nItems = LayoutItems(m_hMain);
        ::PostMessage(m_hMain, WM_SYSCOMMAND, kCmdInsertWave, 0);
        ASSERT_TRUE(AnswerFileDialog(m_hProcess, m_program.Path(pszName))) << (LPCTSTR)pszName;
        // A question on the way is answered yes when it shows, until the track is in the layout
        // and the command has ended.
        EXPECT_TRUE(WaitUntil(std::string("the track ") + pszName + " in the layout", [&] {
            HWND hQuestion = WaitForDialog(m_hProcess, NULL, 0);
            if (hQuestion != NULL && ::GetDlgItem(hQuestion, IDYES) != NULL)
                PressButton(hQuestion, IDYES);
            return hQuestion == NULL && LayoutItems(m_hMain) != nItems && ::IsWindowEnabled(m_hMain);
        }));
    }
    // The audio node's list: track number, then the title.
    ASSERT_TRUE(WaitUntil("three tracks, the third \"three\"", [&] { return ListCount(m_hList) == 3 && ReadRow(m_hProcess, m_hList, 2, 1).strText == "three"; }))
        << (LPCTSTR)ReadRow(m_hProcess, m_hList, 0, 1).strText;
    auto titles = [&] {
        CString strTitles;
        for (int i = 0; i < ListCount(m_hList); ++i)
            strTitles += ReadRow(m_hProcess, m_hList, i, 1).strText + _T("|");
        return strTitles;
    };
    EXPECT_EQ(CString(_T("one|two|three|")), titles());
    SelectRow(m_hProcess, m_hList, 1);
    ::PostMessage(m_hMain, WM_SYSCOMMAND, kCmdMoveUp, 0);
    EXPECT_TRUE(WaitUntil("the order two, one, three", [&] { return titles() == _T("two|one|three|"); })) << (LPCTSTR)titles();
    SelectRow(m_hProcess, m_hList, 1);
    ::PostMessage(m_hMain, WM_SYSCOMMAND, kCmdMoveDown, 0);
    EXPECT_TRUE(WaitUntil("the order two, three, one", [&] { return titles() == _T("two|three|one|"); })) << (LPCTSTR)titles();
}

// A recorder of DVD-RAM and DVD-RW with a low battery: the erase first asks about the battery,
// then erases a blank DVD-RAM (full erase only) and a blank DVD-RW in restricted overwrite, which
// a blank disc of another kind would not be.
class FrameDvdEraseTest : public FrameTest
{
protected:
    void BeforeStart() override
    {
        WriteTextFile(m_program.Path(_T("VirtualRecorders.ini")),
                      _T("[Recorders]\r\nCount=1\r\n[Recorder1]\r\nVendor=ORVEN\r\nProduct=Virtual DVD-RAM\r\n")
                      _T("Revision=1.0\r\nDriveLetter=R\r\nMedia=CD-R, CD-RW, DVD-RW, DVD+RW, DVD-RAM\r\n")
                      _T("Battery=8 10 100\r\nMediumFolder=Medium1\r\n"));
        Insert(_T("Kind=DVD-RAM\r\nState=Blank\r\nRewritable=1\r\n"));
    }
    // After an erase the program takes the disc out; the next one goes in after that.
    bool WaitForEject()
    {
        return static_cast<bool>(WaitUntil(
            "the tray open",
            [&] { return ReadFileBytes(m_program.Path(_T("Medium1\\Medium.ini"))).Find(_T("Tray=Open")) != -1; },
            30000));
    }
    void Insert(LPCTSTR pszMedium)
    {
        WriteMediumFile((LPCTSTR)m_program.Path(_T("Medium1\\Medium.ini")),
                        std::string("[Medium]\r\nTray=Closed\r\nLoaded=1\r\n") + pszMedium);
    }
    // A message of the program holding the text; the log window, which may hold the engine's
    // report in the same words, is passed over.
    HWND WaitForMessage(const char* pszText)
    {
        struct Search {
            DWORD dwProcessId;
            const char* pszText;
            HWND hFound;
            static BOOL CALLBACK Visit(HWND hWnd, LPARAM lParam)
            {
                Search* p = (Search*)lParam;
                DWORD dwProcessId = 0;
                ::GetWindowThreadProcessId(hWnd, &dwProcessId);
                const int kLogText = 1145;
                if (dwProcessId != p->dwProcessId || !::IsWindowVisible(hWnd) || ::GetDlgItem(hWnd, kLogText) != NULL ||
                    DialogTexts(hWnd).Find(p->pszText) == -1)
                    return TRUE;
                p->hFound = hWnd;
                return FALSE;
            }
        } search = {::GetProcessId(m_hProcess), pszText, NULL};
        (void)WaitUntil(std::string("a message with \"") + pszText + "\"", [&] {
            ::EnumWindows(Search::Visit, (LPARAM)&search);
            return search.hFound != NULL;
        }, 30000);
        return search.hFound;
    }
    // The erase command through its battery question; the erase dialog (NULL when none came).
    HWND StartErase()
    {
        ::PostMessage(m_hMain, WM_SYSCOMMAND, kCmdErase, 0);
        HWND hBattery = WaitForDialog(m_hProcess, "battery");
        if (hBattery == NULL)
            return NULL;
        PressButton(hBattery, kPromptFirst);
        return WaitForDialogWith(m_hProcess, kEraseQuick);
    }
};

TEST_F(FrameDvdEraseTest, DvdRamAndRestrictedOverwriteDvdRwAreErasedWhenBlank)
{
    HWND hErase = StartErase();
    ASSERT_TRUE(hErase != NULL) << "no erase dialog for the blank DVD-RAM";
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hErase, kEraseQuick))) << "a DVD-RAM is erased in full";
    EXPECT_EQ(BST_CHECKED, ::SendDlgItemMessage(hErase, kEraseFull, BM_GETCHECK, 0, 0));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hErase, _T("plenarframe_erase_dvdram")));
    PressButton(hErase, IDOK);
    HWND hDone = WaitForMessage("The disc was erased.");
    ASSERT_TRUE(hDone != NULL) << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 10));
    PressButton(hDone, IDOK);
    ASSERT_TRUE(WaitUntilGone(hDone));
    ASSERT_TRUE(WaitForEject());

    Insert(_T("Kind=DVD-RW\r\nState=Blank\r\nRewritable=1\r\nProfile=19\r\n"));
    hErase = StartErase();
    ASSERT_TRUE(hErase != NULL) << "no erase dialog for the blank DVD-RW in restricted overwrite";
    PressButton(hErase, IDOK);
    hDone = WaitForMessage("The disc was erased.");
    ASSERT_TRUE(hDone != NULL) << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 10));
    PressButton(hDone, IDOK);
    ASSERT_TRUE(WaitUntilGone(hDone));
    ASSERT_TRUE(WaitForEject()) << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 10));

    Insert(_T("Kind=CD-RW\r\nState=Blank\r\nRewritable=1\r\n"));
    ::PostMessage(m_hMain, WM_SYSCOMMAND, kCmdErase, 0);
    HWND hBattery = WaitForDialog(m_hProcess, "battery");
    ASSERT_TRUE(hBattery != NULL);
    PressButton(hBattery, kPromptFirst);
    HWND hBlank = WaitForDialog(m_hProcess, "already blank");
    ASSERT_TRUE(hBlank != NULL) << "a blank CD-RW needs no erase";
    PressButton(hBlank, IDOK);

    // An erase the engine fails is told through the engine's question.
    Insert(_T("Kind=DVD-RW\r\nState=Appendable\r\nRewritable=1\r\nWriteProtected=1\r\nSessions=1\r\n")
           _T("[Session1]\r\nStart=0\r\nLength=100\r\n"));
    hErase = StartErase();
    ASSERT_TRUE(hErase != NULL) << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 10));
    PressButton(hErase, IDOK);
    HWND hFailed = WaitForMessage("The disc could not be erased.");
    ASSERT_TRUE(hFailed != NULL);
    PressButton(hFailed, IDOK);
    ASSERT_TRUE(WaitUntilGone(hFailed));
    ASSERT_TRUE(WaitForEject());

    // Giving up at the battery question erases nothing.
    Insert(_T("Kind=CD-RW\r\nState=Appendable\r\nRewritable=1\r\nSessions=1\r\n[Session1]\r\nStart=0\r\nLength=100\r\n"));
    ::PostMessage(m_hMain, WM_SYSCOMMAND, kCmdErase, 0);
    hBattery = WaitForDialog(m_hProcess, "battery");
    ASSERT_TRUE(hBattery != NULL);
    PressButton(hBattery, kPromptSecond);
    HWND hAfter = WaitForDialogWith(m_hProcess, kEraseQuick, 1500);
    EXPECT_EQ(NULL, hAfter) << (LPCTSTR)DialogTexts(hAfter);
}

// A written DVD+RW is offered the format kind beside the erase kinds; chosen, it formats the disc.
TEST_F(FrameDvdEraseTest, ADvdPlusRwIsOfferedTheFormatAndFormatted)
{
    Insert(_T("Kind=DVD+RW\r\nState=Appendable\r\nRewritable=1\r\nSessions=1\r\n[Session1]\r\nStart=0\r\nLength=100\r\n"));
    HWND hErase = StartErase();
    ASSERT_TRUE(hErase != NULL) << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 10));
    const int kEraseFormat = 2433, kExplanation = 1266;
    HWND hFormat = ::GetDlgItem(hErase, kEraseFormat);
    EXPECT_TRUE(::IsWindowVisible(hFormat) && ::IsWindowEnabled(hFormat)) << "no format kind offered";
    ::SendMessage(hFormat, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitForWindowText(::GetDlgItem(hErase, kExplanation), "Formatting"));
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hErase, _T("plenarframe_erase_format")));
    PressButton(hErase, IDOK);
    HWND hDone = WaitForMessage("The disc was erased.");
    ASSERT_TRUE(hDone != NULL) << (LPCTSTR)DialogTexts(WaitForDialog(m_hProcess, NULL, 10));
    PressButton(hDone, IDOK);
    ASSERT_TRUE(WaitUntilGone(hDone));
    ASSERT_TRUE(WaitForEject());
    const CString strMedium = ReadFileBytes(m_program.Path(_T("Medium1\\Medium.ini")));
    EXPECT_NE(-1, strMedium.Find(_T("State=Blank"))) << (LPCTSTR)strMedium;
}

// A disc image whose progress is cancelled leaves no file behind and says nothing of one written.
class FrameLargeLayoutTest : public FrameTest
{
protected:
    // A file of 600 MB, within a CD, without data on the disk (it reads as zeros): its image
    // takes far longer to write than a click to land, however busy the machine.
    void BeforeStart() override
    {
        ::CreateDirectory(m_program.Path(_T("big")), NULL);
        HANDLE hFile = ::CreateFile(m_program.Path(_T("big\\DATA.BIN")), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_TRUE(hFile != INVALID_HANDLE_VALUE);
        LARGE_INTEGER size;
        size.QuadPart = 600LL * 1024 * 1024;
        EXPECT_TRUE(::SetFilePointerEx(hFile, size, NULL, FILE_BEGIN) && ::SetEndOfFile(hFile));
        ::CloseHandle(hFile);
    }
};

TEST_F(FrameLargeLayoutTest, DiscImageShowsItsProgressAndCancelLeavesNoFile)
{
    AddSourceFolder(_T("big"));
    const CString strImage = m_program.Path(_T("cancelled.iso"));
    ::PostMessage(m_hMain, WM_SYSCOMMAND, kCmdMakeImage, 0);
    ASSERT_TRUE(WaitForDialogWith(m_hProcess, kFileNameCombo) != NULL);
    ASSERT_TRUE(AnswerFileDialog(m_hProcess, strImage));
    HWND hProgress = WaitForDialogWith(m_hProcess, kProgressBar, 20000);
    ASSERT_TRUE(hProgress != NULL) << "no progress while the image is written";
    const HWND hCancel = ::GetDlgItem(hProgress, IDCANCEL);
    EXPECT_TRUE(WaitUntil("Cancel shown and on", [&] { return ::IsWindowVisible(hCancel) && ::IsWindowEnabled(hCancel); }))
        << "no Cancel to click";
    ::RedrawWindow(hProgress, NULL, NULL, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    printf("screenshot: %s\n", (LPCTSTR)SaveScreenshot(hProgress, _T("plenarframe_image_progress")));
    ::PostMessage(hCancel, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntilGone(hProgress));
    // The command ends without the message of a written image.
    HWND hAfter = WaitForCommandEnd(m_hProcess, m_hMain);
    EXPECT_TRUE(hAfter == NULL) << (LPCTSTR)DialogTexts(hAfter);
    EXPECT_TRUE(WaitUntil("the cancelled image removed", [&] {
        return ::GetFileAttributes(strImage) == INVALID_FILE_ATTRIBUTES &&
               ::GetFileAttributes(strImage + _T(".tmp")) == INVALID_FILE_ATTRIBUTES;
    }));
}

// The newest project of the recent list opens over a changed layout; the naming command given a
// file-system type converts the layout's names to it.
TEST_F(FrameTest, RecentProjectAndFileSystemCommands)
{
    EXPECT_TRUE(MenuHolds(kCmdRecentFirst));
    WriteTextFile(m_program.Path(_T("src\\long file name.txt")), _T("long"));
    AddSourceFolder();
    HTREEITEM hFolder = TreeItemBelow(m_hTree, 2);
    ::SendMessage(m_hTree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)hFolder);
    ASSERT_TRUE(WaitForListCount(m_hList, 2));
    auto names = [&] {
        CString strNames;
        for (int i = 0; i < ListCount(m_hList); ++i)
            strNames += ReadRow(m_hProcess, m_hList, i).strText + _T("|");
        return strNames;
    };
    EXPECT_EQ(CString(_T("README.TXT|long file name.txt|")), names());

    ::PostMessage(m_hMain, WM_COMMAND, kCmdSetFileSystem, kIsoLevel1);
    EXPECT_TRUE(WaitUntil("the long name converted", [&] { return names().Find(_T("long file name.txt")) == -1; })) << (LPCTSTR)names();
    const CString strConverted = names();
    CString strUpper = strConverted;
    strUpper.MakeUpper();
    EXPECT_EQ(strUpper, strConverted) << "ISO 9660 level 1 names";

    const CString strProject = m_program.Path(_T("saved.pfl"));
    ::PostMessage(m_hMain, WM_SYSCOMMAND, ID_FILE_SAVE_AS, 0);
    ASSERT_TRUE(AnswerFileDialog(m_hProcess, strProject));
    ASSERT_TRUE(WaitUntil("the project file", [&] { return ::GetFileAttributes(strProject) != INVALID_FILE_ATTRIBUTES; }));
    ::PostMessage(m_hMain, WM_SYSCOMMAND, kCmdNewFolder, 0);
    const int nTreeItems = (int)::SendMessage(m_hTree, TVM_GETCOUNT, 0, 0);
    ASSERT_TRUE(WaitUntil("more than three tree items", [&] { return (int)::SendMessage(m_hTree, TVM_GETCOUNT, 0, 0) > 3; }));
    ::PostMessage(m_hMain, WM_SYSCOMMAND, kCmdRecentFirst, 0);
    EXPECT_TRUE(WaitUntil("three tree items", [&] { return (int)::SendMessage(m_hTree, TVM_GETCOUNT, 0, 0) == 3; }))
        << "the saved layout without the new folder (" << nTreeItems << " items before)";
    EXPECT_TRUE(WaitUntil("the project's title", [&] { return WindowTitle(m_hMain).Find(_T("saved")) != -1; }))
        << (LPCTSTR)WindowTitle(m_hMain);
}

// The general page's cache slider starts at the saved cache size and the accepted size is the
// one saved; MP3 decoding on the fly goes off with the details hidden.
class FrameOptionsTest : public FrameTest
{
protected:
    void BeforeStart() override
    {
        SetProfileNumber(_T("CacheSizeByte"), 0x300000);
        SetProfileNumber(_T("Mp3Onthefly"), 1);
    }
};

TEST_F(FrameOptionsTest, GeneralPageTakesAndKeepsTheCacheSize)
{
    ::PostMessage(m_hMain, WM_SYSCOMMAND, kCmdOptionsGeneral, 0);
    HWND hSheet = WaitForDialog(m_hProcess, NULL);
    ASSERT_TRUE(hSheet != NULL);
    HWND hPage = (HWND)::SendMessage(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
    HWND hSlider = ::GetDlgItem(hPage, kGeneralCacheSlider);
    ASSERT_TRUE(hSlider != NULL) << "not the general page";
    EXPECT_EQ(6, (int)::SendMessage(hSlider, TBM_GETPOS, 0, 0)) << "3 MiB in steps of 512 KiB";
    ::SendMessage(hSlider, TBM_SETPOS, TRUE, 10);
    ::SendMessage(hPage, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 10), (LPARAM)hSlider);
    PressButton(hSheet, IDOK);
    ASSERT_TRUE(WaitUntilGone(hSheet));
    CloseProgram(m_hProcess, m_hMain);
    EXPECT_EQ(0x500000u, ProfileNumber(_T("CacheSizeByte")));
    EXPECT_EQ(0u, ProfileNumber(_T("Mp3Onthefly")));
}

} // namespace
