// New Folder, Delete and Rename follow the selection in the layout views.
#include <gtest/gtest.h>

#include "MainFrame.h"
#include "TreeData.h"

namespace
{
// One row of the table: the arguments for GetLayoutEditState and the three flags it must return.
// nNode is an index into nodes[] in the test, so the numbering here and the order there must
// change together.
struct EditCase {
    const char* pszWhat;
    int nNode;          // 0 none, 1 disc root, 2 data track, 3 folder, 4 audio track, 5 video track
    BOOL bListActive;
    int nListSelected;
    BOOL bCanEdit;
    BOOL bNewFolder, bDelete, bRename;
};

TEST(LayoutEditState, CommandsNeedASelectionTheyApplyTo)
{
    const int kDataNode = 2;
    // The data track and the folder are both kNodeData; passing kDataNode lets the call tell them
    // apart, and only the folder may be deleted from the tree.
    CTreeData root(0, 1, kNodeData, 0, NULL);
    CTreeData data(1, kDataNode, kNodeData, 1, NULL);
    CTreeData folder(kDataNode, 7, kNodeData, 2, NULL);
    CTreeData audio(1, 3, kNodeAudio, 1, NULL);
    CTreeData video(1, 4, kNodeVideo, 1, NULL);
    const CTreeData* nodes[] = {NULL, &root, &data, &folder, &audio, &video};
    // With the list active, Delete needs at least one selected row and Rename exactly one, so
    // three rows in a folder give Delete without Rename. New Folder still follows the node, and
    // bCanEdit FALSE clears all three.
    const EditCase cases[] = {
        {"nothing selected, tree", 0, FALSE, 0, TRUE, FALSE, FALSE, FALSE},
        {"nothing selected, list", 0, TRUE, 0, TRUE, FALSE, FALSE, FALSE},
        {"disc root", 1, FALSE, 0, TRUE, FALSE, FALSE, FALSE},
        {"data track in the tree", 2, FALSE, 0, TRUE, TRUE, FALSE, TRUE},
        {"folder in the tree", 3, FALSE, 0, TRUE, TRUE, TRUE, TRUE},
        {"audio track in the tree", 4, FALSE, 0, TRUE, FALSE, FALSE, FALSE},
        {"video track in the tree", 5, FALSE, 0, TRUE, FALSE, FALSE, TRUE},
        {"data track, list without selection", 2, TRUE, 0, TRUE, TRUE, FALSE, FALSE},
        {"data track, one row", 2, TRUE, 1, TRUE, TRUE, TRUE, TRUE},
        {"folder, three rows", 3, TRUE, 3, TRUE, TRUE, TRUE, FALSE},
        {"audio track, one row", 4, TRUE, 1, TRUE, FALSE, TRUE, TRUE},
        {"folder while writing", 3, FALSE, 0, FALSE, FALSE, FALSE, FALSE},
        {"rows while writing", 2, TRUE, 2, FALSE, FALSE, FALSE, FALSE},
    };
    for (const EditCase& c : cases) {
        LayoutEditState state = GetLayoutEditState(nodes[c.nNode], kDataNode, c.bListActive, c.nListSelected, c.bCanEdit);
        // A failed EXPECT does not stop the loop, so the row's text is what identifies it.
        EXPECT_EQ(c.bNewFolder, state.bNewFolder) << c.pszWhat;
        EXPECT_EQ(c.bDelete, state.bDelete) << c.pszWhat;
        EXPECT_EQ(c.bRename, state.bRename) << c.pszWhat;
    }
}
}
