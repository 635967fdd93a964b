#pragma once

#include "CPtrArrayAutoRelease.h"
#include "ParseDatadiscClass.h"

// Reads an ISO 9660 session (the Joliet tree when the disc has one) through its path table
// and directory records.
class IsoParseClass : public ParseDatadiscClass
{
public:
    struct IsoPathTableInfo
    {
        int index;
        int parentIndex;
        DWORD extent;
        CString path;
        BOOL refused;   // its name, or a parent's, may not stand for an item: left out of the tree
    };

    IsoParseClass(DiscReadMedium* medium, DiscCallbackClass* callback);
    virtual ~IsoParseClass();

    virtual BOOL Parse(int session, DiscDirectoryClass* top, int depthLimit);

    // Words 4 to 8 of the engine's descriptor record: path table size, type L, optional
    // type L, type M and optional type M table sectors.
    BOOL ReadVolumeDescriptor(int session, DWORD descriptor[8]);
    BOOL ParseTree(DWORD tableSector, DWORD tableSize, BOOL bigEndian, DiscDirectoryClass* top, int depthLimit);
    BOOL ReadPathTable(DWORD tableSector, DWORD tableSize, BOOL bigEndian, const CString& rootName,
                       CPtrArrayAutoRelease<IsoPathTableInfo>& entries, int depthLimit);
    BOOL ReadDirectory(const IsoPathTableInfo& entry, BOOL bigEndian, DiscDirectoryClass* folder);

    BOOL IsJoliet() const { return m_bJoliet; }

private:
    void CheckStop();

    BOOL m_bJoliet;
};
