#pragma once

#include <afx.h>

class CWnd;

// How the wizard's backup-set page lets the user pick a backup set document: the backup
// application supplies its open-backup dialog in schedule mode. TRUE with the document's
// path when the user chose one.
typedef BOOL (*ScheduleDocumentChooser)(CWnd* parent, CString& documentPath);
