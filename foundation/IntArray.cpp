/*
 * Supplies the run-time class data behind IsKindOf checks on CIntArray objects.
 */
#include "IntArray.h"

IMPLEMENT_DYNAMIC(CIntArray, CUIntArray)
