// The reader of standard input. A read error ends the input like end of file, and is kept
// for the caller to report. Every byte is delivered: the body filter drops CR bytes and ends
// the text at the DOS end of text, where it sees each byte anyway.
//
// A source that asks for it, a pipe, is read ahead on a thread of the reader's own, into a
// ring of buffers: the copy out of the pipe then overlaps the conversion instead of
// waiting for it. That thread stops after a piece that holds an end of text, so that
// nothing after the piece that ends the text is read, as when reading in turn.
#pragma once

#include <cstddef>

#include "cli/thread.h"

namespace quilix {

// Where the raw bytes come from. `read` fills up to `capacity` bytes and returns their
// count, 0 at end of file, or the negated error number of a failure.
struct ByteSource {
  long (*read)(void* context, char* buffer, std::size_t capacity);
  void* context;
  // Whether reading ahead on a thread of its own pays: the bytes come through a pipe.
  bool readAhead = false;
};

// A block of delivered bytes, never empty.
struct TextSpan {
  const unsigned char* data;
  std::size_t size;
};

class TextInput {
 public:
  static constexpr std::size_t kCapacity = 64 * 1024;  // the most that one read takes
  static constexpr std::size_t kBuffers = 8;           // the ring's, when reading ahead
  // A full ring stops the reading thread until no more than this many of its buffers are
  // held: woken at each buffer freed, the two threads would pay a wake-up for every one.
  static constexpr std::size_t kResumeAt = kBuffers / 2;

  explicit TextInput(ByteSource source) : source_(source) {}
  // Waits for the reading thread, which ends after the read it may be in.
  ~TextInput();
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  // The next block of text, valid until the next call; false at end of input, and at
  // every call after that.
  bool next(TextSpan& span);

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

 private:
  bool readInTurn(TextSpan& span);
  bool takeReadAhead(TextSpan& span);
  static void readAhead(void* self);
  void readAheadUntilDone();
  // Under mutex_: whether few enough buffers are held for a stopped reading thread to go on.
  bool mayResumeReading() const { return filled_ - released_ <= kResumeAt; }

  ByteSource source_;
  bool started_ = false;  // the first call came, and reading ahead was tried
  bool threaded_ = false;
  bool ended_ = false;  // end of file or a read error was met
  int error_ = 0;
  Thread thread_;

  // Between the two threads, under mutex_: the pieces read into the ring, those handed to
  // the caller, and those it is done with; the caller keeps the last it took until the
  // next call.
  Mutex mutex_;
  Condition changed_;
  std::size_t filled_ = 0;
  std::size_t taken_ = 0;
  std::size_t released_ = 0;
  bool readerDone_ = false;  // nothing more comes: end of file, an error or an end of text
  int readerError_ = 0;
  bool stopping_ = false;       // the caller is done: the reading thread ends
  bool readerWaiting_ = false;  // the reading thread waits for room in the ring
  std::size_t sizes_[kBuffers] = {};
  unsigned char buffers_[kBuffers][kCapacity];
};

}  // namespace quilix
