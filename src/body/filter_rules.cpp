#include "body/filter_rules.h"

#include <algorithm>

namespace quilix {

// Flattened, so that every compiler builds the rules into the loop instead of calling them
// for each byte: that loop takes every run of blank lines, which take a fifth fewer
// instructions so (13.6 instead of 17.1 a byte on a text of blank lines). Aligned to a
// cache line, so that where its loop lies does not depend on the code before it: placed
// 32 bytes off a line by the linker, it ran a text of blank lines 11 to 14 % slower.
__attribute__((flatten, aligned(64))) std::size_t applyRulesFrom(
    FilterState& state, const FilterMode& mode, const unsigned char* data, std::size_t from,
    std::size_t until, std::size_t size, OutputCursor& out) {
  // The state, the cursor and the mode in locals, which no write to the output can change,
  // so that the compiler keeps them in registers through the loop.
  FilterState current = state;
  OutputCursor cursor = out;
  const FilterMode localMode = mode;
  std::size_t next = from;
  for (const std::size_t end = std::min(until, size); next < end; ++next)
    applyRules(current, data[next], localMode, cursor);
  while (next < size && current.lineEnds != 0 && data[next] != kEndOfText) {
    applyRules(current, data[next], localMode, cursor);
    ++next;
  }
  state = current;
  out = cursor;
  return next;
}

}  // namespace quilix
