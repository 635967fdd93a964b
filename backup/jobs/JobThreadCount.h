#pragma once

// The number of threads a job converts files on: the setting when it is 1 or more (at most 64),
// else one for each processor the process may run on.
int GetJobThreadCount(int setting);
