// The layout entries that a drag between the views carries.
#pragma once

#include <afxole.h>

#include "ItemBlock.h"
#include "PlenarDoc.h"

// Reads the entries of a dropped data object; FALSE when it holds none or they are damaged.
inline BOOL LoadDroppedItemBlock(COleDataObject* pDataObject, CItemBlock& block)
{
    HGLOBAL hBlock = pDataObject->GetGlobalData((CLIPFORMAT)CPlenarDoc::GetItemClipboardFormat());
    if (hBlock == NULL)
        return FALSE;
    const ItemBlockFault fault = block.Load(hBlock);
    ::GlobalFree(hBlock);
    return fault == kBlockOk;
}
