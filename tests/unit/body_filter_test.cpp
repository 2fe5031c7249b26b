#include "body/body_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "support.h"
#include "variants.h"

namespace quilix {
namespace {

using testing::dosLines;
using testing::settingsFor;
using testing::StringSink;

// How the input reaches the filter: a byte at a time, as one span, or in spans of 3 bytes.
enum class Feed { kBytes, kWhole, kPieces };

std::string filterBody(const BlockVariant& variant, const Settings& settings,
                       const std::string& input, Feed feed) {
  StringSink sink;
  auto out = std::make_unique<TextOutput>(sink.sink());
  BodyFilter filter(settings, *out, variant);
  const auto* data = reinterpret_cast<const unsigned char*>(input.data());
  switch (feed) {
    case Feed::kBytes:
      for (unsigned char c : input) filter.filterByte(c);
      break;
    case Feed::kWhole:
      filter.filterSpan(data, input.size());
      break;
    case Feed::kPieces:
      for (std::size_t at = 0; at < input.size(); at += 3)
        filter.filterSpan(data + at, std::min<std::size_t>(3, input.size() - at));
      break;
  }
  out->flush();
  return sink.bytes;
}

struct BodyCase {
  const char* letters;
  std::string input;
  std::string body;  // with LF line ends; the output has CR LF
};

std::string repeat(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

const std::string kIndent = "\n<BR>&#160;&#160;&#160;&#160;&#160;";
const std::string k40(40, 'x');
const std::string k39(39, 'x');
const std::string kEnd = "\x1a";  // the end of text

const BodyCase kBodyCases[] = {
    // Paragraphs
    {"", "", ""},
    {"", "a", "\n<P>\na"},
    {"", "\n\na", "  \n<P>\na"},
    {"", "ab\n\ncd\n", "\n<P>\nab \n</P>\n\n<P>\ncd "},
    {"", "a\n\n\n\nb", "\n<P>\na \n</P>\n  \n<P>\nb"},
    {"", "a\nb\n\n", "\n<P>\na b \n</P>\n"},
    // Control bytes are flagged and invisible to the paragraph rules.
    {"", "a\n\x01\nb", "\n<P>\na [!CONTROL: 1]\n</P>\n\n<P>\nb"},
    {"",
     std::string("\0\x08"
                 "a",
                 3),
     "[!CONTROL: 0][!CONTROL: 8]\n<P>\na"},
    // White space becomes one space each and never breaks a line.
    {"",
     "a\tb\x0b\x0c"
     "c",
     "\n<P>\na b  c"},
    {"", k40 + "\tb\n" + "c", "\n<P>\n" + k40 + " b c"},
    // CR bytes are dropped wherever they stand, so CR LF line ends are read as LF.
    {"", "ab\r\n\r\ncd\r\n", "\n<P>\nab \n</P>\n\n<P>\ncd "},
    {"", "\ra\rb\r\r\n\r", "\n<P>\nab "},
    {"", "a\r\r\n\r\n\r\n\r\nb", "\n<P>\na \n</P>\n  \n<P>\nb"},
    {"", "\r\n\r\n\r\na", "   \n<P>\na"},
    {"", k40 + "\r\nb " + k40, "\n<P>\n" + k40 + " b \n" + k40},
    {"", "\x01\r\n\r\x02\nb", "[!CONTROL: 1] [!CONTROL: 2] \n<P>\nb"},
    // Wrapping after the space that passes column 40.
    {"", k40 + " b", "\n<P>\n" + k40 + " \nb"},
    {"", k39 + " b", "\n<P>\n" + k39 + " b"},
    {"", k40 + " " + k40 + " b", "\n<P>\n" + k40 + " \n" + k40 + " \nb"},
    {"", std::string(70000, 'w') + " b c", "\n<P>\n" + std::string(70000, 'w') + " \nb c"},
    // Entities count seven columns, escapes one.
    {"", std::string(6, '\xe9') + " b", "\n<P>\n" + repeat("&eacute;", 6) + " \nb"},
    {"e", std::string(6, '\xe9') + " b", "\n<P>\n" + std::string(6, '\xe9') + " b"},
    {"", std::string(40, '"') + " b", "\n<P>\n" + repeat("&#034;", 40) + " \nb"},
    // Encoding, and raw bytes with "e".
    {"", "<&>\"'\x7f\x0e\x1f", "\n<P>\n&lt;&amp;&gt;&#034;'\x7f\x0e\x1f"},
    {"", "\x80\x93\x9f",
     "\n<P>\n[!UNSUPPORTED: 128 \x80][!UNSUPPORTED: 147 \x93]"
     "[!UNSUPPORTED: 159 \x9f]"},
    {"", "\xa0\xff", "\n<P>\n&nbsp;&yuml;"},
    {"e", "<&\x80\xa0\xff\"\x0e\x1f", "\n<P>\n<&\x80\xa0\xff\"\x0e\x1f"},
    {"e", "a\x02", "\n<P>\na[!CONTROL: 2]"},
    // The end of text ends the body wherever it stands: nothing from it on is taken.
    {"", kEnd + "ab", ""},
    {"", "ab" + kEnd + "cd\n\ne", "\n<P>\nab"},
    {"", "a\r\n" + kEnd + "b", "\n<P>\na "},
    {"", "a\n\n" + kEnd + "b", "\n<P>\na \n</P>\n"},
    {"", "\xe9\r" + kEnd + "b", "\n<P>\n&eacute;"},
    {"", k40 + " " + kEnd + "b", "\n<P>\n" + k40 + " \n"},
    {"", std::string(100, 'x') + kEnd + std::string(100, 'y'), "\n<P>\n" + std::string(100, 'x')},
    {"e", "a\t" + kEnd + "b", "\n<P>\na "},
    // Without tags the rules run but write nothing.
    {"T", "a\n\nb", "a b"},
    {"T", "\n\n" + k40 + " b\n\n\nc", "  " + k40 + " \nb  c"},
    // Indented paragraphs: the column grows by 35 at each start.
    {"i", "ab\n\ncd", kIndent + "ab \n" + kIndent + "cd"},
    {"i", "ab\n\ncd e", kIndent + "ab \n" + kIndent + "cd \ne"},
    {"i", "abcd e", kIndent + "abcd e"},
    {"i", "abcde f", kIndent + "abcde \nf"},
    {"iT", "a\n\nb", "a b"},
};

std::string describe(const BodyCase& c) {
  std::string text = "letters \"" + std::string(c.letters) + "\" input \"";
  text += c.input.substr(0, 60);
  return text + "\"";
}

class BodyFilterTest : public testing::VariantTest {};
QUILIX_TEST_EACH_VARIANT(BodyFilterTest);

TEST_P(BodyFilterTest, GivesTheBodyOfEachCaseHoweverItIsFed) {
  for (const BodyCase& c : kBodyCases) {
    const auto settings = settingsFor(c.letters);
    const std::string expected = dosLines(c.body);
    for (Feed feed : {Feed::kBytes, Feed::kWhole, Feed::kPieces}) {
      EXPECT_EQ(filterBody(*GetParam(), settings, c.input, feed), expected)
          << describe(c) << " feed " << static_cast<int>(feed);
    }
  }
}

TEST_P(BodyFilterTest, SaysWhenTheTextHasEnded) {
  StringSink sink;
  auto out = std::make_unique<TextOutput>(sink.sink());
  BodyFilter filter(Settings{}, *out, *GetParam());
  EXPECT_TRUE(filter.filterSpan(reinterpret_cast<const unsigned char*>("ab"), 2));
  const std::string ended = "c" + kEnd + "d";
  EXPECT_FALSE(
      filter.filterSpan(reinterpret_cast<const unsigned char*>(ended.data()), ended.size()));
  EXPECT_FALSE(filter.filterByte('e'));
  out->flush();
  EXPECT_EQ(sink.bytes, dosLines("\n<P>\nabc"));
}

}  // namespace
}  // namespace quilix
