// The block walk of the body filter. Its code is compiled once in each file that includes
// this header, for the block variant that file is built with, and stays private to it
// (internal linkage), so that variants for different processors can live in one program.
#pragma once

#include <algorithm>
#include <cstring>

#include "body/body_filter.h"
#include "body/byte_block.h"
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
constexpr char kControlMarkers[9][16] = {"[!CONTROL: 0]", "[!CONTROL: 1]", "[!CONTROL: 2]",
                                         "[!CONTROL: 3]", "[!CONTROL: 4]", "[!CONTROL: 5]",
                                         "[!CONTROL: 6]", "[!CONTROL: 7]", "[!CONTROL: 8]"};
constexpr std::size_t kControlMarkerSize = 13;

// The most that one input byte can produce: a paragraph start, the widest encoded form
// copied whole, and a line break.
constexpr std::size_t kMostOutputPerByte =
    sizeof kIndentOpen.bytes + sizeof EncodedForm::text + sizeof kLineEnd;
// A byte that needs no rules, to fill a block after the end of the input.
constexpr unsigned char kFiller = 'x';
// Input taken per claim on the output buffer: whole blocks.
constexpr std::size_t kPieceSize = 2048;
static_assert(kPieceSize % block::kSize == 0);
static_assert(kPieceSize * kMostOutputPerByte + block::kSize <= TextOutput::kCapacity);

constexpr bool isWhiteSpace(unsigned char c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// A byte that is neither a control byte nor white space, after any paragraph start: written
// as it is, or encoded, and counted.
template <bool kRaw>
void takeOrdinaryByte(FilterState& state, unsigned char c, OutputCursor& cursor) {
  if (kRaw) {
    cursor.put(static_cast<char>(c));
  } else {
    encodeChar(c, cursor);
  }
  state.column += (c >= 0x80 && !kRaw) ? kEntityColumns : 1;
  state.prevChar = state.lastChar;
  state.lastChar = c;
}

// The rules for one byte.
template <bool kRaw>
void applyRules(FilterState& state, unsigned char c, const Settings& settings,
                OutputCursor& cursor) {
  // A CR is dropped wherever it stands, so that CR LF line ends are read as LF.
  if (c == '\r') return;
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
    state.prevChar = state.lastChar;
    state.lastChar = c;
    return;
  }

  if (!isWhiteSpace(c)) {
    takeOrdinaryByte<kRaw>(state, c, cursor);
    return;
  }
  cursor.put(' ');
  state.column += 1;
  // Only a real space breaks the line; the break follows it.
  if (c == ' ' && state.column > kWrapColumn) {
    cursor.putLineEnd();
    state.column = 0;
  }
  state.prevChar = state.lastChar;
  state.lastChar = c;
}

// Classifies blocks. Its constants are made once, before the loop over blocks.
template <bool kRaw>
class BlockClassifier {
 public:
  // Written out, not left to the compiler: a constructor that the compiler writes is not
  // built for the target of the file that includes this header, and would then call
  // `splat` with the wrong calling convention.
  BlockClassifier()
      : space_(block::splat(' ')),
        highestLineByte_(block::splat(0x0D)),
        angleBit_(block::splat(0x02)),
        angle_(block::splat(0x3E)),
        quoteBit_(block::splat(0x04)),
        quoteOrAmp_(block::splat(0x26)) {}

  // The bytes of a block that may need the rules: controls, white space other than the
  // space, and with entities on also 0x80 to 0xFF and the markup characters. Bytes 0x0E to
  // 0x1F come along with one signed compare; the rules write them unchanged.
  block::Mask bytesNeedingRules(block::Bytes v) const {
    using namespace block;
    if constexpr (kRaw) {
      return bits(atMost(v, highestLineByte_));
    } else {
      const Bytes low = signedBelow(v, space_);
      const Bytes angle = equal(either(v, angleBit_), angle_);            // '<' and '>'
      const Bytes quoteOrAmp = equal(either(v, quoteBit_), quoteOrAmp_);  // '"' and '&'
      return bits(either(low, either(angle, quoteOrAmp)));
    }
  }
  block::Mask spaces(block::Bytes v) const { return block::bits(block::equal(v, space_)); }

