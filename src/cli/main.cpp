// quilix: turns a Latin-1 text on standard input into an HTML 3.2 document on standard
// output, through the library's converter.

#include <cerrno>

#include "cli/command_line.h"
#include "cli/run.h"
#include "cli/standard_streams.h"

namespace {

// The input with its buffer, and the output of the usage screen, in static storage.
quilix::TextInput in(quilix::standardInput());
quilix::TextOutput out(quilix::standardOutput());

int showUsage() {
  quilix::writeUsage(out);
  return out.flush() ? quilix::kUsageShown : quilix::outputFailed(out.error());
}

}  // namespace

int main(int argc, char* argv[]) {
  quilix::prepareStandardStreams();
  quilix_options options;
  if (!quilix::parseCommandLine(argc, argv, options)) return showUsage();
  const quilix::ByteSink sink = quilix::standardOutput();
  quilix_converter* converter = quilix_new(&options, sink.deliver, sink.context);
  if (converter == nullptr) {
    quilix::reportFailure("cannot start the conversion", ENOMEM);
    return quilix::kFailed;
  }
  const int status = quilix::runConversion(converter, in);
  quilix_free(converter);
  return status;
}
