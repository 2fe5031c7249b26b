#include "body/filter_rules.h"

namespace quilix {

std::size_t applyRulesFrom(FilterState& state, const FilterMode& mode, const unsigned char* data,
                           std::size_t from, std::size_t through, std::size_t size,
                           OutputCursor& out) {
  std::size_t next = from;
  do {
    applyRules(state, data[next], mode, out);
    ++next;
  } while (next < size && (next <= through || state.lineEnds != 0));
  return next;
}

}  // namespace quilix
