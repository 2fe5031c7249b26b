// The reader of standard input. A read error ends the input like end of file, and is kept
// for the caller to report. Every byte is delivered: the body filter drops CR bytes and ends
// the text at the DOS end of text, where it sees each byte anyway.
#pragma once

#include <cstddef>

namespace quilix {

// Where the raw bytes come from. `read` fills up to `capacity` bytes and returns their
// count, 0 at end of file, or the negated error number of a failure.
struct ByteSource {
  long (*read)(void* context, char* buffer, std::size_t capacity);
  void* context;
};

// A block of delivered bytes, never empty.
struct TextSpan {
  const unsigned char* data;
  std::size_t size;
};

class TextInput {
 public:
  static constexpr std::size_t kCapacity = 64 * 1024;

  explicit TextInput(ByteSource source) : source_(source) {}
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  // The next block of text, valid until the next call; false at end of input, and at
  // every call after that.
  bool next(TextSpan& span);

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

 private:
  ByteSource source_;
  bool ended_ = false;  // end of file or a read error was met
  int error_ = 0;
  unsigned char buffer_[kCapacity];
};

}  // namespace quilix
