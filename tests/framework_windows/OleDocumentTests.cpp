// OLE documents and items on the system's OLE calls: a server document's embedded item, items
// kept and let go by their document, and a static object made from picture data by the system
// for a client item, which an unusable format does not make.
#include <gtest/gtest.h>

#include <afxole.h>

namespace {

// Runs the OLE document classes without a separate container or server program. CServingDoc
// creates a CSquareItem on request, and the first test follows that item through the document's
// list as items are added, moved and deleted. The second passes data from a COleDataSource through
// a COleDataObject to a client item, first in a private format and then as the bitmap from
// SmallDib. The documents have m_bAutoDelete turned off because the tests control their lifetime.
class CSquareItem : public COleServerItem
{
public:
    explicit CSquareItem(COleServerDoc* pDoc) : COleServerItem(pDoc, TRUE) {}
    BOOL OnGetExtent(DVASPECT nAspect, CSize& rSize) override
    {
        // Only the content aspect has a size; FALSE tells the caller that icons and the like are
        // not offered.
        if (nAspect != DVASPECT_CONTENT)
            return FALSE;
        // In HIMETRIC units of 0.01 mm, so this is 5 by 2.5 mm. OnDraw fills the same range.
        rSize = CSize(500, 250);
        return TRUE;
    }
    BOOL OnDraw(CDC* pDC, CSize&) override { return ::Rectangle(pDC->m_hDC, 0, 0, 500, 250); }
};

class CServingDoc : public COleServerDoc
{
public:
    BOOL m_bServe = TRUE;
    int m_nAsked = 0;

protected:
    COleServerItem* OnGetEmbeddedItem() override
    {
        ++m_nAsked;
        // The item is created without a document; GetEmbeddedItem ties it to the one that asked,
        // as the test checks through GetDocument.
        return m_bServe ? new CSquareItem(NULL) : NULL;
    }
};

TEST(OleDocument, ServerDocumentAsksForItsEmbeddedItemOnceAndKeepsItsItems)
{
    CServingDoc* pDoc = new CServingDoc;
    pDoc->m_bAutoDelete = FALSE;
    COleServerItem* pItem = pDoc->GetEmbeddedItem();
    ASSERT_TRUE(pItem != NULL);
    EXPECT_EQ(pItem, pDoc->GetEmbeddedItem());
    EXPECT_EQ(1, pDoc->m_nAsked);
    EXPECT_EQ(pDoc, pItem->GetDocument());
    EXPECT_EQ(1, pDoc->GetItemCount());
    EXPECT_FALSE(pItem->IsLinkedItem());
    HENHMETAFILE hPicture = pItem->GetMetafile();
    ASSERT_TRUE(hPicture != NULL);
    ENHMETAHEADER header;
    ASSERT_NE(0u, ::GetEnhMetaFileHeader(hPicture, sizeof(header), &header));
    // Allows one unit of difference because the frame is converted between device pixels and
    // HIMETRIC.
    EXPECT_NEAR(500, header.rclFrame.right, 1) << "the frame is the item's extent in HIMETRIC";
    ::DeleteEnhMetaFile(hPicture);

    // A second item moved to another document leaves the first one's list.
    CServingDoc other;
    other.m_bAutoDelete = FALSE;
    // Passing pDoc to the constructor already adds the item to that document, hence the count of
    // 2.
    CSquareItem* pMoved = new CSquareItem(pDoc);
    EXPECT_EQ(2, pDoc->GetItemCount());
    other.AddItem(pMoved);
    EXPECT_EQ(1, pDoc->GetItemCount());
    EXPECT_EQ(&other, pMoved->GetDocument());
    // The item's destructor takes it off the document's list, so the next request calls
    // OnGetEmbeddedItem again.
    delete pItem;
    EXPECT_EQ(0, pDoc->GetItemCount());
    // The document asks again once its item is gone, and takes no for an answer.
    pDoc->m_bServe = FALSE;
    EXPECT_EQ(NULL, pDoc->GetEmbeddedItem());
    EXPECT_EQ(2, pDoc->m_nAsked);
    delete pDoc;
}

// Returns a 4 by 4 bitmap as movable global memory; the caller takes over the handle and here
// passes it to a data source.
HGLOBAL SmallDib()
{
    const int kSide = 4;
    // 40 bytes of header and 16 pixels of 4 bytes, 104 in all. Rows of 32-bit pixels need no
    // padding.
    const DWORD dwBytes = sizeof(BITMAPINFOHEADER) + kSide * kSide * 4;
    // Zeroed memory leaves biCompression at BI_RGB, so that field need not be set.
    HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dwBytes);
    BITMAPINFOHEADER* pHeader = static_cast<BITMAPINFOHEADER*>(::GlobalLock(hData));
    pHeader->biSize = sizeof(BITMAPINFOHEADER);
    pHeader->biWidth = kSide;
    pHeader->biHeight = kSide;
    pHeader->biPlanes = 1;
    pHeader->biBitCount = 32;
    // Uncompressed 32-bit data has no colour table, so the pixels start right after the header.
    DWORD* pPixels = reinterpret_cast<DWORD*>(pHeader + 1);
    for (int i = 0; i < kSide * kSide; ++i)
        pPixels[i] = 0x00FF8000u + i;
    ::GlobalUnlock(hData);
    return hData;
}

