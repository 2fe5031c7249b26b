// quilix_bench: the body conversion on each corpus, in memory, once with each block variant
// this processor can run ("body/<corpus>/<variant>"). The corpus is fed to the library's
// converter in pieces of 64 KiB, as the program reads them, with a writer that only counts
// the bytes, so that the numbers show what a program that embeds the library gets, without
// the cost of the streams. The context of the output names the variant the program itself
// takes ("block_variant").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "body/block_variants.h"
#include "corpus.h"
#include "lib/converter.h"
#include "quilix.h"

namespace {

using quilix::bench::Corpus;

constexpr std::size_t kCorpusSize = 8u << 20;

constexpr std::size_t kPieceSize = 64 * 1024;

struct CountingSink {
  std::size_t count = 0;

  static int deliver(void* context, const char*, std::size_t size) {
    static_cast<CountingSink*>(context)->count += size;
    return 0;
  }
};

// Each corpus is made once, on first use.
const std::string& corpus(Corpus kind) {
  static std::unique_ptr<std::string> made[std::size(quilix::bench::kCorpora)];
  auto& slot = made[static_cast<std::size_t>(kind)];
  if (!slot) slot = std::make_unique<std::string>(quilix::bench::makeCorpus(kind, kCorpusSize));
  return *slot;
}

void convertBody(benchmark::State& state, Corpus kind, const quilix::BlockVariant* variant) {
  const std::string& input = corpus(kind);
  std::size_t written = 0;
  // The body alone: no sections, no stamp.
  const quilix_options options{"sd", nullptr, nullptr};
  for (auto _ : state) {
    CountingSink sink;
    quilix_converter* converter =
        quilix::newConverter(&options, CountingSink::deliver, &sink, *variant);
    for (std::size_t at = 0; at < input.size(); at += kPieceSize)
      quilix_feed(converter, input.data() + at, std::min(kPieceSize, input.size() - at));
    quilix_finish(converter);
    quilix_free(converter);
    benchmark::DoNotOptimize(sink.count);
    written = sink.count;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  state.counters["out/in"] = static_cast<double>(written) / static_cast<double>(input.size());
}

}  // namespace

int main(int argc, char** argv) {
  // The variants in the program's own order, the fastest first.
  const quilix::BlockVariantList variants = quilix::supportedBlockVariants();
  for (const auto& info : quilix::bench::kCorpora) {
    for (const quilix::BlockVariant* variant : variants) {
      const std::string name = std::string("body/") + info.name + "/" + variant->name;
      benchmark::RegisterBenchmark(name.c_str(), convertBody, info.kind, variant)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::AddCustomContext("block_variant", quilix::chosenBlockVariant().name);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
