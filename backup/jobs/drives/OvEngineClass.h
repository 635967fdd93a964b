#pragma once

#include <afx.h>

#include "OvEngine.h"

// Holder of the recording engine's two libraries, kept by SingletonClass from the engine start
// to the end of the process. Engine functions are bound by name on the engine library.
class OvEngineClass
{
public:
    OvEngineClass(HMODULE hDevice, HMODULE hEngine);
    virtual ~OvEngineClass();

    // The address of an engine function, resolved on the engine library of the holder that
    // SingletonClass keeps; NULL without a holder or when the engine lacks the name.
    static FARPROC GetEngineProc(const char* name);
    // TRUE when every name the programs bind exists in the engine of the current holder.
    static BOOL CanBindAll(CString* missingName = NULL);
    // Empties every cached entry point (the holder's libraries changed).
    static void ResetEntryPoints();
    // Stores the holder in the process context, which deletes it at the end.
    static void Install(OvEngineClass* holder);

    static int LoadEject(int hRecorder, int close);
    static int PreventAllow(int hRecorder, int lock, int value);
    static int SelectRecorder(_tagOVERECORDERINFO* record);
    static int SetSpeedDirect(int hRecorder, int mediumKind, int readSpeed, int writeSpeed);

    HMODULE m_hDevice;
    HMODULE m_hEngine;

private:
    OvEngineClass(const OvEngineClass&);
    OvEngineClass& operator=(const OvEngineClass&);
};

// One process-wide cached entry point per engine function, empty at start. Filled without a
// lock: two threads binding one name store the same address.
struct OvEngineEntryPoints
{
#define OV_ENTRY_FIELD(name) decltype(&::name) name;
    OV_ENGINE_FUNCTIONS(OV_ENTRY_FIELD)
#undef OV_ENTRY_FIELD
};
extern OvEngineEntryPoints g_ovEngineEntryPoints;

// Stands in for a name the engine lacks: the call fails with 0 (or NULL).
template <typename F>
struct OvEngineMissingEntry;
template <typename R, typename... A>
struct OvEngineMissingEntry<R(OVAPI*)(A...)>
{
    static R OVAPI Call(A...) { return R(); }
};

template <typename F>
inline F BindEngineEntry(F& cache, const char* name)
{
    if (cache == NULL) {
        F proc = reinterpret_cast<F>(reinterpret_cast<void*>(OvEngineClass::GetEngineProc(name)));
        if (proc == NULL)
            return &OvEngineMissingEntry<F>::Call;
        cache = proc;
    }
    return cache;
}

// OV_ENGINE(CdrIsMount)(hRecorder): calls the engine function bound by name.
#define OV_ENGINE(name) (BindEngineEntry(g_ovEngineEntryPoints.name, #name))
