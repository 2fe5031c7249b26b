// The converter's body against the plain per-byte model: seeded random inputs of several
// kinds under every letter that shapes the body, fed in pieces of every size, and small
// inputs split at every point.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "oracle/reference_body.h"
#include "support.h"
#include "variants.h"

namespace quilix {
namespace {

using testing::convert;
using testing::settingsFor;

// The letters that shape the body; "s" and "d" switch the frame off.
const char* const kBodyLetters[] = {"sd", "sde", "sdi", "sdei", "T", "Te", "Ti", "Tei"};

std::string referenceFor(const char* letters, const std::string& input) {
  return oracle::referenceBody(settingsFor(letters), input);
}

// Inputs that reach every rule: prose with CR LF lines and blank lines, bytes that need the
// rules packed close, long words, runs of line ends, runs of blank lines longer than a block,
// and every byte value at random.
std::string randomInput(std::mt19937& random, int kind, std::size_t size) {
  static const std::string kWords[] = {
      "a",     "to",  "the",   "word",       "caf\xe9", "\x93quoted\x94",
      "<tag>", "A&B", "\"q\"", "longerword", "x"};
  static const char kSpecial[] =
      " \n\r\t\x0b\x0c<>&\"\xe9\xa0\x80\x9f\x01\x08\x1a"
      "ab";
  std::string text;
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  while (text.size() < size) {
    switch (kind) {
      case 0:  // prose
        text += kWords[pick(std::size(kWords))];
        text += pick(9) == 0 ? "\r\n" : pick(40) == 0 ? "\r\n\r\n" : " ";
        break;
      case 1:  // bytes that need the rules, close together
        text += kSpecial[pick(sizeof kSpecial - 1)];
        break;
      case 2:  // long words and few spaces
        text += std::string(pick(120), static_cast<char>('a' + pick(26)));
        text += pick(3) == 0 ? "\n" : " ";
        break;
      case 3:  // runs of line ends between short lines
        text += std::string(pick(5), '\n') + std::string(pick(50), 'y');
        break;
      case 4:  // long runs of blank lines between words
        for (std::size_t n = pick(200); n > 0; --n) text += "\r\n";
        text += kWords[pick(std::size(kWords))];
        break;
      default:  // every byte value
        text += static_cast<char>(pick(256));
        break;
    }
  }
  return text;
}

std::vector<std::size_t> randomPieces(std::mt19937& random) {
  switch (random() % 4) {
    case 0:
      return {1u << 20};
    case 1:
      return {1};
    case 2:
      return {static_cast<std::size_t>(1 + random() % 40)};
    default: {
      std::vector<std::size_t> pieces;
      for (int i = 0; i < 64; ++i) pieces.push_back(1 + random() % 100);
      return pieces;
    }
  }
}

class Chunking : public testing::VariantTest {};
QUILIX_TEST_EACH_VARIANT(Chunking);

TEST_P(Chunking, RandomInputsGiveTheBodyOfThePlainModel) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 400; ++round) {
    const int kind = round % 6;
    const std::size_t size = random() % (round % 10 == 0 ? 20000 : 600);
    const std::string input = randomInput(random, kind, size);
    const char* letters = kBodyLetters[random() % std::size(kBodyLetters)];
    const std::vector<std::size_t> pieces = randomPieces(random);
    ASSERT_EQ(convert(settingsFor(letters), input, pieces, *GetParam()),
              referenceFor(letters, input))
        << "round " << round << " kind " << kind << " letters " << letters << " pieces "
        << pieces[0];
  }
}

TEST_P(Chunking, EverySplitOfSmallInputsGivesTheSameBody) {
  const std::string kInputs[] = {
      "ab\r\n\r\ncd\r\n",
      "a\r\n\r\n\r\n\r\nb \x1a"
      "c",
      std::string(39, 'x') + " " + std::string(38, 'y') + "\r\n\r\nz",
      "\xe9\xe9\xe9\xe9\xe9\xe9 a\x93q\x94 <&> \x01\r\n\x02\r\nb",
      "\n\n\n a \n\n\t\n\x0b\n b",
  };
  for (const std::string& input : kInputs) {
    for (const char* letters : kBodyLetters) {
      const std::string expected = referenceFor(letters, input);
      for (std::size_t split = 0; split <= input.size(); ++split) {
        EXPECT_EQ(
            convert(settingsFor(letters), input, {split == 0 ? input.size() : split}, *GetParam()),
            expected)
            << "letters " << letters << " split at " << split << " of \"" << input << "\"";
      }
    }
  }
}

}  // namespace
}  // namespace quilix
