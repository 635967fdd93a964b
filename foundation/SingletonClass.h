#pragma once

#include <afx.h>
#include "ExtHeapString.h"
#include "ReplaceStringClass.h"

class OvEngineClass;

// The process-wide context of the backup application and the daemon: string map,
// language folders, placeholder table, code page, system version, Explorer's
// hidden-file settings and (backup application only) the engine holder.
// Created on first use on the UI thread; worker threads only read it.
class SingletonClass
{
public:
    static SingletonClass* GetInstance();
    // Deletes the instance and clears the process-wide pointer (application destructor).
    static void DestroyInstance();

    SingletonClass();
    virtual ~SingletonClass();

    void ReadExplorerHiddenFileSettings();

    // Named kernel objects take the "Global\" prefix only on NT 5.1 and later minor
    // versions of a major release (5.1, 5.2, 6.1, 6.2, 6.3); 5.0, 6.0 and 10.0 do not.
    BOOL IsGlobalNamespaceOS() const;
    static BOOL IsGlobalNamespaceVersion(const OSVERSIONINFOEXA& version);

    // Reads the version record the way the context does (three tries); the reader is
    // replaceable for tests.
    typedef BOOL(WINAPI* GetVersionExProc)(OSVERSIONINFOA*);
    static void ReadVersionRecord(OSVERSIONINFOEXA& version, GetVersionExProc getVersion = NULL);

    // Explorer's "ShowSuperHidden" and "Hidden" values to the two show flags.
    static void DecideHiddenFileFlags(BOOL haveSuperHidden, DWORD superHidden, BOOL haveHidden,
                                      DWORD hidden, BOOL& showSystem, BOOL& showHidden);

    CExtHeapString m_baseResourceFolder;
    CStringArray m_languageFolderPaths;
    CStringArray m_languageFolderNames;
    CMapStringToString m_stringMap;
    UINT m_ansiCodePage;
    CReplaceStringClass m_replaceString;
    OSVERSIONINFOEXA m_osVersion;
    // Owned. Whoever stores a holder here also sets m_pfnDeleteEngine, which the
    // destructor calls to delete it (the holder's class lives above this library).
    OvEngineClass* m_pOvEngine;
    void (*m_pfnDeleteEngine)(OvEngineClass*);
    BOOL m_bShowSuperHidden;
    BOOL m_bShowHidden;

private:
    SingletonClass(const SingletonClass&);
    SingletonClass& operator=(const SingletonClass&);
};
