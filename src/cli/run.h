// The run sequence: the document opening, the body, the document closing.
#pragma once

#include "body/block_variants.h"
#include "cli/settings.h"
#include "cli/text_input.h"
#include "cli/text_output.h"
#include "frame/stamp.h"

namespace quilix {

// Converts all of `in` to `out` as `settings` ask. Stops early when the output fails, and
// leaves out the trailer and closing when the input failed, so that a broken run never
// looks complete. Does not flush `out`. The body is walked with the block code of `variant`.
void runConversion(const Settings& settings, TextInput& in, TextOutput& out,
                   LocalClock clock = systemLocalTime,
                   const BlockVariant& variant = chosenBlockVariant());

}  // namespace quilix
