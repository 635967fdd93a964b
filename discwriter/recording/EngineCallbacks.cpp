/*
 * Turns the recording engine's records into window messages, message boxes and report lines. The
 * report entry forwards its record untouched; the others choose a reaction by the record's code or
 * kind and answer the engine with an int. Progress records go to the window held by the living
 * CBuilderScope, the speed and erase queries and the report lines to the main window, while error
 * reports are expanded into database texts and hex dumps. RegisterEngineCallbacks has to finish
 * before the engine raises an event, because the main window handle is NULL until then.
 */
#include "EngineCallbacks.h"

#include <afxwin.h>

#include <stdio.h>
#include <string.h>

#include "BuilderScope.h"
#include "OvRecording.h"
#include "PlenarMessages.h"

namespace {

HWND g_hMainWnd = NULL;
// Kept only for GetProgressParent; no callback in here reads it.
CWnd* g_pProgressParent = NULL;
EngineMessageBoxFn g_pfnMessageBox = NULL;

// Shared by the stack copies and the global blocks, so a text cut to fit the one also fits the
// other with its terminator.
const size_t kTextBlockSize = 256;
// Reaches just past byte 13, the last sense byte ReportScsiError evaluates.
const int kSenseBytes = 14;
// Longest command descriptor block printed; longer lengths in a record are cut to it.
const int kMaxCommandBytes = 16;

// A zero-filled 256-byte global block holding at most 255 characters of the text.
HGLOBAL CopyTextBlock(const char* pszText)
{
    // GPTR gives fixed memory, so the handle is itself the address and needs no GlobalLock. It is
    // also zeroed, which supplies the terminator, since the copy stops after 255 characters at
    // most. The caller owns the block until a window takes it over.
    HGLOBAL hBlock = GlobalAlloc(GPTR, kTextBlockSize);
    if (hBlock == NULL)
        return NULL;
    memcpy(hBlock, pszText, strnlen(pszText, kTextBlockSize - 1));
    return hBlock;
}

int ShowBox(const char* pszText, UINT nType)
{
    // A replacement box gets the flags exactly as passed; MB_SETFOREGROUND is added for the system
    // box alone, which has no owner window to bring it to the front.
    if (g_pfnMessageBox != NULL)
        return g_pfnMessageBox(pszText, nType);
    LPCTSTR pszCaption = AfxGetAppName();
    return MessageBoxA(NULL, pszText, pszCaption, nType | MB_SETFOREGROUND);
}

void PrintMessageText(uint32_t database, uint32_t table, int nMessage)
{
    // The engine allocates the text, so it goes back through StringDbFree. An entry that is not
    // found still produces the line break.
    char* pszText = StringDbGet(database, table, nMessage);
    if (pszText != NULL) {
        ReportPrint(pszText);
        StringDbFree(pszText);
    }
    ReportPrint("\n");
}

// "<title> [" + the hex bytes + "]\n" in a 128-character line.
void PrintHexLine(const char* pszTitle, const uint8_t* pBytes, int nCount)
{
    // The snprintf limit covers the title only; the hex bytes and the bracket are appended
    // unchecked. Callers must keep both short: the longest title here has 31 characters and nCount
    // is 1 or 2.
    char szLine[128];
    snprintf(szLine, sizeof(szLine), "%s [", pszTitle);
    for (int i = 0; i < nCount; ++i)
        LibByte2HexString(pBytes[i], szLine);
    strcat(szLine, "]\n");
    ReportPrint(szLine);
}

void PrintCommandAndSerial(const _tagOvErrorReport& report)
{
    // The comparison is made unsigned, before the cast, so a huge length is cut to 16 instead of
    // turning negative; a length of 6 stays 6.
    const int nLength = report.dwCdbLength > static_cast<uint32_t>(kMaxCommandBytes)
                            ? kMaxCommandBytes
                            : static_cast<int>(report.dwCdbLength);
    if (report.pCdb != NULL && nLength > 0)
        ReportPrintHex(report.pCdb, nLength);
    ReportPrint("\n");
    char szLine[32];
    snprintf(szLine, sizeof(szLine), "#%04d\n", static_cast<int>(report.dwSector));
    ReportPrint(szLine);
}

void PrintSenseBytes(const _tagOvErrorReport& report)
{
    if (report.pSense != NULL)
        ReportPrintHex(report.pSense, kSenseBytes);
}

void ReportEngineError(const _tagOvErrorReport& report)
{
    // Indexed by code minus 1, so code 3 shows message 109. The range check below keeps the index
    // inside the table; a new code needs both an entry here and a wider check.
    static const int kMessages[] = {107, 108, 109, 110, 114, 118};
    if (report.dwCode < 1 || report.dwCode > 6)
        return;
    Query(OV_QUERY_OK_CANCEL, OV_DB_RECORDER, OV_TABLE_ERRORS, kMessages[report.dwCode - 1]);
    // Only code 6 carries sense bytes, command and sector worth printing; the other codes end with
    // their message.
    if (report.dwCode != 6)
        return;
    ReportPrint("Detail information :\n");
    PrintSenseBytes(report);
    PrintCommandAndSerial(report);
}

// The high byte of the code selects the class and both bytes are printed as the status: 0x0304
// belongs to class 0x0300 and prints the bytes 03 and 04.
void ReportScsiError(const _tagOvErrorReport& report)
{
    const uint32_t nClass = report.dwCode & 0xFF00;
    const uint8_t status[2] = {uint8_t(report.dwCode >> 8), uint8_t(report.dwCode)};
    switch (nClass) {
    // No message for this class, but the command and sector lines after the switch are still
    // printed.
    case 0x0000:
        break;
    case 0x0100:
    case 0x0400:
    case 0x0500:
    case 0x0600:
    case 0x0A00:
        // The class value doubles as the text number, so class 0x0400 asks with text 1024. The
        // answer is not used.
        Query(OV_QUERY_OK_CANCEL, OV_DB_DEVICE, OV_TABLE_IO_STATUS, static_cast<int>(nClass));
        break;
    case 0x0200: {
        uint8_t nKey = 0, nAsc = 0, nAscq = 0;
        // Without sense data all three values stay 0 and the texts for zero are printed. With it,
        // byte 2 holds the key in its low four bits, and the mask drops the flag bits above them.
        if (report.pSense != NULL) {
            nKey = report.pSense[2] & 0x0F;
            nAsc = report.pSense[12];
            nAscq = report.pSense[13];
        }
        PrintMessageText(OV_DB_DEVICE, OV_TABLE_IO_STATUS, 10);
        PrintMessageText(OV_DB_DEVICE, OV_TABLE_IO_STATUS, 15);
        PrintMessageText(OV_DB_DEVICE, OV_TABLE_IO_STATUS, 0x200);
        PrintMessageText(OV_DB_RECORDER, OV_TABLE_SENSE_KEY, nKey);
        // Code and qualifier form one text number: 0x3A with 0x01 gives 58 * 256 + 1 = 14849.
        PrintMessageText(OV_DB_SENSE, OV_TABLE_SENSE_CODE, nAsc * 256 + nAscq);
        PrintHexLine("Sense Key", &nKey, 1);
        PrintHexLine("Additional Sense Code", &nAsc, 1);
        PrintHexLine("Additional Sense Code Qualifier", &nAscq, 1);
        PrintSenseBytes(report);
        break;
    }
    case 0x0300:
    case 0x0700:
    case 0x0800:
    case 0x0900:
    case 0x0B00:
    case 0x0C00:
    case 0x0D00:
    case 0x0E00:
    case 0x7F00:
        // These classes go to the report only and raise no question; the raw status follows
        // because the text names just the class.
        PrintMessageText(OV_DB_DEVICE, OV_TABLE_IO_STATUS, static_cast<int>(nClass));
        PrintHexLine("SCSI I/O STATUS", status, 2);
        break;
    default:
        PrintHexLine("SCSI I/O STATUS", status, 2);
        break;
    }
    PrintCommandAndSerial(report);
}

} // namespace

