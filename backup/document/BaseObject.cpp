/*
 * Registers the common record root, whose Serialize moves no bytes.
 */
#include "BaseObject.h"

IMPLEMENT_SERIAL(CBaseObject, CObject, 0)

void CBaseObject::Serialize(CArchive& /*ar*/)
{
}
