#include "corpus.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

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

  // True about once in `count` calls.
  bool oneIn(unsigned count) { return below(count) == 0; }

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
constexpr unsigned kAccentChance = 3340;

// How each prose corpus looks: its line ends, the range of its line widths in bytes, whether
// some paragraphs are indented, accented letters, and its quotation marks.
struct ProseStyle {
  Corpus kind;
  std::string_view lineEnd;
  unsigned narrowest;
  unsigned widest;
  bool indents;
  bool accents;
  char openQuote;
  char closeQuote;
};

constexpr char kWindowsOpenQuote = '\x93';
constexpr char kWindowsCloseQuote = '\x94';

constexpr ProseStyle kProseStyles[] = {
    {Corpus::kAscii, "\r\n", 50, 78, true, false, '"', '"'},
    {Corpus::kLatin1, "\r\n", 50, 78, true, true, kWindowsOpenQuote, kWindowsCloseQuote},
    {Corpus::kShort, "\r\n", 20, 30, false, false, '"', '"'},
    {Corpus::kLf, "\n", 50, 78, true, false, '"', '"'},
};

const ProseStyle* proseStyle(Corpus kind) {
  for (const ProseStyle& style : kProseStyles) {
    if (style.kind == kind) return &style;
  }
  return nullptr;
}

// The longest token: an opening quote and parenthesis, the longest word in angle brackets
// with an apostrophe, a closing parenthesis, a punctuation mark and a closing quote.
constexpr std::size_t kLongestToken = kLongestWord + 8;
// A token fits on any line after the widest indent, so no line is wider than its style's
// widest.
constexpr unsigned kWidestIndent = 8;
static_assert(kWidestIndent + kLongestToken <= 50 && kLongestToken <= 30);

// '"', '&', '<', '>' and 0xA0 to 0xFF.
constexpr std::array<unsigned char, 100> kEntityBytes = [] {
  std::array<unsigned char, 100> bytes{'"', '&', '<', '>'};
  for (int c = 0xA0; c <= 0xFF; ++c) bytes[c - 0xA0 + 4] = static_cast<unsigned char>(c);
  return bytes;
}();

constexpr std::size_t kBlock = 4096;

// The share of sentences with a quotation (so that about 1 % of the bytes are quotes) and of
// those with words in parentheses.
constexpr unsigned kQuotedPercent = 44;
constexpr unsigned kParenthesisPercent = 20;

// One word, number or sign of prose with the marks around it, built up byte by byte.
struct Token {
  char bytes[kLongestToken];
  std::size_t size = 0;

  void add(char c) { bytes[size++] = c; }
};

}  // namespace

