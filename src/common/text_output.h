// The writer of standard output. Every LF written through it leaves the program as CR LF;
// all other bytes pass unchanged. Output is gathered in one fixed buffer and handed to the
// sink in large blocks.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "common/text_conventions.h"

namespace quilix {

// Where the buffered bytes go. `deliver` writes all `size` bytes and returns 0, or returns
// the error number of the failure.
struct ByteSink {
  int (*deliver)(void* context, const char* data, std::size_t size);
  void* context;
};

// A fixed text with its LF bytes already turned into line ends, worked out at compile
// time, so that hot paths can copy it in one step.
struct LineEndedText {
  char bytes[48];
  std::size_t size;
};

constexpr LineEndedText withLineEnds(std::string_view text) {
  LineEndedText result{};
  for (char c : text) {
    if (c == '\n') {
      result.bytes[result.size++] = kLineEnd[0];
      result.bytes[result.size++] = kLineEnd[1];
    } else {
      result.bytes[result.size++] = c;
    }
  }
  return result;
}

// Writes into room claimed in the output buffer, without checks per write.
class OutputCursor {
 public:
  explicit OutputCursor(char* at) : at_(at) {}

  void put(char c) {
    if (c == '\n') {
      putLineEnd();
    } else {
      *at_++ = c;
    }
  }
  void putLineEnd() {
    std::memcpy(at_, kLineEnd, sizeof kLineEnd);
    at_ += sizeof kLineEnd;
  }
  // The first `size` bytes of a text of kWidth bytes, copied whole: a copy of fixed width
  // is one or two moves, and the bytes past `size` are overwritten by what follows.
  template <std::size_t kWidth>
  void putPadded(const char (&text)[kWidth], std::size_t size) {
    std::memcpy(at_, text, kWidth);
    at_ += size;
  }
  void put(const LineEndedText& text) { putPadded(text.bytes, text.size); }

  char* at() const { return at_; }
  void advance(std::size_t size) { at_ += size; }

 private:
  char* at_;
};

class TextOutput {
 public:
  // The buffer is handed to the sink when a claim no longer fits in it, so that every
  // delivery but the last holds more than kCapacity less the largest claim (the body filter
  // claims 241,792 bytes for each 4 KiB of input: deliveries of 148 to 384 KiB). The size
  // keeps a converter, which holds this buffer, within 512 KiB.
  static constexpr std::size_t kCapacity = 384 * 1024;

  explicit TextOutput(ByteSink sink) : sink_(sink) {}
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  void put(char c) {
    OutputCursor cursor = claim(sizeof kLineEnd);
    cursor.put(c);
    release(cursor);
  }
  // Writes text that may hold LF bytes.
  void write(std::string_view text);
  void writeLine(std::string_view text) {
    write(text);
    put('\n');
  }

  // Room for `size` bytes to write through the cursor, and then to be handed back with
  // what was written.
  OutputCursor claim(std::size_t size) {
    assert(size <= kCapacity);
    if (kCapacity - used_ < size) drain();
    return OutputCursor(buffer_ + used_);
  }
  void release(const OutputCursor& cursor) {
    used_ = static_cast<std::size_t>(cursor.at() - buffer_);
  }

  // Hands everything buffered to the sink. False once any delivery has failed.
  bool flush();
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

 private:
  // Empties the buffer; after a failure its contents are dropped, since they can never
  // be delivered.
  void drain();

  ByteSink sink_;
  std::size_t used_ = 0;
  int error_ = 0;
  char buffer_[kCapacity];
};

}  // namespace quilix
