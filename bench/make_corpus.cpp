// make_corpus: writes a benchmark corpus to standard output.
//
//   make_corpus KIND SIZE [SEED]
//   make_corpus --list      (each kind, a TAB and its description, one a line)
//
// SIZE is a byte count with an optional suffix K, M or G (powers of 1024). Without SEED the
// corpus's own fixed seed is used, so the same command always writes the same bytes.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "corpus.h"

namespace {

void printUsage(std::FILE* to) {
  std::fputs("usage: make_corpus KIND SIZE [SEED]\n  SIZE: bytes, or with K, M or G\n  KIND:\n",
             to);
  for (const auto& info : quilix::bench::kCorpora) {
    std::fprintf(to, "    %-9s %s\n", info.name, info.description);
  }
}

// "4096", "16M", "4G": false when it is no such size.
bool parseSize(const char* text, unsigned long long& size) {
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  size = std::strtoull(text, &end, 10);
  if (errno == ERANGE) return false;
  unsigned shift = 0;
  if (*end == 'K' || *end == 'k') shift = 10;
  if (*end == 'M' || *end == 'm') shift = 20;
  if (*end == 'G' || *end == 'g') shift = 30;
  if (shift != 0) ++end;
  if (*end != '\0' || size > (~0ull >> shift)) return false;
  size <<= shift;
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& info : quilix::bench::kCorpora) {
      std::printf("%s\t%s\n", info.name, info.description);
    }
    return 0;
  }
  const quilix::bench::CorpusInfo* info = argc >= 3 ? quilix::bench::findCorpus(argv[1]) : nullptr;
  unsigned long long size = 0;
  if (argc < 3 || argc > 4 || info == nullptr || !parseSize(argv[2], size)) {
    printUsage(stderr);
    return 1;
  }
  std::uint64_t seed = quilix::bench::defaultSeed(info->kind);
  if (argc == 4) {
    char* end = nullptr;
    errno = 0;
    seed = std::strtoull(argv[3], &end, 0);
    if (argv[3][0] < '0' || argv[3][0] > '9' || *end != '\0' || errno == ERANGE) {
      printUsage(stderr);
      return 1;
    }
  }

  quilix::bench::CorpusWriter writer(info->kind, seed);
  std::vector<char> block(1 << 20);
  while (size > 0) {
    const std::size_t count = size < block.size() ? static_cast<std::size_t>(size) : block.size();
    writer.fill(block.data(), count);
    if (std::fwrite(block.data(), 1, count, stdout) != count) break;
    size -= count;
  }
  if (size > 0 || std::fflush(stdout) != 0) {
    std::perror("make_corpus: cannot write standard output");
    return 2;
  }
  return 0;
}
