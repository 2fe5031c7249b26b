#include "cli/run.h"

#include "cli/standard_streams.h"

namespace quilix {

int outputFailed(int error) {
  if (!readerWentAway(error)) reportFailure("cannot write standard output", error);
  return kFailed;
}

int runConversion(quilix_converter* converter, TextInput& in) {
  TextSpan span{};
  for (;;) {
    if (in.wouldWait()) {
      if (const int error = quilix_flush(converter)) return outputFailed(error);
    }
    if (!in.next(span)) break;
    if (const int error = quilix_feed(converter, span.data, span.size)) return outputFailed(error);
    // Nothing after an end of text is read.
    if (quilix_text_ended(converter)) break;
  }
  if (in.failed()) {
    // What was converted is written first: a write failure is the reason to name.
    if (const int error = quilix_flush(converter)) return outputFailed(error);
    reportFailure("cannot read standard input", in.error());
    return kFailed;
  }
  if (const int error = quilix_finish(converter)) return outputFailed(error);
  return kCompleted;
}

}  // namespace quilix
