// The block walk's shortcuts, worked out at compile time by running the filter's rules on
// the bytes each shortcut stands for, so that no rule is written a second time.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "body/filter_rules.h"
#include "common/text_output.h"

namespace quilix {

namespace derivation {

// A writer for the rules that keeps what they write, at compile time.
struct Recorder {
  char bytes[64] = {};
  std::size_t size = 0;

  constexpr void put(char c) {
    if (c == '\n') {
      putLineEnd();
    } else {
      bytes[size++] = c;
    }
  }
  constexpr void putLineEnd() {
    for (char c : kLineEnd) bytes[size++] = c;
  }
  template <std::size_t kWidth>
  constexpr void putPadded(const char (&text)[kWidth], std::size_t textSize) {
    for (std::size_t i = 0; i < textSize; ++i) bytes[size++] = text[i];
  }
  constexpr void put(const LineEndedText& text) { putPadded(text.bytes, text.size); }
};

// What the rules make of `input`, starting from `state`.
struct Outcome {
  Recorder written;
  FilterState state;
};
constexpr Outcome run(FilterState state, std::string_view input, const FilterMode& mode) {
  Outcome outcome{{}, state};
  for (char c : input)
    applyRules(outcome.state, static_cast<unsigned char>(c), mode, outcome.written);
  return outcome;
}

// Within a line, on a column far from the wrapping column.
inline constexpr FilterState kWithinLine{0, 0};

}  // namespace derivation

// What a byte that stops a run within a line gives (anything but LF and the space, which
// the walk takes apart): its text, how far it moves the output of the bytes after it (its
// size less the one byte it stands for), and how far it moves the column at which a space
// breaks the line (one for a byte that takes no column, minus six for an entity).
// One form to a cache line, its text copied whole in one move.
struct alignas(64) StopForm {
  char text[32];
  std::int64_t size;
  std::int64_t outputShift;
  std::int64_t breakShift;
};

template <bool kNoEntities>
constexpr std::array<StopForm, 256> buildStopForms() {
  std::array<StopForm, 256> forms{};
  for (int c = 0; c < 256; ++c) {
    const char byte[1] = {static_cast<char>(c)};
    const auto outcome = derivation::run(derivation::kWithinLine, std::string_view(byte, 1),
                                         FilterMode{false, kNoEntities, false});
    for (std::size_t i = 0; i < outcome.written.size && i < sizeof forms[c].text; ++i)
      forms[c].text[i] = outcome.written.bytes[i];
    forms[c].size = static_cast<std::int64_t>(outcome.written.size);
    forms[c].outputShift = forms[c].size - 1;
    forms[c].breakShift = 1 - outcome.state.column;
  }
  return forms;
}

// What the walk needs to know of each byte value, worked out from the rules.
//
// A rule byte is one that the rules, within a line and far from the wrapping column, do not
// just copy: its text is not itself, or it moves the column by other than one, or it leaves
// a line end in the history. The end of text, which ends the walk, is one too. ruleBytes
// marks at least these, and never the space.
//
// A byte goes on after a line end when it clears the history there, as within a line: the
// paragraph (or line) goes on with it. Every other byte, and the end of text, the walk looks
// at one by one when it stops there: the line ends, and the bytes such as CR and the control
// bytes that leave a line end in the history.
struct ByteClasses {
  std::array<bool, 256> isRuleByte;
  std::array<bool, 256> goesOnAfterLineEnd;
};

constexpr ByteClasses buildByteClasses(bool noEntities) {
  ByteClasses classes{};
  const FilterMode mode{false, noEntities, false};
  for (int c = 0; c < 256; ++c) {
    const char byte[1] = {static_cast<char>(c)};
    const std::string_view input(byte, 1);
    const auto within = derivation::run(derivation::kWithinLine, input, mode);
    const bool copied = within.written.size == 1 && within.written.bytes[0] == byte[0] &&
                        within.state.column == 1 && within.state.lineEnds == 0;
    const auto afterLineEnd = derivation::run(FilterState{1, 0}, input, mode);
    const bool endsText = c == kEndOfText;
    classes.isRuleByte[c] = !copied || endsText;
    classes.goesOnAfterLineEnd[c] = afterLineEnd.state.lineEnds == 0 && !endsText;
  }
  return classes;
}

template <bool kNoEntities>
inline constexpr ByteClasses kByteClasses = buildByteClasses(kNoEntities);

constexpr bool goOnAlike(const ByteClasses& a, const ByteClasses& b) {
  for (int c = 0; c < 256; ++c)
    if (a.goesOnAfterLineEnd[c] != b.goesOnAfterLineEnd[c]) return false;
  return true;
}
// The bytes that go on after a line end are the same with entities and without.
static_assert(goOnAlike(kByteClasses<true>, kByteClasses<false>));

// The highest rule byte, a constant for the variants that mark every byte up to it.
template <bool kNoEntities>
constexpr unsigned char lastRuleByte() {
  int last = 0;
  for (int c = 0; c < 256; ++c)
    if (kByteClasses<kNoEntities>.isRuleByte[c]) last = c;
  return static_cast<unsigned char>(last);
}

// The forms and the classes in one object, so that the walk reaches them from one address.
template <bool kNoEntities>
struct StopTables {
  std::array<StopForm, 256> forms = buildStopForms<kNoEntities>();
  std::array<bool, 256> goesOnAfterLineEnd = kByteClasses<kNoEntities>.goesOnAfterLineEnd;
};
template <bool kNoEntities>
inline constexpr StopTables<kNoEntities> kStopTables{};

// A line end within a paragraph (LF, after anything but a line end): what it is written as
// and the columns it takes.
struct LineEndForm {
  char text;
  std::int64_t columns;
};
constexpr LineEndForm buildLineEndForm() {
  const auto outcome = derivation::run(derivation::kWithinLine, "\n", FilterMode{});
  return LineEndForm{outcome.written.bytes[0], outcome.state.column};
}
inline constexpr LineEndForm kLineEndForm = buildLineEndForm();
static_assert(derivation::run(derivation::kWithinLine, "\n", FilterMode{}).written.size == 1);

// A space that passes the wrapping column: what follows it, and the column after it.
struct LineBreakForm {
  char text[8];  // copied whole: one move
  std::size_t size;
  std::int64_t column;
};
constexpr LineBreakForm buildLineBreakForm() {
  const auto outcome = derivation::run(FilterState{0, kWrapColumn}, " ", FilterMode{});
  LineBreakForm form{};
  for (std::size_t i = 1; i < outcome.written.size; ++i)
    form.text[i - 1] = outcome.written.bytes[i];
  form.size = outcome.written.size - 1;
  form.column = outcome.state.column;
  return form;
}
inline constexpr LineBreakForm kLineBreakForm = buildLineBreakForm();

// A blank line within the text and the paragraph start that the next byte brings: the
// text written up to that byte, and the column before it, either set or moved.
struct ParagraphMark {
  LineEndedText text;
  bool setsColumn;
  std::int64_t columns;  // the column before the next byte, or how far it moved
};

constexpr ParagraphMark buildParagraphMark(bool noTags, bool indentParagraphs) {
  // A plain byte after the blank line shows the paragraph start; it adds one column and
  // its own text, which are taken off again.
  const FilterMode mode{noTags, false, indentParagraphs};
  const auto near = derivation::run(FilterState{0, 0}, "\n\na", mode);
  const auto far = derivation::run(FilterState{0, 1000}, "\n\na", mode);
  ParagraphMark mark{};
  for (std::size_t i = 0; i + 1 < near.written.size; ++i)
    mark.text.bytes[i] = near.written.bytes[i];
  mark.text.size = near.written.size - 1;
  mark.setsColumn = near.state.column == far.state.column;
  mark.columns = near.state.column - 1;
  return mark;
}

// Indexed by noTags * 2 + indentParagraphs.
inline constexpr ParagraphMark kParagraphMarks[4] = {
    buildParagraphMark(false, false), buildParagraphMark(false, true),
    buildParagraphMark(true, false), buildParagraphMark(true, true)};

constexpr std::size_t paragraphMarkIndex(const FilterMode& mode) {
  return (mode.noTags ? 2 : 0) + (mode.indentParagraphs ? 1 : 0);
}

constexpr std::size_t longestStopForm() {
  std::size_t longest = rules::kControlMarkerSize;
  for (const EncodedForm& form : encodedForms) longest = std::max<std::size_t>(longest, form.size);
  return longest;
}
static_assert(longestStopForm() <= sizeof StopForm::text);

// The most that one input byte can write: a paragraph start, its own form and a line break.
inline constexpr std::size_t kMostOutputPerByte =
    std::max(rules::kIndentOpen.size, rules::kParagraphOpen.size) + longestStopForm() +
    sizeof kLineEnd;

}  // namespace quilix