TEST(OleDocument, ClientItemTakesAStaticPictureFromTheSystemAndRefusesUnusableData)
{
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
    COleDocument* pDoc = new COleDocument;
    pDoc->m_bAutoDelete = FALSE;
    {
        COleDataSource* pSource = new COleDataSource;
        pSource->CacheGlobalData((CLIPFORMAT)::RegisterClipboardFormat(_T("Private Picture")),
                                 ::GlobalAlloc(GMEM_MOVEABLE, 16));
        COleDataObject data;
        data.Attach(pSource->GetDataObject());
        COleClientItem* pItem = new COleClientItem(pDoc);
        EXPECT_FALSE(pItem->CreateStaticFromData(&data, OLERENDER_FORMAT,
                                                 (CLIPFORMAT)::RegisterClipboardFormat(_T("Private Picture"))));
        EXPECT_EQ((UINT)COleClientItem::emptyState, pItem->GetItemState());
        EXPECT_TRUE(pItem->m_lpObject == NULL);
        // A verb needs an object, and the failed creation left none.
        EXPECT_FALSE(pItem->DoVerb(OLEIVERB_SHOW, NULL));
        delete pItem;
        data.Release();
    }
    {
        COleDataSource* pSource = new COleDataSource;
        pSource->CacheGlobalData(CF_DIB, SmallDib());
        COleDataObject data;
        data.Attach(pSource->GetDataObject());
        COleClientItem* pItem = new COleClientItem(pDoc);
        ASSERT_TRUE(pItem->CreateStaticFromData(&data, OLERENDER_FORMAT, CF_DIB));
        EXPECT_EQ((UINT)COleClientItem::loadedState, pItem->GetItemState());
        EXPECT_FALSE(pItem->CreateStaticFromData(&data)) << "an item holds one object";
        // A static picture has no running server to shut down, so closing leaves it loaded.
        pItem->Close();
        EXPECT_EQ((UINT)COleClientItem::loadedState, pItem->GetItemState());
        // Lets go of the OLE object but leaves the item in the document, which accounts for the
        // count of 1 below; the item of the first block was deleted.
        pItem->Release();
        EXPECT_EQ((UINT)COleClientItem::emptyState, pItem->GetItemState());
        EXPECT_TRUE(pItem->m_lpObject == NULL);
        data.Release();
    }
    EXPECT_EQ(1, pDoc->GetItemCount());
    delete pDoc;
    ::OleUninitialize();
}

} // namespace
