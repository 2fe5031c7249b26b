// quilix: turns a Latin-1 text on standard input into an HTML 3.2 document on standard
// output.

#include "cli/command_line.h"
#include "cli/run.h"
#include "cli/standard_streams.h"

namespace {

constexpr int kCompleted = 0;
constexpr int kUsageShown = 1;
constexpr int kFailed = 2;

// Flushes the output and turns the run's outcome into the exit status. A failure on either
// stream is reported on standard error, except a reader that went away, which ends the run
// quietly; a write failure is named first, since it is the reason a run stops.
int finish(quilix::TextOutput& out, const quilix::TextInput* in, int status) {
  if (!out.flush()) {
    if (!quilix::readerWentAway(out.error())) {
      quilix::reportFailure("cannot write standard output", out.error());
    }
    return kFailed;
  }
  if (in != nullptr && in->failed()) {
    quilix::reportFailure("cannot read standard input", in->error());
    return kFailed;
  }
  return status;
}

// Both adapters, with their buffers, live in static storage.
quilix::TextOutput out(quilix::standardOutput());
quilix::TextInput in(quilix::standardInput());

}  // namespace

int main(int argc, char* argv[]) {
  quilix::prepareStandardStreams();
  quilix::Settings settings;
  if (!quilix::parseCommandLine(argc, argv, settings)) {
    quilix::writeUsage(out);
    return finish(out, nullptr, kUsageShown);
  }
  quilix::runConversion(settings, in, out);
  return finish(out, &in, kCompleted);
}
