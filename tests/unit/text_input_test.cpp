#include "cli/text_input.h"

#include <gtest/gtest.h>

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
    {"a\r\n\r\nb", "a\n\nb"},
    {"\ra\rb\r\r", "ab"},
    {"ab\x1a"
     "cd",
     "ab"},
    {"\x1a"
     "ab",
     ""},
    {"a\r\x1a\r\nb", "a"},
    {std::string("\xff\xfe\x00z", 4), std::string("\xff\xfe\x00z", 4)},
};

TEST(TextInput, DropsCarriageReturnsAndStopsAtEndOfText) {
  const std::vector<std::vector<std::size_t>> pieceSizes = {{1u << 20}, {1}, {2}, {3, 1}};
  for (const InputCase& c : kCases) {
    for (const auto& pieces : pieceSizes) {
      ChunkedSource source{c.raw, pieces};
      EXPECT_EQ(delivered(source), c.text) << c.raw << " in pieces of " << pieces[0];
    }
  }
}

TEST(TextInput, DoesNotDependOnWhereReadsEnd) {
  // A CR LF pair split across reads, 0x1A as the last byte of a read, a blank line split.
  EXPECT_EQ(delivered(ChunkedSource{"ab\r\ncd", {3}}), "ab\ncd");
  EXPECT_EQ(delivered(ChunkedSource{"ab\x1a"
                                    "cd\x1a",
                                    {3}}),
            "ab");
  EXPECT_EQ(delivered(ChunkedSource{"a\r\n\r\nb", {2, 2}}), "a\n\nb");
}

TEST(TextInput, ReportsAReadErrorAsTheEndOfInput) {
  int error = 0;
  EXPECT_EQ(delivered(ChunkedSource{"ab\r\n", {2}, EISDIR}, &error), "ab\n");
  EXPECT_EQ(error, EISDIR);
  EXPECT_EQ(delivered(ChunkedSource{"ab", {2}}, &error), "ab");
  EXPECT_EQ(error, 0);
}

TEST(TextInput, ReadsInputLargerThanItsBuffer) {
  std::string raw;
  for (int i = 0; i < 50000; ++i) raw += "line\r\n";
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "line\n";
  EXPECT_EQ(delivered(ChunkedSource{raw, {1u << 20}}), text);
}

}  // namespace
}  // namespace quilix
