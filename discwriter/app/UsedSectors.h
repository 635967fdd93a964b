// Sectors a layout takes on the medium, with the lead-in, lead-out and closing gaps that
// the medium kind adds: the CD rule and the DVD rule.
#pragma once

#include "LayoutAppState.h"

// TRUE for the MMC profiles whose space is counted by the DVD rule.
BOOL UsesDvdSectorRule(int nProfile);
// Sectors used by the projected tracks of the state. bWithFirstGap adds the gap before the
// first session and the run-out of a closed disc.
int ComputeUsedSectors(const CLayoutAppState& state, BOOL bWithFirstGap);