void RegisterEngineCallbacks(HWND hMainWnd)
{
    OveProgressRegisterCallBack(EngineProgressCallback);
    OveRegisterQueryCallBack(EngineQueryCallback);
    OveRegisterErrorReportCallBack(EngineErrorReportCallback);
    ReportRegisterCallBack(EngineReportCallback);
    OvRegisterSpecialQueryCallBack(EngineSpecialQueryCallback);
    OvRegisterSpecialQueryCallBackEx(EngineSpecialQueryCallbackEx);
    g_hMainWnd = hMainWnd;
    g_pProgressParent = NULL;
}

BOOL SetProgressWindow(HWND hProgressWnd)
{
    return CBuilderScope::SetCurrentProgressWindow(hProgressWnd);
}

void SetProgressParent(CWnd* pParent)
{
    g_pProgressParent = pParent;
}

CWnd* GetProgressParent()
{
    return g_pProgressParent;
}

void SetEngineMessageBox(EngineMessageBoxFn pfnBox)
{
    g_pfnMessageBox = pfnBox;
}

// Returns 1 for a handled code and 0 for a null record or an unknown code. For
// OV_PROGRESS_CONTINUE the result is the answer itself, and 0 tells the engine to stop.
int __cdecl EngineProgressCallback(void* pRecord)
{
    if (pRecord == NULL)
        return 0;
    const _tagOvProgressEvent& event = *static_cast<const _tagOvProgressEvent*>(pRecord);
    // The window of the write (or engine run) that lives now, reached through its scope.
    const HWND hProgress = CBuilderScope::CurrentProgressWindow();
    switch (event.dwCode) {
    case OV_PROGRESS_SHOW:
        // Sent, not posted: the main window must have created the dialog and stored its handle
        // before the engine's next record looks it up. The handle fetched above predates the
        // dialog and is not used here.
        SendMessage(g_hMainWnd, WM_PROGRESS_OPEN, 0, 0);
        return 1;
    case OV_PROGRESS_HIDE:
        SendMessage(g_hMainWnd, WM_PROGRESS_CLOSE, 0, 0);
        return 1;
    case OV_PROGRESS_WHO:
    case OV_PROGRESS_WHAT:
    case OV_PROGRESS_WHERE: {
        char szText[kTextBlockSize] = {};
        // Copying one byte less than the zeroed buffer holds guarantees a terminator even when the
        // engine's text fills its field.
        memcpy(szText, event.szText, kTextBlockSize - 1);
        HGLOBAL hBlock = CopyTextBlock(szText);
        if (hBlock == NULL)
            return 1;
        // A window that is gone cannot free the block.
        if (!IsWindow(hProgress)) {
            GlobalFree(hBlock);
            return 1;
        }
        // The subtraction needs the three codes to be consecutive and then yields 1, 2 and 3 as
        // the line to set. The receiving window frees the block.
        SendMessage(hProgress, WM_PROGRESS_SETTEXT, event.dwCode - OV_PROGRESS_WHO + 1, reinterpret_cast<LPARAM>(hBlock));
        return 1;
    }
    case OV_PROGRESS_UPPER_SHOW:
    case OV_PROGRESS_UPPER_HIDE:
        PostMessage(hProgress, WM_PROGRESS_SHOWBAR, event.dwCode == OV_PROGRESS_UPPER_SHOW ? 1 : 0, 0);
        return 1;
    case OV_PROGRESS_UPPER_POS:
        PostMessage(hProgress, WM_PROGRESS_SETPOS, event.dwValue, 0);
        return 1;
    case OV_PROGRESS_LOWER_SHOW:
    case OV_PROGRESS_LOWER_HIDE:
        PostMessage(hProgress, WM_PROGRESS_SHOWGAUGE, event.dwCode == OV_PROGRESS_LOWER_SHOW ? 1 : 0, 0);
        return 1;
    case OV_PROGRESS_LOWER_POS:
        PostMessage(hProgress, WM_PROGRESS_SETGAUGE, event.dwValue, 0);
        return 1;
    case OV_PROGRESS_TIME_SHOW:
    case OV_PROGRESS_TIME_HIDE:
        PostMessage(hProgress, WM_PROGRESS_SHOWTIME, event.dwCode == OV_PROGRESS_TIME_SHOW ? 1 : 0, 0);
        return 1;
    case OV_PROGRESS_TIME_VALUE:
        PostMessage(hProgress, WM_PROGRESS_SETTIME, event.dwValue, 0);
        return 1;
    case OV_PROGRESS_CANCEL_ON:
    case OV_PROGRESS_CANCEL_OFF:
        PostMessage(hProgress, WM_PROGRESS_ENABLECANCEL, event.dwCode == OV_PROGRESS_CANCEL_ON ? 1 : 0, 0);
        return 1;
    case OV_PROGRESS_CONTINUE:
        // Without a progress display nobody can have pressed its Cancel; one that is gone stops.
        if (hProgress == NULL)
            return 1;
        // This has to be sent because the engine waits for the answer. SendMessage returns 0 for a
        // destroyed window, the same value as a refusal to continue.
        return SendMessage(hProgress, WM_PROGRESS_QUERYCONTINUE, 0, 0) != 0 ? 1 : 0;
    case OV_PROGRESS_TIME_RESET:
        PostMessage(hProgress, WM_PROGRESS_RESETTIME, 0, 0);
        return 1;
    case OV_PROGRESS_CANCEL_TEXT: {
        char szText[kTextBlockSize] = {};
        memcpy(szText, event.szText, kTextBlockSize - 1);
        HGLOBAL hBlock = CopyTextBlock(szText);
        if (hBlock == NULL)
            return 1;
        // Posting returns before the text is read, so it travels in a global block and not in the
        // stack buffer. A refused post leaves the block here to be freed.
        if (!PostMessage(hProgress, WM_PROGRESS_SETCANCELTEXT, 0, reinterpret_cast<LPARAM>(hBlock)))
            GlobalFree(hBlock);
        return 1;
    }
    case OV_PROGRESS_STATUS_HIDE:
    case OV_PROGRESS_TEST_WRITE:
    case OV_PROGRESS_WRITE:
    case OV_PROGRESS_VERIFY:
        // Needs the four codes to be consecutive; the phase is then 0 for hidden, 1 for test
        // write, 2 for write and 3 for verify.
        PostMessage(hProgress, WM_PROGRESS_SETPHASE, event.dwCode - OV_PROGRESS_STATUS_HIDE, 0);
        return 1;
    default:
        return 0;
    }
}

