// The engine's texts, report, questions and events. Everything is raised on the calling thread.
#include "EngineInternal.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Guarded by EngineLock; null while no receiver is registered, and Report then drops its text.
OvEngineCallBack g_reportCallBack = nullptr;

struct TextEntry {
    uint32_t database;
    uint32_t table;
    int message;
    const char* text;
};

const TextEntry kTexts[] = {
    {OV_DB_RECORDER, OV_TABLE_ERRORS, 132, "The recorder is not ready. Check that a disc is inserted and the tray is closed."},
    {OV_DB_RECORDER, OV_TABLE_ERRORS, 133, "The disc could not be written. It may be full, finished, or of a kind this recorder cannot write."},
    {OV_DB_RECORDER, OV_TABLE_ERRORS, 134, "The disc could not be read or written because of a medium error."},
    {OV_DB_RECORDER, OV_TABLE_ERRORS, 135, "The operation of the recorder was interrupted."},
    {OV_DB_RECORDER, OV_TABLE_ERRORS, 136, "The recorder does not respond."},
    {OV_DB_RECORDER, OV_TABLE_ERRORS, 137, "The recorder refused a command."},
    {OV_DB_RECORDER, OV_TABLE_ERRORS, 138, "The recorder reported an error."},
    {OV_DB_COPY, OV_TABLE_PANEL, 10, "The source disc has been read. Insert a blank disc to write the copy on, then click OK."},
    {OV_DB_COPY, OV_TABLE_ERRORS, 115, "A file of that name exists already. Do you want to replace it?"},
    {OV_DB_CDTEXT, OV_TABLE_ERRORS, 114, "A line of the CD-TEXT file is missing."},
    {OV_DB_CDTEXT, OV_TABLE_ERRORS, 115, "The tracks of the CD-TEXT file are out of order."},
    {OV_DB_DISC_MANAGER, OV_TABLE_WHO, 0, "Writing the disc"},
    {OV_DB_DISC_MANAGER, OV_TABLE_BLANK, -4, "The disc could not be erased."},
    {OV_DB_COPY, OV_TABLE_WHO, 2, "Reading the audio tracks"},
    {OV_DB_QUESTIONS, OV_TABLE_WRITE, 1, "The recorder is ready. Do you want to start writing?"},
    {OV_DB_VERIFY, OV_TABLE_RECORD, 0xFFFE, "The data on the disc differs from the data that was written. The disc may be damaged."},
};

} // namespace

// Linear search in which all three keys must match, since message numbers repeat between
// databases: 115 is one text under OV_DB_COPY and another under OV_DB_CDTEXT. An unknown key gives
// an empty string, which StringDbGet turns into null.
std::string EngineText(uint32_t database, uint32_t table, int message)
{
    for (const TextEntry& entry : kTexts) {
        if (entry.database == database && entry.table == table && entry.message == message)
            return entry.text;
    }
    return std::string();
}

int RaiseProgress(uint32_t code, uint32_t value, const char* text)
{
    // Noted before the callback is looked up, so progress is recorded even when nobody listens.
    // Without a callback the result is 1, otherwise it is the callback's own answer.
    NoteProgress(code, text);
    OvEngineCallBack callback = ProgressCallBack();
    if (!callback)
        return 1;
    _tagOvProgressEvent event;
    memset(&event, 0, sizeof(event));
    event.dwCode = code;
    event.dwValue = value;
    // Copies at most one byte less than the field holds; the memset above supplies the terminator,
    // so a longer text is cut and still ends properly.
    if (text)
        strncpy(event.szText, text, sizeof(event.szText) - 1);
    return callback(&event);
}

// Looks up the question's text by its two codes and value and hands it to the query callback,
// whose answer is returned unchanged. With no callback registered the answer is 1.
int RaiseQuery(int kind, uint32_t code1, uint32_t code2, int value)
{
    OvEngineCallBack callback = QueryCallBack();
    if (!callback)
        return 1;
    std::string text = EngineText(code1, code2, value);
    _tagOvQuery query;
    memset(&query, 0, sizeof(query));
    query.dwKind = static_cast<uint32_t>(kind) & 0xFF;
    // Points into the local string, so it is valid only until the callback returns; a receiver
    // that needs the text later must copy it. For an unknown message it is an empty text, not
    // null.
    query.pszText = text.c_str();
    query.dwCode1 = code1;
    query.dwCode2 = code2;
    query.nValue = value;
    return callback(&query);
}

void RaiseError(uint32_t code, uint8_t senseKey, uint8_t asc, uint8_t ascq, uint32_t sector)
{
    // Sense data in the fixed SCSI format: byte 7 counts the bytes that follow it, and 8 + 10
    // gives the 18 of the array.
    uint8_t sense[18] = {};
    sense[0] = 0x70;
    sense[2] = senseKey;
    sense[7] = 10;
    sense[12] = asc;
    sense[13] = ascq;
    uint8_t cdb[10] = {0x2A};
    char line[160];
    sprintf(line, "Drive command failed: code %04X, sense %02X/%02X/%02X", code, senseKey, asc, ascq);
    std::string text = line;
    // 0xFFFFFFFF stands for no sector: the line then leaves the sector out, while the error report
    // below still carries the value as it is.
    if (sector != 0xFFFFFFFFu) {
        sprintf(line, " at sector %u", sector);
        text += line;
    }
    // Sent before the error callback is looked up, so the line reaches the report even if no error
    // callback is set.
    Report(text + "\n");
    OvEngineCallBack callback = ErrorReportCallBack();
    if (!callback)
        return;
    _tagOvErrorReport report;
    memset(&report, 0, sizeof(report));
    report.dwKind = OV_ERROR_DEVICE;
    report.dwCode = code;
    report.pSense = sense;
    report.pCdb = cdb;
    report.dwCdbLength = sizeof(cdb);
    report.dwSector = sector;
    report.dwShow = 1;
    callback(&report);
}

void Report(const std::string& text)
{
    OvEngineCallBack callback;
    {
        // Held only while the pointer is copied, so this function does not call out under its own
        // lock. Callers such as BadFileName already hold an EngineLock here, so the lock must
        // allow being taken again on the same thread.
        EngineLock lock;
        callback = g_reportCallBack;
    }
    if (callback)
        callback(const_cast<char*>(text.c_str()));
}

extern "C" {

// A copy of the text the caller gives back with StringDbFree; null for an unknown message.
char* OVAPI StringDbGet(uint32_t database, uint32_t table, int message)
{
    std::string text = EngineText(database, table, message);
    if (text.empty())
        return nullptr;
    // Allocated with malloc because StringDbFree releases it with free; the extra byte takes the
    // terminator. A failed allocation also returns null.
    char* copy = static_cast<char*>(malloc(text.size() + 1));
    if (copy)
        memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

int OVAPI StringDbFree(char* text)
{
    if (!text)
        return 0;
    free(text);
    return 1;
}

int OVAPI ReportPrint(const char* text)
{
    if (!text)
        return 0;
    Report(text);
    return 1;
}

int OVAPI ReportRegisterCallBack(OvEngineCallBack callback)
{
    // Replaces the previous receiver; passing null turns reporting off.
    EngineLock lock;
    g_reportCallBack = callback;
    return 1;
}

int OVAPI Query(int kind, uint32_t code1, uint32_t code2, int value)
{
    return RaiseQuery(kind, code1, code2, value);
}

} // extern "C"
