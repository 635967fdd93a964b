// The layout document as an OLE server document that serves no embedded item, its server item
// (3000 x 3000, the document's data) and its container item over an object that records what
// the item asks of it.
#include <gtest/gtest.h>

#include <afxole.h>

#include <vector>

#include "LayoutTestSupport.h"
#include "PlenarCntrItem.h"
#include "PlenarSrvrItem.h"

namespace {

// The view is never created as a window. It is only attached to the document, so that
// UpdateAllViews reaches OnUpdate and the hints can be counted.
class COleHintView : public CView
{
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject*) override { m_hints.push_back((int)lHint); }
    std::vector<int> m_hints;
};

// An in-place window of a container that records the border space asked of it.
struct FakeUIWindow : public IOleInPlaceUIWindow {
    int nSetBorderSpace = 0;
    bool bNullWidths = false;
    STDMETHOD(QueryInterface)(REFIID, void** ppv) override { *ppv = NULL; return E_NOINTERFACE; }
    // The counts are constants and Release never deletes, because the fake lives on the test's
    // stack.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(GetWindow)(HWND* phwnd) override { *phwnd = NULL; return E_FAIL; }
    STDMETHOD(ContextSensitiveHelp)(BOOL) override { return E_NOTIMPL; }
    STDMETHOD(GetBorder)(LPRECT) override { return E_NOTIMPL; }
    STDMETHOD(RequestBorderSpace)(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
    STDMETHOD(SetBorderSpace)(LPCBORDERWIDTHS widths) override
    {
        ++nSetBorderSpace;
        // NULL widths mean that the caller wants no border space, so this is kept apart from the
        // number of calls.
        bNullWidths = widths == NULL;
        return S_OK;
    }
    STDMETHOD(SetActiveObject)(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
};

// An embedded object that records the verbs and closes it is asked for.
struct FakeObject : public IOleObject {
    DWORD dwMisc = 0;
    std::vector<LONG> verbs;
    int nCloses = 0;
    STDMETHOD(QueryInterface)(REFIID, void** ppv) override { *ppv = NULL; return E_NOINTERFACE; }
    // Fixed counts again: an item may release its object without destroying the fake, which the
    // test owns.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(SetClientSite)(IOleClientSite*) override { return S_OK; }
    STDMETHOD(GetClientSite)(IOleClientSite** pp) override { *pp = NULL; return E_NOTIMPL; }
    STDMETHOD(SetHostNames)(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHOD(Close)(DWORD) override { ++nCloses; return S_OK; }
    STDMETHOD(SetMoniker)(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** pp) override { *pp = NULL; return E_NOTIMPL; }
    STDMETHOD(InitFromData)(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetClipboardData)(DWORD, IDataObject** pp) override { *pp = NULL; return E_NOTIMPL; }
    STDMETHOD(DoVerb)(LONG iVerb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override
    {
        // The verb is noted and reported as done, but nothing calls back into the container. A
        // test that wants an item activated has to call OnActivate itself.
        verbs.push_back(iVerb);
        return S_OK;
    }
    STDMETHOD(EnumVerbs)(IEnumOLEVERB** pp) override { *pp = NULL; return E_NOTIMPL; }
    STDMETHOD(Update)() override { return S_OK; }
    STDMETHOD(IsUpToDate)() override { return S_OK; }
    STDMETHOD(GetUserClassID)(CLSID*) override { return E_NOTIMPL; }
    STDMETHOD(GetUserType)(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHOD(SetExtent)(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHOD(GetExtent)(DWORD, SIZEL* size) override
    {
        size->cx = 100;
        size->cy = 50;
        return S_OK;
    }
    STDMETHOD(Advise)(IAdviseSink*, DWORD* pdw) override { *pdw = 0; return S_OK; }
    STDMETHOD(Unadvise)(DWORD) override { return S_OK; }
    STDMETHOD(EnumAdvise)(IEnumSTATDATA** pp) override { *pp = NULL; return E_NOTIMPL; }
    // The test sets dwMisc between calls to present different kinds of object to the same item.
    STDMETHOD(GetMiscStatus)(DWORD, DWORD* pdw) override { *pdw = dwMisc; return S_OK; }
    STDMETHOD(SetColorScheme)(LOGPALETTE*) override { return E_NOTIMPL; }
};

class OleItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The document is a member of the fixture. With automatic deletion on, MFC would delete it
        // when its last view is removed in TearDown.
        m_doc.m_bAutoDelete = FALSE;
        m_state.SetFileSystemType(kFsJoliet);
        m_state.SetProjectType(kProjectData);
        ASSERT_TRUE(m_doc.OnNewDocument());
        // The view is attached after OnNewDocument, so hints sent while the layout is being set up
        // do not enter the counts.
        m_doc.AddView(&m_view);
    }
    // Done here while the view and the document both still exist.
    void TearDown() override { m_doc.RemoveView(&m_view); }

    CLayoutAppState m_state;
    CScriptedHost m_host;
    CTestDoc m_doc{&m_state, &m_host};
    COleHintView m_view;
};

TEST_F(OleItemTest, DocumentServesNoItemAndTellsTheViewsOfABorderChange)
{
    EXPECT_TRUE(m_doc.IsKindOf(RUNTIME_CLASS(COleServerDoc)));
    EXPECT_EQ(NULL, m_doc.GetEmbeddedItem());
    EXPECT_EQ(0, m_doc.GetItemCount());

    FakeUIWindow window;
    CRect border(0, 0, 400, 300);
    // The hint of 0 expected below is what a plain UpdateAllViews(NULL) passes on.
    m_doc.OnResizeBorder(&border, &window, TRUE);
    ASSERT_EQ(1u, m_view.m_hints.size());
    EXPECT_EQ(0, m_view.m_hints[0]);
    EXPECT_EQ(1, window.nSetBorderSpace);
    EXPECT_TRUE(window.bNullWidths) << "no border space is taken from the container";
    // Without a container window there is nobody to ask for space, but the views must still be
    // told, which makes two hints in all.
    m_doc.OnResizeBorder(&border, NULL, FALSE);
    EXPECT_EQ(2u, m_view.m_hints.size());
}

TEST_F(OleItemTest, ServerItemIsASquareOfTheDocumentsData)
{
    // Constructing the item adds it to the document's list, and deleting it at the end takes it
    // out again; the counts check both.
    CPlenarSrvrItem* pItem = new CPlenarSrvrItem(&m_doc);
    EXPECT_EQ(&m_doc, pItem->GetDocument());
    EXPECT_EQ(1, m_doc.GetItemCount());
    CSize size(0, 0);
    EXPECT_TRUE(pItem->OnGetExtent(DVASPECT_CONTENT, size));
    EXPECT_EQ(CSize(3000, 3000), size);
    // Only the content aspect has an extent.
    EXPECT_FALSE(pItem->OnGetExtent(DVASPECT_ICON, size));

    HDC hScreen = ::GetDC(NULL);
    // A memory device context is enough, since the checks read the mapping and not pixels.
    HDC hMemory = ::CreateCompatibleDC(hScreen);
    CDC dc;
    dc.Attach(hMemory);
    EXPECT_TRUE(pItem->OnDraw(&dc, size));
    // Read through the raw handle, so this is the state GDI holds after OnDraw. Window extents of
    // 3000 by 3000 match the size from OnGetExtent.
    EXPECT_EQ(MM_ANISOTROPIC, ::GetMapMode(hMemory));
    SIZE extent = {0, 0};
    ::GetWindowExtEx(hMemory, &extent);
    EXPECT_EQ(3000, extent.cx);
    EXPECT_EQ(3000, extent.cy);
    // The wrapper must let go of the handle before DeleteDC, or its destructor would delete the
    // same handle again.
    dc.Detach();
    ::DeleteDC(hMemory);
    ::ReleaseDC(NULL, hScreen);
    // The caller owns the returned metafile and deletes it.
    HENHMETAFILE hPicture = pItem->GetMetafile();
    EXPECT_TRUE(hPicture != NULL);
    ::DeleteEnhMetaFile(hPicture);
    EXPECT_EQ(NULL, pItem->GetMetafile(DVASPECT_ICON));

    // Embedded: the document's data; linked: nothing of it.
    CMemFile direct, viaItem, linked;
    {
        // Each archive has its own block because its destructor flushes the buffer to the file.
        // Lengths read before that could be too short.
        CArchive ar(&direct, CArchive::store);
        m_doc.Serialize(ar);
    }
    {
        CArchive ar(&viaItem, CArchive::store);
        pItem->Serialize(ar);
    }
    // The same item, now marked as linked, must write nothing.
    pItem->SetLinked(TRUE);
    {
        CArchive ar(&linked, CArchive::store);
        pItem->Serialize(ar);
    }
    EXPECT_GT(direct.GetLength(), 0u);
    // Only the lengths are compared, not the bytes.
    EXPECT_EQ(direct.GetLength(), viaItem.GetLength());
    EXPECT_EQ(0u, linked.GetLength());
    delete pItem;
    EXPECT_EQ(0, m_doc.GetItemCount());
}

TEST_F(OleItemTest, ContainerItemPositionChangesAndActivation)
{
    // CreateObject uses the constructor without arguments, so this item belongs to no document and
    // has no object. The calls below must cope with both.
    CObject* pMade = RUNTIME_CLASS(CPlenarCntrItem)->CreateObject();
    ASSERT_TRUE(pMade != NULL && pMade->IsKindOf(RUNTIME_CLASS(COleClientItem)));
    EXPECT_EQ(0, (int)RUNTIME_CLASS(CPlenarCntrItem)->m_wSchema);
    CPlenarCntrItem* pLoose = static_cast<CPlenarCntrItem*>(pMade);
    EXPECT_EQ(NULL, pLoose->GetDocument()) << "made without a document";
    CRect rc;
    pLoose->OnGetItemPosition(rc);
    // The default position is a square of 200 units a side, starting at (10, 10).
    EXPECT_EQ(CRect(10, 10, 210, 210), rc);
    EXPECT_FALSE(pLoose->OnChangeItemPosition(rc)) << "an empty item has nothing to move";
    EXPECT_FALSE(pLoose->DoVerb(OLEIVERB_SHOW, NULL));
    // There is no document to mark here; the call only has to return.
    pLoose->OnChange(OLE_CHANGED, 0);
    delete pLoose;

    FakeObject first, second;
    CPlenarCntrItem* pFirst = new CPlenarCntrItem(&m_doc);
    CPlenarCntrItem* pSecond = new CPlenarCntrItem(&m_doc);
    // Setting the object pointer directly stands in for creating or loading an object, and the
    // item no longer counts as empty. The items are deleted below while both fakes still exist.
    pFirst->m_lpObject = &first;
    pSecond->m_lpObject = &second;
    EXPECT_TRUE(pFirst->OnChangeItemPosition(rc));

    // A change marks the document and tells every view.
    m_doc.SetModifiedFlag(FALSE);
    // Flag and hints are reset first, so what follows can only come from the one OnChange call.
    m_view.m_hints.clear();
    pFirst->OnChange(OLE_CHANGED, 0);
    EXPECT_TRUE(m_doc.IsModified());
    ASSERT_EQ(1u, m_view.m_hints.size());
    EXPECT_EQ(0, m_view.m_hints[0]);

    // Activating the second item in the view closes the first, active there.
    EXPECT_TRUE(pFirst->DoVerb(OLEIVERB_SHOW, &m_view));
    // Called by hand because the fake's DoVerb does not activate anything.
    pFirst->OnActivate();
    EXPECT_EQ((UINT)COleClientItem::activeState, pFirst->GetItemState());
    EXPECT_EQ(pFirst, m_doc.GetInPlaceActiveItem(&m_view));
    pSecond->DoVerb(OLEIVERB_SHOW, &m_view);
    pSecond->OnActivate();
    // Checked after both DoVerb and OnActivate of the second item, so the test does not fix which
    // of the two closes the first. Exactly one close is allowed.
    EXPECT_EQ(1, first.nCloses);
    // A closed item drops back to loaded: it keeps its object but is no longer active.
    EXPECT_EQ((UINT)COleClientItem::loadedState, pFirst->GetItemState());
    EXPECT_EQ(pSecond, m_doc.GetInPlaceActiveItem(&m_view));
    EXPECT_EQ(0, second.nCloses);

    // Leaving the user interface hides an inside-out object, and only such an object.
    struct {
        // OLEMISC_ACTIVATEWHENVISIBLE alone must not lead to a hide; the deciding flag is
        // OLEMISC_INSIDEOUT.
        DWORD dwMisc;
        bool bHidden;
    } const kCases[] = {{0, false}, {OLEMISC_INSIDEOUT, true}, {OLEMISC_ACTIVATEWHENVISIBLE, false}};
    for (const auto& c : kCases) {
        second.dwMisc = c.dwMisc;
        // The second object already holds the show verb from its activation, so the list is
        // emptied to count this round only.
        second.verbs.clear();
        pSecond->OnDeactivateUI(FALSE);
        EXPECT_EQ(c.bHidden ? 1u : 0u, second.verbs.size()) << c.dwMisc;
        if (c.bHidden && !second.verbs.empty())
            EXPECT_EQ(OLEIVERB_HIDE, second.verbs[0]);
    }
    SIZE extent = {0, 0};
    // The item passes on the extent of its object, 100 by 50 in the fake.
    EXPECT_TRUE(pSecond->GetExtent(&extent));
    EXPECT_EQ(100, extent.cx);

    delete pFirst;
    // Each item removes itself from the document when deleted, so one is left here and none after
    // the next.
    EXPECT_EQ(1, m_doc.GetItemCount());
    delete pSecond;
    EXPECT_EQ(0, m_doc.GetItemCount());
}

} // namespace
