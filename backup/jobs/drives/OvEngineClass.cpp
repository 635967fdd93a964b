/*
 * Keeps the process's link to the recording engine: one holder with the library handles, and a
 * table of function addresses filled on first use. OV_ENGINE looks in the table and asks
 * GetEngineProc only for an empty slot, which resolves the name on the current holder. The table
 * outlives a holder, so it is emptied when a holder is installed or destroyed.
 */
#include "OvEngineClass.h"

#include <string.h>

#include "SingletonClass.h"

OvEngineEntryPoints g_ovEngineEntryPoints;

namespace
{

void DeleteOvEngine(OvEngineClass* holder)
{
    delete holder;
}

}

OvEngineClass::OvEngineClass(HMODULE hDevice, HMODULE hEngine)
    : m_hDevice(hDevice), m_hEngine(hEngine)
{
}

OvEngineClass::~OvEngineClass()
{
    // The libraries stay loaded; addresses bound from them stay valid, but a new holder may
    // bring other libraries.
    ResetEntryPoints();
}

FARPROC OvEngineClass::GetEngineProc(const char* name)
{
    OvEngineClass* holder = SingletonClass::GetInstance()->m_pOvEngine;
    if (holder == NULL || holder->m_hEngine == NULL)
        return NULL;
    return GetProcAddress(holder->m_hEngine, name);
}

BOOL OvEngineClass::CanBindAll(CString* missingName)
{
    // The names come from the same macro list as the fields of OvEngineEntryPoints, so a function
    // added to that list is checked here too.
    static const char* const kNames[] = {
#define OV_ENTRY_NAME(name) #name,
        OV_ENGINE_FUNCTIONS(OV_ENTRY_NAME)
#undef OV_ENTRY_NAME
    };
    for (size_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i) {
        if (GetEngineProc(kNames[i]) == NULL) {
            if (missingName != NULL)
                *missingName = kNames[i];
            return FALSE;
        }
    }
    return TRUE;
}

void OvEngineClass::ResetEntryPoints()
{
    // Zeroed slots compare equal to NULL, which makes BindEngineEntry look the name up again.
    memset(&g_ovEngineEntryPoints, 0, sizeof(g_ovEngineEntryPoints));
}

void OvEngineClass::Install(OvEngineClass* holder)
{
    SingletonClass* context = SingletonClass::GetInstance();
    // Installing the current holder again must not delete it, hence the comparison. An older
    // holder goes through the delete function stored along with it.
    if (context->m_pOvEngine != NULL && context->m_pOvEngine != holder) {
        if (context->m_pfnDeleteEngine != NULL)
            context->m_pfnDeleteEngine(context->m_pOvEngine);
    }
    context->m_pOvEngine = holder;
    context->m_pfnDeleteEngine = &DeleteOvEngine;
    ResetEntryPoints();
}

int OvEngineClass::LoadEject(int hRecorder, int close)
{
    return OV_ENGINE(CdrLoadEject)(hRecorder, close);
}

int OvEngineClass::PreventAllow(int hRecorder, int lock, int value)
{
    return OV_ENGINE(CdrPreventAllow)(hRecorder, lock, value);
}

int OvEngineClass::SelectRecorder(_tagOVERECORDERINFO* record)
{
    return OV_ENGINE(OveSelectRecorder)(record);
}

int OvEngineClass::SetSpeedDirect(int hRecorder, int mediumKind, int readSpeed, int writeSpeed)
{
    return OV_ENGINE(OvRecSetSpeedDirect)(hRecorder, mediumKind, readSpeed, writeSpeed);
}
