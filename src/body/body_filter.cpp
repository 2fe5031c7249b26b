#include "body/body_filter.h"

#include <algorithm>
#include <string_view>

#include "body/clean_run.h"
#include "body/encoder.h"

namespace quilix {

namespace {

constexpr std::int64_t kWrapColumn = 40;
constexpr std::int64_t kEntityColumns = 7;
constexpr std::int64_t kIndentColumns = 35;

constexpr LineEndedText kParagraphOpen = withLineEnds("\n<P>\n");
constexpr LineEndedText kParagraphClose = withLineEnds("\n</P>\n");
constexpr LineEndedText kIndentOpen = withLineEnds("\n<BR>&#160;&#160;&#160;&#160;&#160;");
constexpr LineEndedText kIndentClose = withLineEnds("\n");

// "[!CONTROL: %x]" for the control bytes 0x00 to 0x08.
constexpr char kControlMarkers[9][16] = {
    "[!CONTROL: 0]", "[!CONTROL: 1]", "[!CONTROL: 2]", "[!CONTROL: 3]", "[!CONTROL: 4]",
    "[!CONTROL: 5]", "[!CONTROL: 6]", "[!CONTROL: 7]", "[!CONTROL: 8]"};
constexpr std::size_t kControlMarkerSize = 13;

// The most that one input byte can produce: a paragraph start, the widest encoded form
// copied whole, and a line break.
constexpr std::size_t kMostOutputPerByte =
    sizeof kIndentOpen.bytes + sizeof EncodedForm::text + sizeof kLineEnd;
// Input bytes taken per claim on the output buffer.
constexpr std::size_t kPieceSize = 256;

constexpr bool isWhiteSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

void shiftHistory(FilterState& state, unsigned char c) {
  state.prevChar = state.lastChar;
  state.lastChar = c;
}

// The filter's rules for one byte.
template <bool kRaw>
void applyRules(FilterState& state, unsigned char c, const Settings& settings,
                OutputCursor& cursor) {
  // A control byte is flagged and otherwise invisible to the paragraph rules.
  if (c <= 0x08) {
    cursor.putPadded(kControlMarkers[c], kControlMarkerSize);
    return;
  }
  const bool indent = settings.indentParagraphs;
  if (state.prevChar == '\n' && state.lastChar == '\n' && c != '\n') {
    if (!settings.noTags) cursor.put(indent ? kIndentOpen : kParagraphOpen);
    state.column = indent ? state.column + kIndentColumns : 0;
  } else if (state.prevChar != '\n' && state.lastChar == '\n' && c == '\n') {
    // The second LF of a blank line ends the paragraph.
    if (!settings.noTags) cursor.put(indent ? kIndentClose : kParagraphClose);
    shiftHistory(state, c);
    return;
  }

  if (isWhiteSpace(c)) {
    cursor.put(' ');
  } else if (kRaw) {
    cursor.put(static_cast<char>(c));
  } else {
    encodeChar(c, cursor);
  }
  state.column += (c >= 0x80 && !kRaw) ? kEntityColumns : 1;
  // Only a real space breaks the line; the break follows it.
  if (c == ' ' && state.column > kWrapColumn) {
    cursor.putLineEnd();
    state.column = 0;
  }
  shiftHistory(state, c);
}

}  // namespace

void BodyFilter::filterSpan(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t piece = std::min(size, kPieceSize);
    if (settings_.noEntities) {
      filterPiece<true>(data, piece);
    } else {
      filterPiece<false>(data, piece);
    }
    data += piece;
    size -= piece;
  }
}

template <bool kRaw>
void BodyFilter::filterPiece(const unsigned char* data, std::size_t size) {
  // The state lives in locals meanwhile: stores through the cursor could otherwise alias it.
  FilterState state = state_;
  OutputCursor cursor = out_.claim(size * kMostOutputPerByte);
  const unsigned char* const end = data + size;
  while (data < end) {
    // After a blank line the next byte may open a paragraph, so it takes the full rules.
    if (state.prevChar != '\n' || state.lastChar != '\n') {
      const std::size_t spaceFree =
          state.column < kWrapColumn ? static_cast<std::size_t>(kWrapColumn - state.column) : 0;
      const std::size_t run = copyCleanRun<kRaw>(data, end - data, spaceFree, cursor.at());
      if (run > 0) {
        cursor.advance(run);
        state.column += static_cast<std::int64_t>(run);
        state.prevChar = run >= 2 ? data[run - 2] : state.lastChar;
        state.lastChar = data[run - 1];
        data += run;
        if (data == end) break;
      }
    }
    applyRules<kRaw>(state, *data++, settings_, cursor);
  }
  out_.release(cursor);
  state_ = state;
}

}  // namespace quilix
