// The capacity text of the content pane and the frame skin's pieces, without a program.
#include <gtest/gtest.h>

#include <windows.h>

#include "../../discwriter/look/CaptionButton.h"
#include "../../discwriter/look/R4KcntVw.h"

TEST(CapacityText, MegabytesGigabytesAndPercentAreTruncated)
{
    struct Case {
        int nUsed;
        int nCapacity;
        BOOL bDvd;
        const char* pszText;
    };
    const Case cases[] = {
        {333000, 666000, FALSE, "650MB / 1300MB [50%]"},
        {333000, 333000, FALSE, "650MB / 650MB [100%]"},
        {0, 333000, FALSE, "0MB / 650MB [0%]"},
        {332999, 333000, FALSE, "650MB / 650MB [99%]"},
        {333000, 666000, TRUE, "0.7GB / 1.4GB [50%]"},
        {666000, 666000, TRUE, "1.4GB / 1.4GB [100%]"},
        {0, 0, FALSE, "0MB / 0MB [0%]"},
        {2295104, 2295104, TRUE, "4.7GB / 4.7GB [100%]"},
    };
    for (const Case& c : cases) {
        CString strText;
        EXPECT_TRUE(FormatCapacityText(c.nUsed, c.nCapacity, c.bDvd, strText)) << c.pszText;
        EXPECT_EQ(CString(c.pszText), strText);
    }
    CString strText;
    EXPECT_FALSE(FormatCapacityText(333001, 333000, FALSE, strText)) << "one sector more than fits";
    EXPECT_TRUE(strText.IsEmpty());
}

TEST(CaptionButton, PressedDisabledHoverAndNormalPictures)
{
    CCaptionButton button;
    EXPECT_EQ(CButtonBitmaps::kNormal, button.PickBitmap(0));
    EXPECT_EQ(CButtonBitmaps::kPressed, button.PickBitmap(ODS_SELECTED | ODS_DISABLED));
    EXPECT_EQ(CButtonBitmaps::kDisabled, button.PickBitmap(ODS_DISABLED));
    EXPECT_EQ(CSize(0, 0), button.GetBitmapSize()) << "no pictures set";
    EXPECT_FALSE(button.SetBitmaps(NULL));
}
