// The block walk against the plain per-byte model on every short sequence of the bytes that
// its shortcuts take apart, at the columns and block offsets where they matter.

#include <gtest/gtest.h>

#include <string>

#include "body/body_filter.h"
#include "body/stop_forms.h"
#include "oracle/reference_body.h"
#include "support.h"
#include "variants.h"

namespace quilix {
namespace {

using testing::settingsFor;
using testing::StringSink;

class BlockWalk : public testing::VariantTest {};
QUILIX_TEST_EACH_VARIANT(BlockWalk);

// Bytes that stop a run, the end of text, and a plain letter.
constexpr char kAlphabet[] = {'a', ' ', '\r', '\n', '\t', '<', '\xe9', '\x01', '\x1a'};
constexpr std::size_t kLongest = 5;

// Where a sequence starts: at a paragraph start, just before the wrapping column, inside
// a paragraph across a block boundary, and after a blank line.
const std::string kPrefixes[] = {"", "p" + std::string(38, 'x'), std::string(61, 'y'), "w\r\n\r\n"};

TEST_P(BlockWalk, EveryShortSequenceGivesTheBodyOfThePlainModel) {
  StringSink sink;
  auto out = std::make_unique<TextOutput>(sink.sink());
  // Every paragraph mark, each with entities and without, since the walk is compiled for each.
  for (const char* letters : {"sd", "sdi", "T", "Ti", "sde", "sdei", "Te", "Tei"}) {
    const auto settings = settingsFor(letters);
    for (const std::string& prefix : kPrefixes) {
      std::string input = prefix;
      // Counts through every sequence of up to kLongest letters of the alphabet.
      std::size_t digits[kLongest] = {};
      for (std::size_t length = 1; length <= kLongest; ++length) {
        std::fill(digits, digits + length, 0);
        for (;;) {
          input.resize(prefix.size());
          for (std::size_t i = 0; i < length; ++i) input += kAlphabet[digits[i]];
          input += "z ";
          sink.bytes.clear();
          BodyFilter filter(settings, *out, *GetParam());
          filter.filterSpan(reinterpret_cast<const unsigned char*>(input.data()), input.size());
          out->flush();
          ASSERT_EQ(sink.bytes, oracle::referenceBody(settings, input))
              << "letters " << letters << " input \"" << input << "\"";
          std::size_t i = 0;
          while (i < length && ++digits[i] == std::size(kAlphabet)) digits[i++] = 0;
          if (i == length) break;
        }
      }
    }
  }
}

// Every byte value at every offset of a block, with and without entities, followed by words
// whose spaces break the line at every offset too: a rule byte that the block code left
// unmarked would be copied as it is, and a space it marked would break no line.
TEST_P(BlockWalk, EveryByteValueAtEveryOffsetGivesTheBodyOfThePlainModel) {
  StringSink sink;
  auto out = std::make_unique<TextOutput>(sink.sink());
  const std::string words = " ab cde fghi j klmnopq rs tuv wxyz ab cd efg hijkl mn opqrs tu vwxyz";
  for (const char* letters : {"T", "Te"}) {
    const Settings settings = settingsFor(letters);
    for (int c = 0; c < 256; ++c) {
      for (std::size_t offset = 0; offset < 2 * 64; ++offset) {
        std::string input = "a" + std::string(offset, 'b');
        input += static_cast<char>(c);
        input += words + words;
        sink.bytes.clear();
        BodyFilter filter(settings, *out, *GetParam());
        filter.filterSpan(reinterpret_cast<const unsigned char*>(input.data()), input.size());
        out->flush();
        ASSERT_EQ(sink.bytes, oracle::referenceBody(settings, input))
            << "letters " << letters << " byte " << c << " at " << offset + 1;
      }
    }
  }
}

// The classes of the bytes are worked out from the rules; these are some they must have come
// to.
TEST(ByteClasses, AreThoseOfTheRules) {
  struct Case {
    unsigned char byte;
    bool ruleByteWithEntities;
    bool ruleByteWithout;
    bool goesOnAfterLineEnd;
  };
  const Case cases[] = {
      {'a', false, false, true}, {' ', false, false, true}, {'~', false, false, true},
      {'<', true, false, true},  {'&', true, false, true},  {'"', true, false, true},
      {'>', true, false, true},  {0xE9, true, false, true}, {0x80, true, false, true},
      {0x9F, true, false, true}, {'\t', true, true, true},  {'\f', true, true, true},
      {'\r', true, true, false}, {'\n', true, true, false}, {0x00, true, true, false},
      {0x08, true, true, false}, {0x1A, true, true, false}, {0x0E, false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kByteClasses<false>.isRuleByte[c.byte], c.ruleByteWithEntities) << int{c.byte};
    EXPECT_EQ(kByteClasses<true>.isRuleByte[c.byte], c.ruleByteWithout) << int{c.byte};
    EXPECT_EQ(kByteClasses<false>.goesOnAfterLineEnd[c.byte], c.goesOnAfterLineEnd) << int{c.byte};
  }
}

// The shortcuts are worked out from the rules; these are the forms they must have come to.
TEST(StopForms, AreTheTextsAndColumnsOfTheRules) {
  const auto& encoded = kStopTables<false>.forms;
  const auto& raw = kStopTables<true>.forms;
  const auto textOf = [](const StopForm& form) { return std::string(form.text, form.size); };
  EXPECT_EQ(textOf(encoded[0xE9]), "&eacute;");
  EXPECT_EQ(encoded[0xE9].breakShift, -6);
  EXPECT_EQ(textOf(raw[0xE9]), "\xe9");
  EXPECT_EQ(encoded['\r'].size, 0);
  EXPECT_EQ(encoded['\r'].breakShift, 1);
  EXPECT_EQ(textOf(encoded[0x02]), "[!CONTROL: 2]");
  const ParagraphMark& mark = kParagraphMarks[paragraphMarkIndex(FilterMode{})];
  EXPECT_EQ(std::string(mark.text.bytes, mark.text.size), " \r\n</P>\r\n\r\n<P>\r\n");
  EXPECT_TRUE(mark.setsColumn);
  EXPECT_EQ(mark.columns, 0);
  const ParagraphMark& indented =
      kParagraphMarks[paragraphMarkIndex(FilterMode{false, false, true})];
  EXPECT_FALSE(indented.setsColumn);
  EXPECT_EQ(indented.columns, 36);
  EXPECT_EQ(std::string(kLineBreakForm.text, kLineBreakForm.size), "\r\n");
}

}  // namespace
}  // namespace quilix
