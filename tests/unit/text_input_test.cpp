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

// Everything that reaches the filter, read with the source's pieces.
std::string delivered(ChunkedSource source, int* error = nullptr) {
  auto in = std::make_unique<TextInput>(source.source());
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
  // The end-of-text byte is the body filter's to act on, and CR is delivered too.
  const std::string raw = std::string("a\r\n\x1a", 4) + std::string("b\xff\x00z", 4);
  for (const std::vector<std::size_t>& pieces :
       std::vector<std::vector<std::size_t>>{{1u << 20}, {1}, {2}, {3, 1}}) {
    EXPECT_EQ(delivered(ChunkedSource{raw, pieces}), raw) << "in pieces of " << pieces[0];
  }
  EXPECT_EQ(delivered(ChunkedSource{"", {1}}), "");
}

TEST(TextInput, ReportsAReadErrorAsTheEndOfInput) {
  int error = 0;
  EXPECT_EQ(delivered(ChunkedSource{"ab\r\n", {2}, EISDIR}, &error), "ab\r\n");
  EXPECT_EQ(error, EISDIR);
  EXPECT_EQ(delivered(ChunkedSource{"ab", {2}}, &error), "ab");
  EXPECT_EQ(error, 0);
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
  EXPECT_TRUE(sameText(delivered(ChunkedSource{raw, {1u << 20}}), raw));
}

}  // namespace
}  // namespace quilix