 private:
  block::Splat space_;
  block::Splat highestLineByte_;
  block::Splat angleBit_;
  block::Splat angle_;
  block::Splat quoteBit_;
  block::Splat quoteOrAmp_;
};

// The first position, from `runStart` on, at which a space breaks the line, when the
// column at `runStart` is `column` and only bytes that count one column come between.
std::size_t firstBreak(std::size_t runStart, std::int64_t column) {
  return runStart + (column < kWrapColumn ? static_cast<std::size_t>(kWrapColumn - column) : 0);
}

// The mask of the bytes of the block at `blockStart` from `position` on.
block::Mask fromPosition(std::size_t position, std::size_t blockStart) {
  return block::from(position > blockStart ? position - blockStart : 0);
}

// Takes `size` bytes that are already in the output after the cursor and count one column
// each, the last two of them in the history as `prev` and `last`.
void takeRunAndByte(FilterState& state, std::size_t size, unsigned char prev, unsigned char last,
                    OutputCursor& cursor) {
  cursor.advance(size);
  state.column += static_cast<std::int64_t>(size);
  state.prevChar = prev;
  state.lastChar = last;
}

// Takes the bytes from `runStart` to `end`, which needed no rules and are already in the
// output after the cursor: counts them and takes them into the history.
void takeRun(FilterState& state, const unsigned char* data, std::size_t runStart, std::size_t end,
             OutputCursor& cursor) {
  const std::size_t size = end - runStart;
  if (size == 0) return;
  takeRunAndByte(state, size, size >= 2 ? data[end - 2] : state.lastChar, data[end - 1], cursor);
}

