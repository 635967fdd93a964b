#pragma once

#include <afx.h>

class CBackupHistoryArrayClass;
class DateInfoClass;

// A backup puts its catalog and its history in place before its document, and the document last:
// the document's backup date is that of the newest committed backup. History entries later than
// it belong to a backup that was interrupted before its commit and are not part of the set.

// The entries from the first up to the last one that is not later than the document's date; all of
// them when the document has no date.
int CountCommittedHistoryEntries(const CBackupHistoryArrayClass& history, const DateInfoClass& documentDate);
// Deletes the entries after the committed ones.
void DropUncommittedHistoryEntries(CBackupHistoryArrayClass& history, const DateInfoClass& documentDate);

// Reads the entries of a history file; FALSE on any failure, with nothing shown or reported.
BOOL ReadHistoryEntries(const char* path, CBackupHistoryArrayClass& history);
// Writes into target a history file of the first count entries of source, their bytes as they are:
// the history as it was before the later entries were added.
BOOL WriteHistoryPrefix(const char* source, const char* target, DWORD count);
