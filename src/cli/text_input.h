// The reader of standard input, read in turn as cat reads it. A read error ends the input
// like end of file, and is kept for the caller to report. Every byte is delivered: the
// converter drops CR bytes and ends the text at the DOS end of text.
#pragma once

#include <cstddef>

namespace quilix {

// Where the raw bytes come from. `read` fills up to `capacity` bytes and returns their
// count, 0 at end of file, or the negated error number of a failure. `wouldWait`, null for
// a source that never waits (a file), tells whether a read now would wait for the writer.
struct ByteSource {
  long (*read)(void* context, char* buffer, std::size_t capacity);
  bool (*wouldWait)(void* context);
  void* context;
};

// A block of delivered bytes, never empty.
struct TextSpan {
  const unsigned char* data;
  std::size_t size;
};

class TextInput {
 public:
  static constexpr std::size_t kCapacity = 64 * 1024;  // the most that one read takes

  explicit TextInput(ByteSource source) : source_(source) {}
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  // The next block of text, valid until the next call; false at end of input, and at
  // every call after that.
  bool next(TextSpan& span);

  // Whether the next call would wait for the writer, with nothing ready to read.
  bool wouldWait() const {
    return !ended_ && source_.wouldWait != nullptr && source_.wouldWait(source_.context);
  }

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

 private:
  ByteSource source_;
  bool ended_ = false;  // end of file or a read error was met
  int error_ = 0;
  unsigned char buffer_[kCapacity];
};

}  // namespace quilix
