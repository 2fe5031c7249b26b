/*
 * Reads one block per call into the object's own buffer, and remembers the end so that the source
 * is not asked again.
 */
#include "cli/text_input.h"

namespace quilix {

bool TextInput::next(TextSpan& span) {
  if (ended_) return false;
  const long count = source_.read(source_.context, reinterpret_cast<char*>(buffer_), kCapacity);
  if (count <= 0) {
    ended_ = true;
    if (count < 0) error_ = static_cast<int>(-count);
    return false;
  }
  span = TextSpan{buffer_, static_cast<std::size_t>(count)};
  return true;
}

}  // namespace quilix
