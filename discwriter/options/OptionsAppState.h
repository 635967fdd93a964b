// The option values and medium facts that already live in the layout's application state,
// copied into and out of the dialogs' data. Values kept elsewhere (program settings, paths,
// close flags, the disc-header value, the data-track mark of the disc check) are the
// application's to fill.
#pragma once

#include "ChoiceDialogs.h"
#include "LayoutAppState.h"
#include "OptionsData.h"

void FillOptionsFromLayoutState(const CLayoutAppState& state, COptionsData& data);
void StoreOptionsToLayoutState(const COptionsData& data, CLayoutAppState& state);
// The registered medium from the state's disc information.
COptionsMedium OptionsMediumOf(const CLayoutAppState& state);
CChoiceMedium ChoiceMediumOf(const CLayoutAppState& state);
