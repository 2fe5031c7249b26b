#include "cli/text_input.h"

#include <cstring>

#include "body/filter_rules.h"

namespace quilix {

TextInput::~TextInput() {
  if (!threaded_) return;
  {
    const MutexLock lock(mutex_);
    stopping_ = true;
    changed_.wakeAll();
  }
  thread_.join();
}

bool TextInput::next(TextSpan& span) {
  if (ended_) return false;
  if (!started_) {
    started_ = true;
    threaded_ = source_.readAhead && thread_.start(readAhead, this);
  }
  return threaded_ ? takeReadAhead(span) : readInTurn(span);
}

bool TextInput::readInTurn(TextSpan& span) {
  const long count = source_.read(source_.context, reinterpret_cast<char*>(buffers_[0]), kCapacity);
  if (count <= 0) {
    ended_ = true;
    if (count < 0) error_ = static_cast<int>(-count);
    return false;
  }
  span = TextSpan{buffers_[0], static_cast<std::size_t>(count)};
  return true;
}

bool TextInput::takeReadAhead(TextSpan& span) {
  const MutexLock lock(mutex_);
  // The piece taken last is done with, and its buffer free for the reading thread.
  released_ = taken_;
  if (readerWaiting_ && mayResumeReading()) changed_.wakeAll();
  while (filled_ == taken_ && !readerDone_) changed_.wait(mutex_);
  if (filled_ == taken_) {
    ended_ = true;
    error_ = readerError_;
    return false;
  }
  const std::size_t slot = taken_++ % kBuffers;
  span = TextSpan{buffers_[slot], sizes_[slot]};
  return true;
}

void TextInput::readAhead(void* self) {
  static_cast<TextInput*>(self)->readAheadUntilDone();
}

void TextInput::readAheadUntilDone() {
  const MutexLock lock(mutex_);
  for (;;) {
    if (filled_ - released_ == kBuffers) {
      readerWaiting_ = true;
      while (!stopping_ && !mayResumeReading()) changed_.wait(mutex_);
      readerWaiting_ = false;
    }
    if (stopping_) return;
    const std::size_t slot = filled_ % kBuffers;
    // The buffer is the reading thread's alone until it is counted in filled_.
    mutex_.unlock();
    auto* buffer = buffers_[slot];
    const long count = source_.read(source_.context, reinterpret_cast<char*>(buffer), kCapacity);
    const bool endsText =
        count > 0 && std::memchr(buffer, rules::kEndOfText, static_cast<std::size_t>(count));
    mutex_.lock();
    if (count > 0) {
      sizes_[slot] = static_cast<std::size_t>(count);
      ++filled_;
    } else if (count < 0) {
      readerError_ = static_cast<int>(-count);
    }
    readerDone_ = count <= 0 || endsText;
    changed_.wakeAll();
    if (readerDone_) return;
  }
}

}  // namespace quilix
