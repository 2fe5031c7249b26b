#include "corpus.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quilix::bench {

namespace {

// splitmix64: small, fast and the same on every platform, unlike the distributions of the
// standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // `count` random bits, taken from a stored draw while it lasts.
  unsigned bits(int count) {
    if (bitsLeft_ < count) {
      pool_ = next();
      bitsLeft_ = 64;
    }
    const auto value = static_cast<unsigned>(pool_ & ((1ull << count) - 1));
    pool_ >>= count;
    bitsLeft_ -= count;
    return value;
  }

  // A number from 0 to `bound` - 1 (bound at most 2^16), by multiply and shift.
  unsigned below(unsigned bound) { return (bits(16) * bound) >> 16; }

 private:
  std::uint64_t state_;
  std::uint64_t pool_ = 0;
  int bitsLeft_ = 0;
};

// Letters in their English frequencies (per 10,000 letters of running text).
constexpr std::pair<char, int> kLetterWeights[] = {
    {'e', 1270}, {'t', 906}, {'a', 817}, {'o', 751}, {'i', 697}, {'n', 675}, {'s', 633},
    {'h', 609},  {'r', 599}, {'d', 425}, {'l', 403}, {'c', 278}, {'u', 276}, {'m', 241},
    {'w', 236},  {'f', 223}, {'g', 202}, {'y', 197}, {'p', 193}, {'b', 149}, {'v', 98},
    {'k', 77},   {'j', 15},  {'x', 15},  {'q', 10},  {'z', 7}};

// 1024 letters in those proportions, so that ten random bits choose one.
const std::array<char, 1024>& letterTable() {
  static const std::array<char, 1024> table = [] {
    std::array<char, 1024> t{};
    int total = 0;
    for (const auto& [letter, weight] : kLetterWeights) total += weight;
    std::size_t at = 0;
    int sum = 0;
    for (const auto& [letter, weight] : kLetterWeights) {
      sum += weight;
      const auto until = static_cast<std::size_t>(sum * 1024 / total);
      while (at < until) t[at++] = letter;
    }
    while (at < t.size()) t[at++] = 'e';
    return t;
  }();
  return table;
}

// How often an English word has 1, 2, ... 14 letters, per thousand words.
constexpr int kLengthWeights[] = {40, 170, 200, 160, 110, 90, 80, 60, 40, 25, 13, 7, 3, 2};
constexpr int kLongestWord = static_cast<int>(std::size(kLengthWeights));

// 1024 word lengths in those proportions, so that ten random bits choose one.
const std::array<unsigned char, 1024>& lengthTable() {
  static const std::array<unsigned char, 1024> table = [] {
    std::array<unsigned char, 1024> t{};
    int total = 0;
    for (int weight : kLengthWeights) total += weight;
    std::size_t at = 0;
    int sum = 0;
    for (int length = 1; length <= kLongestWord; ++length) {
      sum += kLengthWeights[length - 1];
      const auto until = static_cast<std::size_t>(sum * 1024 / total);
      while (at < until) t[at++] = static_cast<unsigned char>(length);
    }
    return t;
  }();
  return table;
}

// Accented small letters of French, German and Spanish text, the common ones repeated.
constexpr unsigned char kAccents[32] = {
    0xE9, 0xE9, 0xE9, 0xE9, 0xE9, 0xE9, 0xE9, 0xE9, 0xE9, 0xE9, 0xE8, 0xE8, 0xE8, 0xE0, 0xE0, 0xE0,
    0xE7, 0xE7, 0xEA, 0xEA, 0xFC, 0xFC, 0xFC, 0xF6, 0xF6, 0xE4, 0xE4, 0xF1, 0xF4, 0xEE, 0xE2, 0xDF};
// The chance of an accent on a letter after the first, per 65,536: gives about 3 % of all
// bytes.
constexpr unsigned kAccentChance = 3210;

constexpr unsigned char kOpenQuote = 0x93;
constexpr unsigned char kCloseQuote = 0x94;

// '"', '&', '<', '>' and 0xA0 to 0xFF.
constexpr std::array<unsigned char, 100> kEntityBytes = [] {
  std::array<unsigned char, 100> bytes{'"', '&', '<', '>'};
  for (int c = 0xA0; c <= 0xFF; ++c) bytes[c - 0xA0 + 4] = static_cast<unsigned char>(c);
  return bytes;
}();

constexpr std::size_t kBlock = 4096;

}  // namespace

// Makes the corpus in pieces of a paragraph or a block and hands them out.
class CorpusWriter::Generator {
 public:
  Generator(Corpus kind, std::uint64_t seed) : kind_(kind), random_(seed) {
    if (kind_ == Corpus::kAscii || kind_ == Corpus::kLatin1) makeVocabulary();
  }

  void fill(char* buffer, std::size_t size) {
    while (size > 0) {
      if (position_ == size_) {
        size_ = 0;
        position_ = 0;
        produce();
      }
      const std::size_t count = std::min(size, size_ - position_);
      std::memcpy(buffer, pending_ + position_, count);
      position_ += count;
      buffer += count;
      size -= count;
    }
  }

