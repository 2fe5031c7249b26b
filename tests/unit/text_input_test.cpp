#include "cli/text_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "support.h"

namespace quilix {
namespace {

using testing::ChunkedSource;

// Everything that reaches the filter, read with the source's pieces, in turn or ahead.
std::string delivered(ChunkedSource source, int* error = nullptr, bool readAhead = false) {
  auto in = std::make_unique<TextInput>(source.source(readAhead));
  std::string text;
  TextSpan span{};
  while (in->next(span)) {
    EXPECT_GT(span.size, 0u);
    text.append(reinterpret_cast<const char*>(span.data), span.size);
  }
  EXPECT_FALSE(in->next(span)) << "end of input is reported again";
  if (error != nullptr) *error = in->error();
  return text;
}

TEST(TextInput, DeliversEveryByteWhereverReadsEnd) {
  // CR is delivered, and so is the end-of-text byte, the body filter's to act on. Read in
  // turn, the filter stops the reading; read ahead, it stops after the piece that holds it.
  const std::string raw = std::string("a\r\n\x1a", 4) + std::string("b\xff\x00z", 4);
  const struct {
    std::vector<std::size_t> pieces;
    std::size_t readAhead;  // the bytes delivered up to the end of the piece with the 0x1A
  } cases[] = {{{1u << 20}, 8}, {{1}, 4}, {{2}, 4}, {{3, 1}, 4}, {{3, 2}, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(delivered(ChunkedSource{raw, c.pieces}), raw) << "in pieces of " << c.pieces[0];
    EXPECT_EQ(delivered(ChunkedSource{raw, c.pieces}, nullptr, true), raw.substr(0, c.readAhead))
        << "read ahead, in pieces of " << c.pieces[0];
  }
  for (const bool readAhead : testing::kReadingModes)
    EXPECT_EQ(delivered(ChunkedSource{"", {1}}, nullptr, readAhead), "");
}

TEST(TextInput, ReportsAReadErrorAsTheEndOfInput) {
  for (const bool readAhead : testing::kReadingModes) {
    int error = 0;
    EXPECT_EQ(delivered(ChunkedSource{"ab\r\n", {2}, EISDIR}, &error, readAhead), "ab\r\n");
    EXPECT_EQ(error, EISDIR) << testing::readingModeName(readAhead);
    EXPECT_EQ(delivered(ChunkedSource{"ab", {2}}, &error, readAhead), "ab");
    EXPECT_EQ(error, 0) << testing::readingModeName(readAhead);
  }
}

TEST(TextInput, ReadingAheadStaysWithinItsRingAndEndsWithTheInput) {
  // A long source, and a caller that stops after a few pieces, as after a failed write: the
  // reading thread has read at most a ring ahead of the caller, and ends with the input.
  ChunkedSource source{std::string(1u << 20, 'x'), {1000}};
  auto in = std::make_unique<TextInput>(source.source(true));
  TextSpan span{};
  for (int piece = 0; piece < 3; ++piece) ASSERT_TRUE(in->next(span));
  in.reset();
  EXPECT_LE(source.piece, 3 + TextInput::kBuffers);
}

// Equal texts, or where they first differ: texts too long to show whole.
::testing::AssertionResult sameText(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const auto differs =
      std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first;
  const std::size_t at = static_cast<std::size_t>(differs - actual.begin());
  return ::testing::AssertionFailure()
         << actual.size() << " bytes, expected " << expected.size() << "; they differ from byte "
         << at << ": " << ::testing::PrintToString(actual.substr(at, 16)) << ", expected "
         << ::testing::PrintToString(expected.substr(at, 16));
}

TEST(TextInput, ReadsInputLargerThanItsBuffer) {
  std::string raw;
  for (int i = 0; i < 50000; ++i) raw += "line\r\n";
  // Whole buffers, and small pieces that fill the ring to the brim again and again.
  for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{1000}})
    for (const bool readAhead : testing::kReadingModes)
      EXPECT_TRUE(sameText(delivered(ChunkedSource{raw, {piece}}, nullptr, readAhead), raw))
          << testing::readingModeName(readAhead) << ", in pieces of " << piece;
}

}  // namespace
}  // namespace quilix
