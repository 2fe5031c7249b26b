// The HTML form of one input byte: the markup characters escaped, Latin-1 letters as
// entities, and the bytes 0x80 to 0x9F, which Latin-1 leaves without characters, flagged.
#pragma once

#include <array>
#include <string_view>

#include "cli/text_output.h"

namespace quilix {

// A byte's text, in a slot wide enough to be copied whole; no text holds a LF.
struct EncodedForm {
  char text[24];
  unsigned char size;
};

// Every byte's text, worked out at compile time, so that encoding is one look-up and one
// copy of fixed width.
extern const std::array<EncodedForm, 256> encodedForms;

inline std::string_view encodedForm(unsigned char c) {
  return std::string_view(encodedForms[c].text, encodedForms[c].size);
}

inline void encodeChar(unsigned char c, OutputCursor& cursor) {
  cursor.putPadded(encodedForms[c].text, encodedForms[c].size);
}

}  // namespace quilix