 private:
  void put(char c) { pending_[size_++] = c; }
  void put(unsigned char c) { put(static_cast<char>(c)); }
  void put(const char* text, std::size_t size) {
    std::memcpy(pending_ + size_, text, size);
    size_ += size;
  }

  void produce() {
    switch (kind_) {
      case Corpus::kAscii:
      case Corpus::kLatin1:
        produceParagraph();
        break;
      case Corpus::kRandom:
        while (size_ < kBlock) {
          const auto c = static_cast<unsigned char>(random_.bits(8));
          if (c != 0x1A) put(c);
        }
        break;
      case Corpus::kEntities:
        while (size_ < kBlock) put(kEntityBytes[random_.below(100)]);
        break;
      case Corpus::kSpaces:
        std::memset(pending_, ' ', kBlock);
        size_ = kBlock;
        break;
      case Corpus::kWord:
        while (size_ < kBlock) put(letterTable()[random_.bits(10)]);
        break;
      case Corpus::kBlank:
        while (size_ < kBlock) put("\r\n", 2);
        break;
    }
  }

  // 64 different words of each length, made of letters in their English frequencies.
  void makeVocabulary() {
    for (int length = 1; length <= kLongestWord; ++length) {
      for (auto& word : words_[length - 1]) {
        for (int i = 0; i < length; ++i) word[i] = letterTable()[random_.bits(10)];
      }
    }
  }

  int wordLength() { return lengthTable()[random_.bits(10)]; }

  // One paragraph of 2 to 7 sentences in lines of 60 to 75 columns, each line ended by
  // CR LF, and the blank line after it.
  void produceParagraph() {
    const bool latin1 = kind_ == Corpus::kLatin1;
    const unsigned sentences = 2 + random_.below(6);
    std::size_t lineStart = size_;
    std::size_t width = 60 + random_.below(16);
    for (unsigned s = 0; s < sentences; ++s) {
      const unsigned count = 6 + random_.below(19);
      // About one sentence in six quotes a few of its words.
      unsigned quoteFirst = count;
      unsigned quoteLast = count;
      if (latin1 && random_.below(6) == 0) {
        quoteFirst = random_.below(count);
        quoteLast = std::min(count - 1, quoteFirst + 1 + random_.below(5));
      }
      for (unsigned w = 0; w < count; ++w) {
        // A quote, the word, a closing quote and a punctuation mark.
        char token[kLongestWord + 3];
        std::size_t size = 0;
        if (w == quoteFirst) token[size++] = static_cast<char>(kOpenQuote);
        const int length = wordLength();
        std::memcpy(token + size, words_[length - 1][random_.bits(6)].data(), length);
        if (w == 0) token[size] = static_cast<char>(token[size] - 'a' + 'A');
        if (latin1) {
          for (std::size_t i = size + 1; i < size + length; ++i) {
            if (random_.bits(16) < kAccentChance)
              token[i] = static_cast<char>(kAccents[random_.bits(5)]);
          }
        }
        size += length;
        if (w == quoteLast) token[size++] = static_cast<char>(kCloseQuote);
        if (w + 1 == count) {
          const unsigned end = random_.below(40);
          token[size++] = end == 0 ? '!' : end < 3 ? '?' : '.';
        } else if (random_.below(10) == 0) {
          token[size++] = ',';
        }
        // The word goes on this line if it fits, or starts the next one.
        const std::size_t used = size_ - lineStart;
        if (used > 0 && used + 1 + size > width) {
          put("\r\n", 2);
          lineStart = size_;
          width = 60 + random_.below(16);
        } else if (used > 0) {
          put(' ');
        }
        put(token, size);
      }
    }
    put("\r\n\r\n", 4);
  }

  // Room for a block, or for the longest paragraph: 7 sentences of 24 words, each word
  // with its space, quotes and punctuation, and the line ends.
  static constexpr std::size_t kCapacity = 2 * kBlock;
  static_assert(7 * 24 * (kLongestWord + 3 + 1 + 2) + 4 <= kCapacity);

  Corpus kind_;
  Random random_;
  char pending_[kCapacity];
  std::size_t size_ = 0;
  std::size_t position_ = 0;
  std::array<std::array<std::array<char, kLongestWord>, 64>, kLongestWord> words_{};
};

const CorpusInfo* findCorpus(std::string_view name) {
  for (const CorpusInfo& info : kCorpora) {
    if (name == info.name) return &info;
  }
  return nullptr;
}

std::uint64_t defaultSeed(Corpus kind) {
  return 0x5175696C69780000ull + static_cast<std::uint64_t>(kind);  // "Quilix" and the kind
}

CorpusWriter::CorpusWriter(Corpus kind, std::uint64_t seed)
    : generator_(std::make_unique<Generator>(kind, seed)) {}

CorpusWriter::~CorpusWriter() = default;

void CorpusWriter::fill(char* buffer, std::size_t size) {
  generator_->fill(buffer, size);
}

std::string makeCorpus(Corpus kind, std::size_t size, std::uint64_t seed) {
  std::string bytes(size, '\0');
  CorpusWriter(kind, seed).fill(bytes.data(), size);
  return bytes;
}

}  // namespace quilix::bench
