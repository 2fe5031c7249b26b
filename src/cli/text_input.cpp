#include "cli/text_input.h"

#include <cstring>

namespace quilix {

namespace {

constexpr unsigned char kEndOfText = 0x1A;

}  // namespace

bool TextInput::next(TextSpan& span) {
  while (!ended_) {
    const long count = source_.read(source_.context, reinterpret_cast<char*>(buffer_), kCapacity);
    if (count <= 0) {
      ended_ = true;
      if (count < 0) error_ = static_cast<int>(-count);
      return false;
    }
    std::size_t size = static_cast<std::size_t>(count);
    if (const void* stop = std::memchr(buffer_, kEndOfText, size)) {
      size = static_cast<std::size_t>(static_cast<const unsigned char*>(stop) - buffer_);
      ended_ = true;
    }
    if (size > 0) {
      span = TextSpan{buffer_, size};
      return true;
    }
  }
  return false;
}

}  // namespace quilix
