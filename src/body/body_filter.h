// The paragraph and line filter: turns the stream of input bytes into the body of the
// document. Blank lines separate paragraphs, other white space becomes single spaces, and a
// line break is inserted after a space once a line has grown past 40 counted columns.
#pragma once

#include <cstddef>

#include "body/block_variants.h"
#include "body/filter_rules.h"
#include "common/settings.h"
#include "common/text_output.h"

namespace quilix {

class BodyFilter {
 public:
  // The filter for `settings`, walking its input with the block code of `variant`.
  BodyFilter(const Settings& settings, TextOutput& out, const BlockVariant& variant)
      : mode_(filterModeOf(settings)), out_(out), filterSpan_(variant.filterSpan) {}

  // Takes one input byte and writes what it produces. False once the text has ended: an end
  // of text ends it, and the filter takes nothing from there on.
  bool filterByte(unsigned char c) { return filterSpan(&c, 1); }

  // The same as filterByte for each byte in turn, a block of bytes at a time: only the
  // bytes that need the rules are taken one by one, and the runs between them are copied.
  bool filterSpan(const unsigned char* data, std::size_t size) {
    ended_ = ended_ || !filterSpan_(state_, mode_, out_, data, size);
    return !ended_;
  }
  bool ended() const { return ended_; }

 private:
  FilterMode mode_;
  TextOutput& out_;
  SpanFilter filterSpan_;
  FilterState state_;
  bool ended_ = false;
};

}  // namespace quilix