// Filters `size` bytes, after which a block more can be read. Either `size` is a whole
// number of blocks, or the bytes after it up to the end of the last block are filler that
// needs no rules (so no byte past the end can stop a run).
//
// The bytes between those that need the rules form runs, copied unchanged: each block is
// classified once and stored after the cursor, and after each byte that takes the rules
// the rest of the block is stored again behind what they wrote. A LF that cannot end a
// paragraph stays in its run as the space it becomes; a run ends at a space only once it
// has passed the column at which a space breaks the line.
template <bool kRaw>
void filterPiece(FilterState& filterState, const Settings& settings, TextOutput& output,
                 const unsigned char* data, std::size_t size) {
  using namespace block;
  // The state lives in a local meanwhile, since stores through the cursor might alias it.
  // Its column and history hold for the start of the current run, where the cursor stands.
  FilterState state = filterState;
  OutputCursor cursor = output.claim(size * kMostOutputPerByte + kSize);
  std::size_t runStart = 0;
  // After a blank line the next byte may open a paragraph, so it takes the rules.
  auto takeBytesAfterBlankLine = [&] {
    while (state.prevChar == '\n' && state.lastChar == '\n' && runStart < size) {
      applyRules<kRaw>(state, data[runStart++], settings, cursor);
    }
  };
  takeBytesAfterBlankLine();
  std::size_t breakFrom = firstBreak(runStart, state.column);
  store(cursor.at(), load(data + runStart));
  const BlockClassifier<kRaw> classifier;

  for (std::size_t at = 0; at < size; at += kSize) {
    const Bytes v = load(data + at);
    if (runStart <= at) store(cursor.at() + (at - runStart), v);
    // The bytes of this block from the run on that take the rules, and the spaces that
    // break the line, lowest first.
    const Mask spaces = classifier.spaces(v);
    Mask pending = classifier.bytesNeedingRules(v) & fromPosition(runStart, at);
    Mask breaking = spaces & fromPosition(breakFrom, at);
    // After a byte that took the rules, the run starts again behind what it wrote. It
    // starts past this block's start, and so does the first space that can break its line.
    auto startRunBreakingFrom = [&](std::size_t start, std::size_t firstBreakingSpace) {
      runStart = start;
      breakFrom = firstBreakingSpace;
      breaking = spaces & from(breakFrom - at);
      store(cursor.at(), load(data + start));
    };
    auto startRun = [&](std::size_t start) {
      startRunBreakingFrom(start, firstBreak(start, state.column));
    };
    while ((pending | breaking) != 0) {
      const std::size_t stop = at + first(pending | breaking);
      const unsigned char c = data[stop];
      const std::size_t runSize = stop - runStart;
      // The byte before the stop, in the run or in the history.
      auto byteBefore = [&] { return runSize > 0 ? data[stop - 1] : state.lastChar; };
      if (c == ' ') {
        // Only a space that passes the wrapping column stops a run: the line breaks after it.
        const unsigned char before = byteBefore();
        cursor.advance(runSize);
        cursor.put(' ');
        cursor.putLineEnd();
        state = FilterState{before, ' ', 0};
        startRunBreakingFrom(stop + 1, stop + 1 + kWrapColumn);
        continue;
      }
      pending &= pending - 1;
      if (c == '\r') {
        const unsigned char before = byteBefore();
        if (stop + 1 < size && data[stop + 1] == '\n' && before != '\n') {
          // The common CR LF inside a paragraph: the LF's space takes the CR's place.
          cursor.at()[runSize] = ' ';
          takeRunAndByte(state, runSize + 1, before, '\n', cursor);
          pending &= ~(Mask{2} << (stop - at));
          // Two bytes gave one column: a space breaks one position later, or at once.
          startRunBreakingFrom(stop + 2, std::max(breakFrom + 1, stop + 2));
        } else {
          // Any other CR is dropped: the run goes on behind it.
          takeRun(state, data, runStart, stop, cursor);
          startRun(stop + 1);
        }
      } else if (c == '\n' && byteBefore() != '\n') {
        // A LF that cannot end a paragraph is white space: a space within the run.
        cursor.at()[runSize] = ' ';
      } else if (c > 0x0D) {
        // Markup characters and Latin-1 letters, the most common bytes here, are plain
        // bytes within a paragraph.
        takeRun(state, data, runStart, stop, cursor);
        takeOrdinaryByte<kRaw>(state, c, cursor);
        startRun(stop + 1);
      } else {
        takeRun(state, data, runStart, stop, cursor);
        runStart = stop + 1;
        applyRules<kRaw>(state, c, settings, cursor);
        takeBytesAfterBlankLine();
        pending &= fromPosition(runStart, at);
        startRun(runStart);
      }
    }
  }
  takeRun(state, data, runStart, size, cursor);
  output.release(cursor);
  filterState = state;
}

template <bool kRaw>
void filterSpanAs(FilterState& state, const Settings& settings, TextOutput& output,
                  const unsigned char* data, std::size_t size) {
  using block::kSize;
  // Pieces of whole blocks after which a block can still be read.
  while (size >= 2 * kSize) {
    const std::size_t piece = std::min((size - kSize) / kSize * kSize, kPieceSize);
    filterPiece<kRaw>(state, settings, output, data, piece);
    data += piece;
    size -= piece;
  }
  // The last bytes go through a copy, with filler after them and room to read past it.
  if (size > 0) {
    unsigned char tail[3 * kSize];
    std::memset(tail, kFiller, sizeof tail);
    std::memcpy(tail, data, size);
    filterPiece<kRaw>(state, settings, output, tail, size);
  }
}

// The filter's work on a span of any size.
inline void walkSpan(FilterState& state, const Settings& settings, TextOutput& output,
                     const unsigned char* data, std::size_t size) {
  if (settings.noEntities) {
    filterSpanAs<true>(state, settings, output, data, size);
  } else {
    filterSpanAs<false>(state, settings, output, data, size);
  }
}

}  // namespace
}  // namespace quilix
