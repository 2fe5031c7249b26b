// The run's settings, built once from the command line and only read afterwards.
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

}  // namespace quilix
