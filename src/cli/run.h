// The run sequence: the document opening, the body, the document closing.
#pragma once

#include "cli/settings.h"
#include "cli/text_input.h"
#include "cli/text_output.h"
#include "frame/stamp.h"

namespace quilix {

// Converts all of `in` to `out` as `settings` ask. Stops early when the output fails, and
// leaves out the trailer and closing when the input failed, so that a broken run never
// looks complete. Does not flush `out`.
void runConversion(const Settings& settings, TextInput& in, TextOutput& out,
                   LocalClock clock = systemLocalTime);

}  // namespace quilix
