// Finding runs of body bytes that need no work: bytes that the filter would write
// unchanged, each counting one column, without touching paragraphs or line breaks.
#pragma once

#include <cstddef>

namespace quilix {

// Whether byte `c` needs the filter's per-byte rules, leaving the space aside. `raw` is
// true when entity replacement is off. Controls and white space always need them.
constexpr bool needsWork(unsigned char c, bool raw) {
  if (c <= 0x0D) return true;
  if (raw) return false;
  return c >= 0x80 || c == '"' || c == '&' || c == '<' || c == '>';
}

// Copies the longest prefix of `src` (at most `size` bytes) that needs no work to `dst` and
// returns its length. A space needs no work in the first `spaceFree` positions only.
// `dst` has room for `size` bytes and 16 more, which the copy may overwrite.
template <bool kRaw>
std::size_t copyCleanRun(const unsigned char* src, std::size_t size, std::size_t spaceFree,
                         char* dst) {
  std::size_t i = 0;
  for (; i < size; ++i) {
    const unsigned char c = src[i];
    if (c == ' ' ? i >= spaceFree : needsWork(c, kRaw)) break;
    dst[i] = static_cast<char>(c);
  }
  return i;
}

}  // namespace quilix
