// The command line: one optional option string of letters after a "-", then an optional
// title.
#pragma once

#include "common/text_output.h"
#include "quilix.h"

namespace quilix {

// Reads the argument vector (argv[0] is the program's name) into the options of the
// conversion, which point into it. False when the usage screen must be shown instead: an
// option letter was "?" or unknown.
bool parseCommandLine(int argc, const char* const argv[], quilix_options& options);

// The usage screen, ending with the version and build date.
void writeUsage(TextOutput& out);

}  // namespace quilix
