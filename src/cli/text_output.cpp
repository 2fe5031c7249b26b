/*
 * Splits text at each LF, so that the runs between are copied whole and the line ends put in
 * apart. The first delivery error is kept, and later output is dropped.
 */
#include "cli/text_output.h"

namespace quilix {

void TextOutput::write(std::string_view text) {
  while (!text.empty()) {
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos) {
      writeVerbatim(text);
      return;
    }
    writeVerbatim(text.substr(0, lineEnd));
    putLineEnd();
    text.remove_prefix(lineEnd + 1);
  }
}

bool TextOutput::flush() {
  drain();
  return !failed();
}

void TextOutput::drain() {
  if (used_ > 0 && error_ == 0) error_ = sink_.deliver(sink_.context, buffer_, used_);
  used_ = 0;
}

}  // namespace quilix
