#pragma once

#include <afx.h>

class DiscReadMedium;
class DiscCallbackClass;
class DiscDirectoryClass;

// A reader of one session's file system into the "Root" node of a disc image tree.
class ParseDatadiscClass
{
public:
    ParseDatadiscClass(DiscReadMedium* medium, DiscCallbackClass* callback);
    virtual ~ParseDatadiscClass();

    // depthLimit: the most path components, "Root" counted, of a folder that is read; negative
    // reads everything.
    virtual BOOL Parse(int session, DiscDirectoryClass* top, int depthLimit) = 0;

    void SetIdentifier(const CString& text);
    const CString* GetIdentifier() const { return m_pIdentifier; }

protected:
    // A name left out of the tree, for the job's log.
    void NoteLeftOut(const CString& folder, const CString& name);
    // Waits while the job is held; TRUE when the user asked to stop.
    BOOL WaitAndCheckStop();

    DiscReadMedium* m_medium;
    DiscCallbackClass* m_callback;
    CString* m_pIdentifier;

private:
    ParseDatadiscClass(const ParseDatadiscClass&);
    ParseDatadiscClass& operator=(const ParseDatadiscClass&);
};
