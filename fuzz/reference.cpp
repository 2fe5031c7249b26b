// The per-byte model, compiled with the sanitizers but without the fuzzer's coverage
// instrumentation: its branches follow the input byte for byte, so that instrumented it
// cost more than all the conversions of an input together, and its coverage would only
// mirror what the conversions' own coverage already tells the fuzzer.
#include "fuzz/reference.h"

#include "oracle/reference_body.h"

namespace quilix::fuzz {

std::string referenceBody(const Settings& settings, std::string_view raw) {
  return oracle::referenceBody(settings, raw);
}

}  // namespace quilix::fuzz
