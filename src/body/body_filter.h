// The paragraph and line filter: turns the stream of input bytes into the body of the
// document. Blank lines separate paragraphs, other white space becomes single spaces, and a
// line break is inserted after a space once a line has grown past 40 counted columns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cli/settings.h"
#include "cli/text_output.h"

namespace quilix {

// What the filter remembers between bytes.
struct FilterState {
  // Two bytes of history: the filter starts as if it had just read a blank line.
  unsigned char prevChar = '\n';
  unsigned char lastChar = '\n';
  // Counted columns since the last inserted line break (or paragraph start). Wide enough
  // never to wrap, so that re-wrapping goes on working after an immense word.
  std::int64_t column = 0;
};

class BodyFilter {
 public:
  BodyFilter(const Settings& settings, TextOutput& out) : settings_(settings), out_(out) {}

  // Takes one input byte and writes what it produces.
  void filterByte(unsigned char c) { filterSpan(&c, 1); }

  // The same as filterByte for each byte in turn, a block of bytes at a time: only the
  // bytes that need the rules are taken one by one, and the runs between them are copied.
  void filterSpan(const unsigned char* data, std::size_t size);

 private:
  const Settings& settings_;
  TextOutput& out_;
  FilterState state_;
};

}  // namespace quilix
