#pragma once

#include <windows.h>
#include <functional>
#include <string>
#include <vector>

typedef std::vector<BYTE> Bytes;

// One damaged copy of a seed and what was done to it.
struct Mutant
{
    std::string what;
    Bytes bytes;
};

// Damaged copies of a seed, made in turn by bit flips, cuts, huge lengths, and duplicated and
// removed records. Tagged seeds (tag, 32-bit big-endian size, value) take their huge lengths in
// size fields and their records from one tag to a later one; other seeds take them at random
// places. The same seed value gives the same mutants.
std::vector<Mutant> MakeMutants(const Bytes& seed, int count, unsigned seedValue, bool tagged);

// What a format's readers did with its mutants.
struct MutantReport
{
    std::string format;
    int mutants = 0;
    int accepted = 0;
    DWORD slowestMs = 0;
    SIZE_T peakGrowth = 0;   // growth of the process's resident or address-space peak over the run
};

// Runs the reader over every mutant: each must return (TRUE read, FALSE refused) without an
// escaping exception and within the time budget; the process's resident peak and the peak of its
// address space may grow by at most the allowance over the whole run. Failures are reported to the test; the report is
// printed and returned.
MutantReport RunMutants(const std::string& format, const std::vector<Mutant>& mutants, DWORD budgetMs,
                        SIZE_T memoryAllowance, const std::function<bool(const Bytes&)>& read);

Bytes ReadFileBytes(const char* path);
void WriteFileBytes(const char* path, const Bytes& bytes);
