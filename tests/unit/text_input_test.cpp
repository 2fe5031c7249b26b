/*
 * Drains a TextInput over a scripted source and checks the bytes, the error kept at the end, and
 * the answer to whether a read would wait. The delivered helper does the draining, and also checks
 * that no span is empty and that the end is reported again when asked twice.
 */
#include "cli/text_input.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support.h"

namespace quilix {
namespace {

using testing::ChunkedSource;

// Everything the input delivers, read with the source's pieces.
std::string delivered(ChunkedSource source, int* error = nullptr) {
  TextInput in(source.source());
  std::string text;
  TextSpan span{};
  while (in.next(span)) {
    EXPECT_GT(span.size, 0u);
    text.append(reinterpret_cast<const char*>(span.data), span.size);
  }
  EXPECT_FALSE(in.next(span)) << "end of input is reported again";
  if (error != nullptr) *error = in.error();
  return text;
}

TEST(TextInput, DeliversEveryByteWhereverReadsEnd) {
  // CR and the end-of-text byte are delivered too: they are the converter's to act on.
  const std::string raw = std::string("a\r\n\x1a", 4) + std::string("b\xff\x00z", 4);
  // The 8 bytes arrive whole, one by one, or as 3, 3 and 2.
  for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{1}, std::size_t{3}})
    EXPECT_EQ(delivered(ChunkedSource{raw, {piece}}), raw) << "in pieces of " << piece;
  EXPECT_EQ(delivered(ChunkedSource{"", {1}}), "");
  std::string large;
  for (int i = 0; i < 50000; ++i) large += "line\r\n";
  // A plain comparison keeps 300,000 bytes out of the failure message.
  EXPECT_TRUE(delivered(ChunkedSource{large}) == large) << "input larger than the buffer";
}

TEST(TextInput, ReportsAReadErrorAsTheEndOfInput) {
  int error = 0;
  // The bytes read before the error still arrive; only then does next() return false.
  EXPECT_EQ(delivered(ChunkedSource{"ab\r\n", {2}, EISDIR}, &error), "ab\r\n");
  EXPECT_EQ(error, EISDIR);
  EXPECT_EQ(delivered(ChunkedSource{"ab", {2}}, &error), "ab");
  EXPECT_EQ(error, 0);
}

TEST(TextInput, WouldWaitAsItsSourceSaysUntilTheInputEnds) {
  ChunkedSource source{"ab"};
  source.waits = true;
  TextInput in(source.pipeSource());
  EXPECT_TRUE(in.wouldWait());
  source.waits = false;
  EXPECT_FALSE(in.wouldWait());
  // The source goes on saying that it waits, so the false after the loop must come from the input
  // having ended.
  source.waits = true;
  TextSpan span{};
  while (in.next(span)) {
  }
  EXPECT_FALSE(in.wouldWait()) << "nothing is read after the end";
  ChunkedSource file{"ab"};
  EXPECT_FALSE(TextInput(file.source()).wouldWait()) << "a source that never waits";
}

}  // namespace
}  // namespace quilix