// A null record, an unknown kind and a plain information all count as agreement. Only a question
// whose box ends with anything but OK or Yes returns 0.
int __cdecl EngineQueryCallback(void* pRecord)
{
    if (pRecord == NULL)
        return 1;
    const _tagOvQuery& query = *static_cast<const _tagOvQuery*>(pRecord);
    const char* pszText = query.pszText != NULL ? query.pszText : "";
    switch (query.dwKind) {
    case OV_QUERY_INFORMATION:
        ShowBox(pszText, MB_OK | MB_ICONEXCLAMATION);
        return 1;
    case OV_QUERY_OK_CANCEL:
        return ShowBox(pszText, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK ? 1 : 0;
    case OV_QUERY_YES_NO:
        return ShowBox(pszText, MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
    default:
        return 1;
    }
}

// The result is 0 on every path, so the engine learns nothing from it; kinds other than engine and
// device errors are ignored.
int __cdecl EngineErrorReportCallback(void* pRecord)
{
    if (pRecord == NULL)
        return 0;
    const _tagOvErrorReport& report = *static_cast<const _tagOvErrorReport*>(pRecord);
    if (report.dwKind == OV_ERROR_ENGINE)
        ReportEngineError(report);
    else if (report.dwKind == OV_ERROR_DEVICE)
        ReportScsiError(report);
    return 0;
}

int __cdecl EngineReportCallback(void* pRecord)
{
    // Sending keeps the engine's record valid until the handler returns. A null record is passed
    // on as well, so the handler of WM_ENGINE_REPORT has to expect one.
    return static_cast<int>(SendMessage(g_hMainWnd, WM_ENGINE_REPORT, 0, reinterpret_cast<LPARAM>(pRecord)));
}

int __cdecl EngineSpecialQueryCallback(void* pRecord)
{
    if (pRecord == NULL)
        return 0;
    UINT nMessage;
    switch (static_cast<const EngineQueryRecord*>(pRecord)->dwKind) {
    case OV_SPECIAL_QUERY_SPEED:
        nMessage = WM_ENGINE_QUERY_SPEED;
        break;
    case OV_SPECIAL_QUERY_SUPPORTED_SPEED:
        nMessage = WM_ENGINE_QUERY_SUPPORTED_SPEED;
        break;
    case OV_SPECIAL_QUERY_ERASE:
        nMessage = WM_ENGINE_QUERY_ERASE;
        break;
    default:
        return 0;
    }
    // The handler gets the engine's own record in wParam and can write its answer into it, because
    // the engine's thread waits in SendMessage meanwhile.
    return static_cast<int>(SendMessage(g_hMainWnd, nMessage, reinterpret_cast<WPARAM>(pRecord), 0));
}

// The two kinds answer differently: for the next disc the return value is the answer, while for
// the replacement the return value 1 only says the query was handled and the answer stands in
// dwAnswer.
int __cdecl EngineSpecialQueryCallbackEx(void* pRecord)
{
    if (pRecord == NULL)
        return 0;
    EngineQueryRecord& record = *static_cast<EngineQueryRecord*>(pRecord);
    switch (record.dwKind) {
    case OV_SPECIAL_QUERY_COPY_NEXT_DISC:
        return Query(OV_QUERY_NONE, OV_DB_COPY, OV_TABLE_PANEL, 10) != 0 ? 1 : 0;
    case OV_SPECIAL_QUERY_COPY_REPLACE:
        record.dwAnswer = Query(OV_QUERY_YES_NO, OV_DB_COPY, OV_TABLE_ERRORS, 115) == 1 ? 1 : 0;
        return 1;
    default:
        return 0;
    }
}
