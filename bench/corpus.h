// Deterministic inputs for the benchmarks: prose shaped like Windows text, random bytes and
// the worst cases of the body filter. The same kind, seed and size always give the same bytes, so
// that numbers taken at different times compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quilix::bench {

// The values also give each corpus its seed, so new kinds come last.
enum class Corpus {
  kAscii,     // English-like prose: CR LF lines of 50 to 78 bytes, paragraphs of 1 to 12 lines,
              // punctuation, quotes, digits, some '<', '>', '&' and indented lines
  kLatin1,    // the same with accented letters (about 3 % of bytes) and quotes 0x93 ... 0x94
  kRandom,    // uniform random bytes, except 0x1A, which would end the text
  kEntities,  // only bytes with an entity: 0xA0 to 0xFF, '&', '<', '>' and '"'
  kSpaces,    // only spaces
  kWord,      // one immense word of letters, no white space at all
  kBlank,     // CR LF CR LF ...: nothing but blank lines
  kShort,     // the ASCII prose in CR LF lines of 20 to 30 bytes, none indented
  kLf,        // the ASCII corpus with bare LF line ends: the same text without its CR bytes
};

struct CorpusInfo {
  Corpus kind;
  const char* name;
  const char* description;
};

inline constexpr CorpusInfo kCorpora[] = {
    {Corpus::kAscii, "ascii", "ASCII prose, CR LF lines of 50-78 bytes"},
    {Corpus::kLatin1, "latin1", "Latin-1 prose, 3 % accents, 0x93/0x94 quotes"},
    {Corpus::kShort, "short", "ASCII prose, CR LF lines of 20-30 bytes"},
    {Corpus::kLf, "lf", "ASCII prose, bare LF line ends"},
    {Corpus::kRandom, "random", "random bytes (no 0x1A)"},
    {Corpus::kEntities, "entities", "only entity bytes"},
    {Corpus::kSpaces, "spaces", "only spaces"},
    {Corpus::kWord, "word", "one immense word"},
    {Corpus::kBlank, "blank", "only blank lines"},
};

// The corpus named `name`, or nullptr.
const CorpusInfo* findCorpus(std::string_view name);

// The seed each corpus uses unless told otherwise.
std::uint64_t defaultSeed(Corpus kind);

// Writes a corpus piece by piece: the pieces joined are the same bytes whatever their sizes.
class CorpusWriter {
 public:
  CorpusWriter(Corpus kind, std::uint64_t seed);
  ~CorpusWriter();
  CorpusWriter(const CorpusWriter&) = delete;
  CorpusWriter& operator=(const CorpusWriter&) = delete;

  // Fills `buffer` with the next `size` bytes.
  void fill(char* buffer, std::size_t size);

 private:
  class Generator;

  std::unique_ptr<Generator> generator_;
};

// The first `size` bytes of a corpus, in memory.
std::string makeCorpus(Corpus kind, std::size_t size, std::uint64_t seed);
inline std::string makeCorpus(Corpus kind, std::size_t size) {
  return makeCorpus(kind, size, defaultSeed(kind));
}

}  // namespace quilix::bench
