#pragma once

#include <afx.h>

class DateInfoClass;

// The texts of single values that the schedule list and the wizard's messages put into their
// placeholders, in the user's formats.
CString DecimalText(int value);
CString LongDateText(const DateInfoClass& date);
CString TimeText(const DateInfoClass& date);