// Makes the corpus in pieces of a paragraph or a block and hands them out.
class CorpusWriter::Generator {
 public:
  Generator(Corpus kind, std::uint64_t seed)
      : kind_(kind), prose_(proseStyle(kind)), random_(seed) {
    if (prose_ != nullptr) makeVocabulary();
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
  void put(std::string_view text) {
    // An empty text may have no data at all: std::copy, unlike memcpy, takes that.
    std::copy(text.begin(), text.end(), pending_ + size_);
    size_ += text.size();
  }

  void produce() {
    if (prose_ != nullptr) {
      produceParagraph();
      return;
    }
    switch (kind_) {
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
        while (size_ < kBlock) put("\r\n");
        break;
      default:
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

  // One paragraph and the blank line after it. One in eight is a single short sentence on a
  // line of its own; the others run to 2 to 12 lines and end with their last sentence. One
  // in five paragraphs indents its first line, one in twelve every line.
  void produceParagraph() {
    const unsigned lines = random_.oneIn(8) ? 1 : 2 + random_.below(11);
    const unsigned indentStyle = prose_->indents ? random_.below(60) : 0;
    indent_ = indentStyle >= 43 ? makeIndent() : std::string_view();
    indentEveryLine_ = indentStyle >= 55;
    linesBegun_ = 0;
    beginLine();
    if (lines == 1) {
      produceSentence(2 + random_.below(4));
    } else {
      while (linesBegun_ < lines) produceSentence(6 + random_.below(19));
    }
    put(prose_->lineEnd);
    put(prose_->lineEnd);
  }

  // 2 to 8 spaces, or one tab in four.
  std::string_view makeIndent() {
    static constexpr std::string_view kSpaces = "        ";
    if (random_.oneIn(4)) return "\t";
    return kSpaces.substr(0, 2 + random_.below(kWidestIndent - 1));
  }

  void beginLine() {
    if (linesBegun_ > 0) put(prose_->lineEnd);
    lineStart_ = size_;
    if (linesBegun_ == 0 || indentEveryLine_) put(indent_);
    textStart_ = size_;
    width_ = prose_->narrowest + random_.below(prose_->widest - prose_->narrowest + 1);
    ++linesBegun_;
  }

  // A sentence of `count` tokens. Some quote a few of their words, some put a few in
  // parentheses (never across a quotation's end).
  void produceSentence(unsigned count) {
    const auto [quoteFirst, quoteLast] = pickStretch(count, kQuotedPercent);
    auto [parenFirst, parenLast] = pickStretch(count, kParenthesisPercent);
    if (parenFirst <= quoteLast && quoteFirst <= parenLast) parenFirst = parenLast = count;
    for (unsigned w = 0; w < count; ++w) {
      Token token;
      if (w == quoteFirst) token.add(prose_->openQuote);
      if (w == parenFirst) token.add('(');
      addWord(token, w == 0);
      if (w == parenLast) token.add(')');
      if (w + 1 == count) {
        const unsigned end = random_.below(40);
        token.add(end == 0 ? '!' : end < 3 ? '?' : '.');
      } else if (random_.oneIn(10)) {
        token.add(',');
      }
      if (w == quoteLast) token.add(prose_->closeQuote);
      place(token);
    }
  }

  // The first and last of a stretch of 1 to 5 tokens, chosen in `percent` of the sentences;
  // `count` twice for none.
  std::pair<unsigned, unsigned> pickStretch(unsigned count, unsigned percent) {
    if (random_.below(100) >= percent) return {count, count};
    const unsigned first = random_.below(count);
    return {first, std::min(count - 1, first + random_.below(5))};
  }

  // Mostly a word of the vocabulary, per 1200 tokens: 30 numbers, 4 signs '&', 2 signs '<'
  // or '>' and 2 words in angle brackets.
  void addWord(Token& token, bool capital) {
    const unsigned pick = random_.below(1200);
    if (pick < 30) {
      addNumber(token);
    } else if (pick < 34) {
      token.add('&');
    } else if (pick < 36) {
      token.add(pick == 34 ? '<' : '>');
    } else if (pick < 38) {
      token.add('<');
      addVocabularyWord(token, capital);
      token.add('>');
    } else {
      addVocabularyWord(token, capital);
    }
  }

  // 1 to 4 digits, the first not 0.
  void addNumber(Token& token) {
    const unsigned digits = 1 + random_.below(4);
    token.add(static_cast<char>('1' + random_.below(9)));
    for (unsigned i = 1; i < digits; ++i) token.add(static_cast<char>('0' + random_.below(10)));
  }

  // A word of natural length; one in 25 of three letters or more has an apostrophe before
  // its last letter ("don't", "John's").
  void addVocabularyWord(Token& token, bool capital) {
    const int length = lengthTable()[random_.bits(10)];
    const char* word = words_[length - 1][random_.bits(6)].data();
    const bool apostrophe = length >= 3 && random_.oneIn(25);
    for (int i = 0; i < length; ++i) {
      if (apostrophe && i + 1 == length) token.add('\'');
      char c = word[i];
      if (i == 0 && capital) c = static_cast<char>(c - 'a' + 'A');
      if (prose_->accents && i > 0 && random_.bits(16) < kAccentChance)
        c = static_cast<char>(kAccents[random_.bits(5)]);
      token.add(c);
    }
  }

  // The token goes on this line if it fits in the line's width, or in the style's widest
  // while the line is still narrower than the narrowest; else it starts the next line.
  void place(const Token& token) {
    if (size_ > textStart_) {
      const std::size_t used = size_ - lineStart_;
      const std::size_t wanted = used + 1 + token.size;
      const bool fits = wanted <= width_ || (used < prose_->narrowest && wanted <= prose_->widest);
      if (fits) {
        put(' ');
      } else {
        beginLine();
      }
    }
    put(std::string_view(token.bytes, token.size));
  }

  // Room for a block, or for the longest paragraph: 11 lines of 78 bytes (the widest style)
  // and a sentence of 24 tokens that runs on from the last, each on a line of its own at
  // worst.
  static constexpr std::size_t kCapacity = 2 * kBlock;
  static_assert(11 * (78 + 2) + 24 * (kWidestIndent + kLongestToken + 2) + 4 <= kCapacity);

  Corpus kind_;
  const ProseStyle* prose_;
  Random random_;
  char pending_[kCapacity];
  std::size_t size_ = 0;
  std::size_t position_ = 0;
  std::array<std::array<std::array<char, kLongestWord>, 64>, kLongestWord> words_{};
  // The paragraph being written.
  std::string_view indent_;
  bool indentEveryLine_ = false;
  unsigned linesBegun_ = 0;
  // The line being written: where it starts, where its text starts after the indent, and
  // how wide it may grow.
  std::size_t lineStart_ = 0;
  std::size_t textStart_ = 0;
  std::size_t width_ = 0;
};

const CorpusInfo* findCorpus(std::string_view name) {
  for (const CorpusInfo& info : kCorpora) {
    if (name == info.name) return &info;
  }
  return nullptr;
}

// "Quilix" and the kind. The LF corpus takes the seed of the ASCII one, so that it is the
// same text.
std::uint64_t defaultSeed(Corpus kind) {
  if (kind == Corpus::kLf) kind = Corpus::kAscii;
  return 0x5175696C69780000ull + static_cast<std::uint64_t>(kind);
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
