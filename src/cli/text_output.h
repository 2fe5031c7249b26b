// The writer of standard output. Every LF written through it leaves the program as CR LF;
// all other bytes pass unchanged. Output is gathered in one fixed buffer and handed to the
// sink in large blocks.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace quilix {

// Where the buffered bytes go. `deliver` writes all `size` bytes and returns 0, or returns
// the error number of the failure.
struct ByteSink {
  int (*deliver)(void* context, const char* data, std::size_t size);
  void* context;
};

class TextOutput {
 public:
  static constexpr std::size_t kCapacity = 64 * 1024;

  explicit TextOutput(ByteSink sink) : sink_(sink) {}
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  void put(char c) {
    if (c == '\n') {
      putLineEnd();
    } else {
      reserve(1)[0] = c;
      used_ += 1;
    }
  }

  // Writes text that may hold LF bytes.
  void write(std::string_view text);
  void writeLine(std::string_view text) {
    write(text);
    putLineEnd();
  }

  // Writes text that holds no LF, as it is.
  void writeVerbatim(const char* text, std::size_t size) {
    std::memcpy(reserve(size), text, size);
    used_ += size;
  }
  void writeVerbatim(std::string_view text) { writeVerbatim(text.data(), text.size()); }

  // Direct access for the fast paths: room for at least `size` bytes (at most kCapacity),
  // of which the caller fills some with bytes other than LF and then commits them.
  char* reserve(std::size_t size) {
    if (kCapacity - used_ < size) drain();
    return buffer_ + used_;
  }
  void commit(std::size_t size) { used_ += size; }

  // Hands everything buffered to the sink. False once any delivery has failed.
  bool flush();
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

 private:
  void putLineEnd() {
    char* at = reserve(2);
    at[0] = '\r';
    at[1] = '\n';
    used_ += 2;
  }
  // Empties the buffer; after a failure its contents are dropped, since they can never
  // be delivered.
  void drain();

  ByteSink sink_;
  std::size_t used_ = 0;
  int error_ = 0;
  char buffer_[kCapacity];
};

}  // namespace quilix
