#pragma once
#include <afx.h>

// Ends a job step: thrown by value, caught by reference by the worker's handlers.
class CommonThreadErrorClass
{
public:
    enum { kFailed = 0, kCancelled = 1, kNoMemory = 1000 };

    CommonThreadErrorClass(int code, const char* message, const char* sourceFile, int line)
        : code(code), message(message != NULL ? message : ""), sourceFile(sourceFile != NULL ? sourceFile : ""),
          line(line)
    {
    }

    int code;
    CString message;
    CString sourceFile;
    int line;
};

#define THROW_JOB_ERROR(code) throw CommonThreadErrorClass((code), NULL, __FILE__, __LINE__)
