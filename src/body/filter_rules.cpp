#include "body/filter_rules.h"

namespace quilix {

// Flattened, so that every compiler builds the rules into the loop instead of calling them
// for each byte. Aligned to a cache line, so that the speed of that loop, which takes every
// run of blank lines, does not depend on where the linker places it (a tenth on a file of
// blank lines).
__attribute__((flatten, aligned(64))) std::size_t applyRulesFrom(
    FilterState& state, const FilterMode& mode, const unsigned char* data, std::size_t from,
    std::size_t through, std::size_t size, OutputCursor& out) {
  // The state, the cursor and the mode in locals, which no write to the output can change,
  // so that the compiler keeps them in registers through the loop.
  FilterState current = state;
  OutputCursor cursor = out;
  const FilterMode localMode = mode;
  std::size_t next = from;
  do {
    applyRules(current, data[next], localMode, cursor);
    ++next;
  } while (next < size && (next <= through || current.lineEnds != 0));
  state = current;
  out = cursor;
  return next;
}

}  // namespace quilix
