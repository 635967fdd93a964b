/*
 * Creates the process-wide context on first request and fills it with the code page, the system
 * version and Explorer's hidden-file settings. The two readers leave decisions to static functions
 * that take plain values, so these can be called without an instance. DestroyInstance ends the
 * context and, through a stored function, the engine holder.
 */
#include "SingletonClass.h"

namespace
{
SingletonClass* g_pInstance = NULL;
const char kExplorerAdvancedKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
const DWORD kPlainVersionSize = sizeof(OSVERSIONINFOA);
}

// No lock guards the test, so the first call must be over before other threads ask. After
// DestroyInstance a further call builds a new instance.
SingletonClass* SingletonClass::GetInstance()
{
    if (g_pInstance == NULL)
        g_pInstance = new SingletonClass;
    return g_pInstance;
}

void SingletonClass::DestroyInstance()
{
    delete g_pInstance;
    g_pInstance = NULL;
}

SingletonClass::SingletonClass()
    : m_stringMap(10), m_ansiCodePage(::GetACP()), m_pOvEngine(NULL), m_pfnDeleteEngine(NULL),
      m_bShowSuperHidden(TRUE), m_bShowHidden(TRUE)
{
    ReadVersionRecord(m_osVersion);
    ReadExplorerHiddenFileSettings();
}

SingletonClass::~SingletonClass()
{
    // OvEngineClass is only declared here, and deleting an incomplete type would not run its
    // destructor; the stored function does it instead.
    if (m_pOvEngine != NULL && m_pfnDeleteEngine != NULL)
        m_pfnDeleteEngine(m_pOvEngine);
    m_pOvEngine = NULL;
}

// The first try uses the plain record size, just to learn the major version. From 5 on the
// extended size is tried, and if that is refused the plain record is read once more. The record is
// cleared before each try, so fields that a try doesn't fill are 0.
void SingletonClass::ReadVersionRecord(OSVERSIONINFOEXA& version, GetVersionExProc getVersion)
{
    if (getVersion == NULL)
        getVersion = ::GetVersionExA;
    OSVERSIONINFOA* record = reinterpret_cast<OSVERSIONINFOA*>(&version);
    memset(&version, 0, sizeof(version));
    version.dwOSVersionInfoSize = kPlainVersionSize;
    if (!getVersion(record))
        return;
    if (version.dwMajorVersion < 5)
        return;
    memset(&version, 0, sizeof(version));
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    if (getVersion(record))
        return;
    memset(&version, 0, sizeof(version));
    version.dwOSVersionInfoSize = kPlainVersionSize;
    getVersion(record);
}

BOOL SingletonClass::IsGlobalNamespaceVersion(const OSVERSIONINFOEXA& version)
{
    return version.dwPlatformId >= VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5 &&
           version.dwMinorVersion >= 1;
}

BOOL SingletonClass::IsGlobalNamespaceOS() const
{
    return IsGlobalNamespaceVersion(m_osVersion);
}

// With ShowSuperHidden present, it alone decides on system files, and Hidden must be exactly 1 to
// show hidden ones: 0 and 1 give showSystem FALSE, showHidden TRUE. Without it, Hidden 0 turns
// both off, 2 turns only showHidden off, and other values leave both on.
void SingletonClass::DecideHiddenFileFlags(BOOL haveSuperHidden, DWORD superHidden, BOOL haveHidden, DWORD hidden,
                                           BOOL& showSystem, BOOL& showHidden)
{
    showSystem = TRUE;
    showHidden = TRUE;
    if (haveSuperHidden) {
        showSystem = superHidden != 0;
        showHidden = haveHidden ? hidden == 1 : TRUE;
    } else if (haveHidden) {
        switch (hidden) {
        case 0:
            showSystem = FALSE;
            showHidden = FALSE;
            break;
        case 2:
            showSystem = TRUE;
            showHidden = FALSE;
            break;
        default:
            break;
        }
    }
}

void SingletonClass::ReadExplorerHiddenFileSettings()
{
    // Both flags start as TRUE and stay so when the key can't be opened.
    m_bShowSuperHidden = TRUE;
    m_bShowHidden = TRUE;
    HKEY key = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kExplorerAdvancedKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    DWORD superHidden = 0, hidden = 0;
    DWORD type = 0, size = sizeof(DWORD);
    BOOL haveSuperHidden = ::RegQueryValueExA(key, "ShowSuperHidden", NULL, &type,
                                              reinterpret_cast<BYTE*>(&superHidden), &size) == ERROR_SUCCESS &&
                           size == sizeof(DWORD);
    // The first query overwrote size with the length it found, so it must be set again before the
    // second.
    size = sizeof(DWORD);
    BOOL haveHidden = ::RegQueryValueExA(key, "Hidden", NULL, &type, reinterpret_cast<BYTE*>(&hidden), &size) ==
                          ERROR_SUCCESS &&
                      size == sizeof(DWORD);
    ::RegCloseKey(key);
    DecideHiddenFileFlags(haveSuperHidden, superHidden, haveHidden, hidden, m_bShowSuperHidden, m_bShowHidden);
}
