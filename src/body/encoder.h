// The HTML form of one input byte: the markup characters escaped, Latin-1 letters as
// entities, and the bytes 0x80 to 0x9F, which Latin-1 leaves without characters, flagged.
#pragma once

#include <string_view>

#include "cli/text_output.h"

namespace quilix {

// The text that stands for byte `c` in the body; no text holds a LF.
std::string_view encodedForm(unsigned char c);

inline void encodeChar(unsigned char c, TextOutput& out) { out.writeVerbatim(encodedForm(c)); }

}  // namespace quilix
