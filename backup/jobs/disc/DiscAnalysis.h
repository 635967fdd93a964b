#pragma once

#include <afx.h>

class DiscCallbackClass;
class DiscDirectoryClass;
class DiscReadMedium;

// Reads the file system of a data disc into a new image tree: the requested session (0: the
// last) and then each earlier one, UDF first and ISO 9660 second, until one is read. Stores the
// volume identifier, own-UDF flag and UDF revision in the disc. NULL when no session can be
// read; a blank disc gives an empty tree. Throws StatusError::Error 1004 for a session beyond the
// disc's last and 1 when the callback saw a stop. The caller deletes the tree (DeleteDiscTree).
DiscDirectoryClass* AnalyseDataDisc(DiscReadMedium* disc, DiscCallbackClass* callback, int session, int depthLimit);

// Copies a file of the image tree from the disc into a new local file. FALSE when the entry has
// no data place, the target cannot be created or a read fails; a copy that fails is deleted.
BOOL CopyFileFromDisc(DiscReadMedium* disc, const DiscDirectoryClass* entry, const CString& destination);

// Sets the recorder to its highest read speed for the disc's kind.
void SetMaximumReadSpeed(DiscReadMedium* disc);
