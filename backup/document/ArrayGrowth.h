#pragma once

#include <afxtempl.h>

// The framework's arrays grow by at most 1,024 elements a step, so appending n elements one by
// one copies the array n / 1,024 times: time grows with n squared. Arrays that readers fill from
// stored records call this before each append; beyond 2,048 elements the array then grows by half
// its size, below that by the framework's own steps.
template <class TYPE, class ARG_TYPE>
void GrowByHalfBeforeAppend(CArray<TYPE, ARG_TYPE>& array)
{
    const int size = array.GetSize();
    array.SetSize(size, size / 2 > 1024 ? size / 2 : 0);
}
