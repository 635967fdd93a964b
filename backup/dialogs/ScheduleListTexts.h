#pragma once

#include <afx.h>
#include <afxtempl.h>
#include "DateInfoClass.h"

class ScheduleInfoClass;
class ScheduleArrayClass;

// What the schedule list dialog shows, computed without a window: the one-line description
// of a schedule and the list of the next runs of the enabled schedules.

// The description of a schedule by its kind and whether it has a finish date.
CString FormatScheduleDescription(const ScheduleInfoClass& schedule);

// One line of the run list: which schedule runs when, and whether the run is already due.
struct ScheduleRunLine
{
    int scheduleIndex;
    DateInfoClass date;
    BOOL due;
};

enum { kScheduleRunListLines = 32 };

// The next runs of the schedules whose enabled state is nonzero, earliest first (equal dates
// in array order), at most maxLines. Past runs are passed over, listed once or listed one by
// one by each schedule's skip policy.
void ComputeScheduleRuns(const ScheduleArrayClass& schedules, const CUIntArray& enabled, const DateInfoClass& now,
                         int maxLines, CArray<ScheduleRunLine, const ScheduleRunLine&>& lines);

// The text of a run line; empty for a due run of a schedule with an unknown busy policy.
CString FormatScheduleRunLine(const ScheduleInfoClass& schedule, const ScheduleRunLine& line);

// Before the list dialog saves: takes over what the daemon wrote since the dialog loaded
// the store. Schedules whose id was in the store when the dialog opened and still is get the
// stored last-run date when it is later than theirs; those whose id the store no longer has
// were removed by the daemon after their last run and are removed here too (their indexes,
// descending, go into 'removed'). Schedules with new ids (added or edited) are left alone.
void MergeStoredScheduleChanges(ScheduleArrayClass& schedules, const CDWordArray& idsAtOpen,
                                const ScheduleArrayClass& stored, CUIntArray& removed);
