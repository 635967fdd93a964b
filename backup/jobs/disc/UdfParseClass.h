#pragma once

#include <afx.h>
#include <afxtempl.h>

#include "OvEngine.h"
#include "ParseDatadiscClass.h"

// Reads a UDF 1.02 session through the engine's parser, which hands every descriptor to
// UdfParseCallback; collects the volume identifier, the UDF revision and whether the
// session carries the program's own implementation identifier.
class UdfParseClass : public ParseDatadiscClass
{
public:
    UdfParseClass(DiscReadMedium* medium, DiscCallbackClass* callback);
    virtual ~UdfParseClass();

    virtual BOOL Parse(int session, DiscDirectoryClass* top, int depthLimit);

    // One descriptor; nonzero to go on.
    int OnDescriptor(const unsigned char* descriptor, const unsigned char* directoryEntry);

    WORD GetUdfRevision() const { return m_udfRevision; }
    BOOL IsOwnImplementation() const { return m_bOwnImplementation; }

    WORD m_udfRevision;
    BOOL m_bOwnImplementation;
    DWORD m_partitionStart;
    DWORD m_partitionLength;
    DiscDirectoryClass* m_pRoot;
    CMap<unsigned long, unsigned long, DiscDirectoryClass*, DiscDirectoryClass*&> m_fileEntries;
};

int OVAPI UdfParseCallback(const void* descriptor, const void* directoryEntry, void* context);
