// The settings of one conversion: the switches of the option letters and the title, made
// once and only read afterwards.
#pragma once

#include <cstddef>

namespace quilix {

// Longest title kept, in bytes; the field holds it and its terminating zero.
inline constexpr std::size_t kTitleCapacity = 79;

struct Settings {
  bool noTags = false;            // "T": no HTML tags at all
  bool noEntities = false;        // "e": body bytes written as they are
  bool noStamp = false;           // "d": no trailer with the time stamp
  bool noHead = false;            // "h": no HEAD section
  bool noSections = false;        // "s": no HTML, HEAD and BODY sections
  bool titleHeading = false;      // "t": the title as an H3 heading
  bool indentParagraphs = false;  // "i": paragraphs start with indents
  char title[kTitleCapacity + 1] = {};
};

// Turns on the switch of each letter of `letters`, up to its terminating zero. False at the
// first "?" or other letter that is not an option letter; the letters after it are not read.
bool applyOptionLetters(const char* letters, Settings& settings);

// Keeps `text` as the title, cut to its first kTitleCapacity bytes.
void setTitle(const char* text, Settings& settings);

}  // namespace quilix
