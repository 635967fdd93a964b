/*
 * Keeps one process-wide host pointer without owning or locking it, so an installed host must stay
 * alive until Install replaces it.
 */
#include "DocumentHost.h"

#include "UIString.h"

namespace
{
CDocumentHost g_silentHost;
CDocumentHost* g_host = NULL;
}

int CDocumentHost::ShowMessage(const char* key, const char* placeholder, const char* value, UINT type)
{
    return MessageBoxByKeyReplace(key, placeholder, value, type, 0);
}

CDocumentHost& CDocumentHost::Get()
{
    return g_host != NULL ? *g_host : g_silentHost;
}

void CDocumentHost::Install(CDocumentHost* host)
{
    g_host = host;
}
