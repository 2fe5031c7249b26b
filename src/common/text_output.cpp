/*
 * Expands text into the buffer in pieces, claiming room for the worst case of each and giving back
 * what was not used.
 */
#include "common/text_output.h"

#include <algorithm>

namespace quilix {

void TextOutput::write(std::string_view text) {
  // Each byte takes at most two in the buffer.
  constexpr std::size_t kPiece = kCapacity / sizeof kLineEnd;
  while (!text.empty()) {
    // A piece is at most 196,608 bytes, so even one made of LF bytes alone claims no more than
    // kCapacity.
    const std::size_t size = std::min(text.size(), kPiece);
    OutputCursor cursor = claim(size * sizeof kLineEnd);
    for (char c : text.substr(0, size)) cursor.put(c);
    release(cursor);
    text.remove_prefix(size);
  }
}

bool TextOutput::flush() {
  drain();
  return !failed();
}

void TextOutput::drain() {
  if (used_ > 0 && error_ == 0) error_ = sink_.deliver(sink_.context, buffer_, used_);
  used_ = 0;
}

}  // namespace quilix
