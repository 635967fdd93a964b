// The copy dialog's write-speed list: CD speeds by medium, DVD speeds by their logical value
// (one entry per value, the media of that value joined), the CD text kept in front of the
// first DVD entry of a speed that both write.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string.h>

#include <initializer_list>

#include "DiscCopyDlg.h"

namespace {

void Set(OvSpeedRow row, std::initializer_list<int> speeds)
{
    for (int n : speeds)
        row[n / 8] |= (uint8_t)(1u << (n % 8));
}

// Logical DVD speeds in tenths: kind 8 DVD-R, 9 DVD-RW, 25 DVD+RW.
int FakeLogical(int nRecorder, int nSpeed, int nKind)
{
    EXPECT_EQ(7, nRecorder);
    if (nKind == 8)
        return nSpeed == 2 ? 24 : nSpeed * 10;
    if (nKind == 9)
        return nSpeed * 10;
    return nSpeed == 6 ? 65 : nSpeed * 10;
}

} // namespace

TEST(DiscCopyWriteSpeeds, CdAndDvdMediaAreNamedByTheirSpeeds)
{
    OvSpeedRow cd[2], dvd[3];
    memset(cd, 0, sizeof(cd));
    memset(dvd, 0, sizeof(dvd));
    Set(cd[0], {8, 16});
    Set(cd[1], {4, 16});
    Set(dvd[0], {2, 4, 8});
    Set(dvd[1], {2, 4});
    Set(dvd[2], {4, 6});
    CStringArray texts;
    CDWordArray speeds;
    CDiscCopyDlg::ListWriteSpeeds(7, cd, dvd, FakeLogical, texts, speeds);
    struct Entry {
        const char* pszText;
        DWORD dwSpeed;
    } const expected[] = {
        {" X 2 (DVD-RW)", 2},
        {" X 2.4 (DVD-R)", 2},
        {" X 4 (CD-RW) (DVD-R/RW/+RW)", 4},
        {" X 7 (DVD+RW)", 6},
        {" X 8 (CD-R) (DVD-R)", 8},
        {" X 16 (CD-R/RW)", 16},
    };
    ASSERT_EQ((INT_PTR)(sizeof(expected) / sizeof(expected[0])), texts.GetSize());
    for (int i = 0; i < (int)texts.GetSize(); ++i) {
        EXPECT_EQ(CString(expected[i].pszText), texts[i]) << i;
        EXPECT_EQ(expected[i].dwSpeed, speeds[i]) << i;
    }

    // A CD-only recorder lists its CD speeds alone.
    memset(dvd, 0, sizeof(dvd));
    CDiscCopyDlg::ListWriteSpeeds(7, cd, dvd, FakeLogical, texts, speeds);
    ASSERT_EQ(3, (int)texts.GetSize());
    EXPECT_EQ(CString(" X 4 (CD-RW)"), texts[0]);
    EXPECT_EQ(CString(" X 8 (CD-R)"), texts[1]);
    EXPECT_EQ(CString(" X 16 (CD-R/RW)"), texts[2]);
}
