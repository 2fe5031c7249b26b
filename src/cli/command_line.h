// The command line: one optional option string of letters after a "-", then an optional
// title.
#pragma once

#include "cli/settings.h"
#include "cli/text_output.h"

namespace quilix {

// Reads the argument vector (argv[0] is the program's name) into `settings`. False when the
// usage screen must be shown instead: an option letter was "?" or unknown.
bool parseCommandLine(int argc, const char* const argv[], Settings& settings);

// The usage screen, ending with the version and build date.
void writeUsage(TextOutput& out);

}  // namespace quilix
