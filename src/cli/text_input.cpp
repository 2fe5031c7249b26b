#include "cli/text_input.h"

#include <cstring>

namespace quilix {

namespace {
constexpr unsigned char kEndOfText = 0x1A;
}

bool TextInput::next(TextSpan& span) {
  for (;;) {
    if (position_ == end_ && !refill()) return false;
    const unsigned char* start = buffer_ + position_;
    const std::size_t left = end_ - position_;
    const void* carriageReturn = std::memchr(start, '\r', left);
    const std::size_t size =
        carriageReturn ? static_cast<const unsigned char*>(carriageReturn) - start : left;
    position_ += carriageReturn ? size + 1 : size;
    if (size > 0) {
      span = TextSpan{start, size};
      return true;
    }
  }
}

bool TextInput::refill() {
  if (sourceEnded_) return false;
  const long count = source_.read(source_.context, reinterpret_cast<char*>(buffer_), kCapacity);
  if (count <= 0) {
    sourceEnded_ = true;
    if (count < 0) error_ = static_cast<int>(-count);
    return false;
  }
  position_ = 0;
  end_ = static_cast<std::size_t>(count);
  if (const void* stop = std::memchr(buffer_, kEndOfText, end_)) {
    end_ = static_cast<const unsigned char*>(stop) - buffer_;
    sourceEnded_ = true;
  }
  return true;
}

}  // namespace quilix
