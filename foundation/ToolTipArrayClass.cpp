/*
 * Deletes the pair objects the array points to, then empties the array.
 */
#include "ToolTipArrayClass.h"
#include "ToolTipPairClass.h"

CToolTipArrayClass::~CToolTipArrayClass()
{
    DeleteAll();
}

void CToolTipArrayClass::DeleteAll()
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        delete GetPair(i);
    RemoveAll();
}
