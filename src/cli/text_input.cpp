#include "cli/text_input.h"

#include <cstring>

namespace quilix {

namespace {

constexpr unsigned char kEndOfText = 0x1A;

// Drops every CR byte of `data` in place, moving the runs between them down in one copy
// each, and gives the new size.
std::size_t removeCarriageReturns(unsigned char* data, std::size_t size) {
  const unsigned char* const end = data + size;
  auto nextCarriageReturn = [end](const unsigned char* from) {
    const void* found = std::memchr(from, '\r', static_cast<std::size_t>(end - from));
    return found ? static_cast<const unsigned char*>(found) : end;
  };
  const unsigned char* from = nextCarriageReturn(data);
  unsigned char* to = data + (from - data);
  while (from < end) {
    const unsigned char* runStart = from + 1;
    const unsigned char* runEnd = nextCarriageReturn(runStart);
    const std::size_t runSize = static_cast<std::size_t>(runEnd - runStart);
    std::memmove(to, runStart, runSize);
    to += runSize;
    from = runEnd;
  }
  return static_cast<std::size_t>(to - data);
}

}  // namespace

bool TextInput::next(TextSpan& span) {
  while (!sourceEnded_) {
    const long count = source_.read(source_.context, reinterpret_cast<char*>(buffer_), kCapacity);
    if (count <= 0) {
      sourceEnded_ = true;
      if (count < 0) error_ = static_cast<int>(-count);
      return false;
    }
    std::size_t size = static_cast<std::size_t>(count);
    if (const void* stop = std::memchr(buffer_, kEndOfText, size)) {
      size = static_cast<std::size_t>(static_cast<const unsigned char*>(stop) - buffer_);
      sourceEnded_ = true;
    }
    size = removeCarriageReturns(buffer_, size);
    if (size > 0) {
      span = TextSpan{buffer_, size};
      return true;
    }
  }
  return false;
}

}  // namespace quilix
