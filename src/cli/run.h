// The run sequence of the program: standard input through the converter, which writes the
// document, and the exit status.
#pragma once

#include "cli/text_input.h"
#include "quilix.h"

namespace quilix {

inline constexpr int kCompleted = 0;
inline constexpr int kUsageShown = 1;
inline constexpr int kFailed = 2;

// Feeds all of `in` to `converter` and finishes the document; before a read that would
// wait, what is converted so far is written, so that a reader sees the text while the
// writer pauses and a failing output ends the run at once. A failure on either stream is
// reported on standard error, except a reader that went away, which ends the run quietly;
// a failed input leaves out the trailer and closing, so that a broken run never looks
// complete. Returns the exit status.
int runConversion(quilix_converter* converter, TextInput& in);

// Reports a failed write of standard output (quietly for a reader that went away) and
// returns the exit status of a failed run.
int outputFailed(int error);

}  // namespace quilix
