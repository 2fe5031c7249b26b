// A plain per-byte model of the body, written straight from the rules with no fast path:
// the oracle that the converter's body is checked against.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/settings.h"
#include "oracle/reference_form.h"

namespace quilix::oracle {

// The body that the raw input `raw` gives, with CR LF line ends.
inline std::string referenceBody(const Settings& settings, std::string_view raw) {
  std::string body;
  auto emit = [&](std::string_view text) {
    for (char c : text) {
      if (c == '\n') body += '\r';
      body += c;
    }
  };
  unsigned char prev = '\n', last = '\n';
  std::int64_t column = 0;
  const bool indent = settings.indentParagraphs;
  for (char byte : raw) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == 0x1A) break;
    if (c == '\r') continue;
    if (c <= 0x08) {
      emit("[!CONTROL: ");
      body += static_cast<char>('0' + c);
      emit("]");
      continue;
    }
    if (prev == '\n' && last == '\n' && c != '\n') {
      if (!settings.noTags) emit(indent ? "\n<BR>&#160;&#160;&#160;&#160;&#160;" : "\n<P>\n");
      prev = last;
      last = c;
      column = indent ? column + 35 : 0;
    }
    if (prev != '\n' && last == '\n' && c == '\n') {
      if (!settings.noTags) emit(indent ? "\n" : "\n</P>\n");
      prev = last;
      last = c;
      continue;
    }
    const bool white = c == ' ' || (c >= 0x09 && c <= 0x0D);
    if (white) {
      body += ' ';
    } else if (settings.noEntities) {
      body += static_cast<char>(c);
    } else {
      emit(referenceForm(c));
    }
    column += 1;
    if (c >= 0x80 && !settings.noEntities) column += 6;
    if (column > 40 && c == ' ') {
      emit("\n");
      column = 0;
    }
    prev = last;
    last = c;
  }
  return body;
}

}  // namespace quilix::oracle
