// Stands in for an outside program that the disc writer starts: writes its command line to the
// file named by FC_ARGS_FILE and ends.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char szFile[MAX_PATH] = {0};
    if (::GetEnvironmentVariableA("FC_ARGS_FILE", szFile, MAX_PATH) == 0)
        return 1;
    HANDLE hFile = ::CreateFileA(szFile, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 1;
    const char* pszLine = ::GetCommandLineA();
    DWORD cbWritten = 0;
    ::WriteFile(hFile, pszLine, (DWORD)lstrlenA(pszLine), &cbWritten, NULL);
    ::CloseHandle(hFile);
    return 0;
}
