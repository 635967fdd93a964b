// The layout's drag source: its own seven cursors from the program's resources, one per
// effect the drop target reports, and never the system's default cursors.
#include <gtest/gtest.h>

#include <afxole.h>

#include "LayoutDropSource.h"

TEST(LayoutDropSource, ShowsItsOwnCursorForEachReportedEffect)
{
    struct {
        DROPEFFECT effect;
        UINT nCursor;
    } cases[] = {
        {DROPEFFECT_NONE, 501},
        {DROPEFFECT_COPY, 502},
        {DROPEFFECT_MOVE, 504},
        {DROPEFFECT_LINK, 503},
        {DROPEFFECT_SCROLL | DROPEFFECT_COPY, 505},
        {DROPEFFECT_SCROLL | DROPEFFECT_MOVE, 507},
        {DROPEFFECT_SCROLL | DROPEFFECT_LINK, 506},
    };
    CLayoutDropSource source;
    std::vector<HCURSOR> shown;
    for (const auto& c : cases) {
        EXPECT_EQ(c.nCursor, CLayoutDropSource::CursorFor(c.effect));
        EXPECT_TRUE(::FindResource(::GetModuleHandle(NULL), MAKEINTRESOURCE(c.nCursor), RT_GROUP_CURSOR) != NULL)
            << c.nCursor;
        ::SetCursor(NULL);
        source.SetDropEffect(c.effect);
        EXPECT_EQ(S_OK, source.GiveFeedback(DROPEFFECT_COPY)) << "the system's cursors are never used";
        HCURSOR hCursor = ::GetCursor();
        EXPECT_TRUE(hCursor != NULL) << c.nCursor;
        for (HCURSOR hOther : shown)
            EXPECT_NE(hOther, hCursor) << c.nCursor;
        shown.push_back(hCursor);
    }
    // Another effect leaves the cursor; a new drag starts from no drop.
    EXPECT_EQ(0u, CLayoutDropSource::CursorFor(DROPEFFECT_COPY | DROPEFFECT_MOVE));
    source.OnBeginDrag(NULL);
    EXPECT_EQ((DROPEFFECT)DROPEFFECT_NONE, source.GetDropEffect());
}
