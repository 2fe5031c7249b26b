// The rules of the paragraph and line filter, a byte at a time. They are the one statement
// of what the filter does: the block walk copies the runs of bytes that need none of them,
// and every shortcut it takes is worked out from these functions (see stop_forms.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "body/encoder.h"
#include "common/settings.h"
#include "common/text_output.h"

namespace quilix {

// A line break follows a space once the line has grown past this many columns.
inline constexpr std::int64_t kWrapColumn = 40;

// What the filter remembers between bytes.
struct FilterState {
  // How many of the last two bytes of the history are LF. The history only ever matters
  // through that count: 2 after a blank line, 1 after a single line end, 0 within a line.
  // The filter starts as if it had just read a blank line.
  unsigned char lineEnds = 2;
  // Counted columns since the last inserted line break (or paragraph start). Wide enough
  // never to wrap, so that re-wrapping goes on working after an immense word.
  std::int64_t column = 0;
};

// The settings that shape the body.
struct FilterMode {
  bool noTags = false;
  bool noEntities = false;
  bool indentParagraphs = false;
};

constexpr FilterMode filterModeOf(const Settings& settings) {
  return FilterMode{settings.noTags, settings.noEntities, settings.indentParagraphs};
}

namespace rules {

inline constexpr std::int64_t kEntityColumns = 7;
inline constexpr std::int64_t kIndentColumns = 35;

inline constexpr LineEndedText kParagraphOpen = withLineEnds("\n<P>\n");
inline constexpr LineEndedText kParagraphClose = withLineEnds("\n</P>\n");
inline constexpr LineEndedText kIndentOpen = withLineEnds("\n<BR>&#160;&#160;&#160;&#160;&#160;");
inline constexpr LineEndedText kIndentClose = withLineEnds("\n");

// "[!CONTROL: %x]" for the control bytes 0x00 to 0x08.
inline constexpr char kControlMarkers[9][16] = {"[!CONTROL: 0]", "[!CONTROL: 1]", "[!CONTROL: 2]",
                                                "[!CONTROL: 3]", "[!CONTROL: 4]", "[!CONTROL: 5]",
                                                "[!CONTROL: 6]", "[!CONTROL: 7]", "[!CONTROL: 8]"};
inline constexpr std::size_t kControlMarkerSize = 13;

constexpr bool isWhiteSpace(unsigned char c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0C);
}

}  // namespace rules

// Takes one byte and writes what it produces through `out` (an OutputCursor, or anything
// with the same put functions).
template <typename Out>
constexpr void applyRules(FilterState& state, unsigned char c, const FilterMode& mode, Out& out) {
  using namespace rules;
  // A CR is dropped wherever it stands, so that CR LF line ends are read as LF.
  if (c == '\r') return;
  // A control byte is flagged and otherwise invisible to the paragraph rules.
  if (c <= 0x08) {
    out.putPadded(kControlMarkers[c], kControlMarkerSize);
    return;
  }
  const bool lineFeed = c == '\n';
  if (state.lineEnds == 2 && !lineFeed) {
    // The first byte after a blank line opens a paragraph.
    if (!mode.noTags) out.put(mode.indentParagraphs ? kIndentOpen : kParagraphOpen);
    state.column = mode.indentParagraphs ? state.column + kIndentColumns : 0;
  } else if (state.lineEnds == 1 && lineFeed) {
    // The second LF of a blank line ends the paragraph.
    if (!mode.noTags) out.put(mode.indentParagraphs ? kIndentClose : kParagraphClose);
    state.lineEnds = 2;
    return;
  }

  if (isWhiteSpace(c) || lineFeed) {
    out.put(' ');
  } else if (mode.noEntities) {
    out.put(static_cast<char>(c));
  } else {
    encodeChar(c, out);
  }
  state.column += (c >= 0x80 && !mode.noEntities) ? kEntityColumns : 1;
  // Only a real space breaks the line; the break follows it.
  if (c == ' ' && state.column > kWrapColumn) {
    out.putLineEnd();
    state.column = 0;
  }
  state.lineEnds = lineFeed ? (state.lineEnds == 0 ? 1 : 2) : 0;
}

// The rules for the bytes from `from` up to `until`, which hold no end of text, and on for as
// long as the history ends in a line end, up to `size` or an end of text; out of line, for
// the walk's rare bytes. Returns the index of the first byte not taken.
std::size_t applyRulesFrom(FilterState& state, const FilterMode& mode, const unsigned char* data,
                           std::size_t from, std::size_t until, std::size_t size,
                           OutputCursor& out);

}  // namespace quilix
