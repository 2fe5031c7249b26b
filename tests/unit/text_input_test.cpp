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

struct InputCase {
  std::string raw;
  std::string text;
};

const InputCase kCases[] = {
    {"", ""},
    {"a\r\n\r\nb", "a\r\n\r\nb"},
    {"ab\x1a"
     "cd",
     "ab"},
    {"\x1a"
     "ab",
     ""},
    {"a\r\x1a\r\nb", "a\r"},
    {std::string("\xff\xfe\x00z", 4), std::string("\xff\xfe\x00z", 4)},
};

TEST(TextInput, StopsAtEndOfText) {
  const std::vector<std::vector<std::size_t>> pieceSizes = {{1u << 20}, {1}, {2}, {3, 1}};
  for (const InputCase& c : kCases) {
    for (const auto& pieces : pieceSizes) {
      ChunkedSource source{c.raw, pieces};
      EXPECT_EQ(delivered(source), c.text) << c.raw << " in pieces of " << pieces[0];
    }
  }
}

TEST(TextInput, DoesNotDependOnWhereReadsEnd) {
  // 0x1A as the last byte of a read, and as the first.
  EXPECT_EQ(delivered(ChunkedSource{"ab\x1a"
                                    "cd\x1a",
                                    {3}}),
            "ab");
  EXPECT_EQ(delivered(ChunkedSource{"abc\x1a"
                                    "d",
                                    {3}}),
            "abc");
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
