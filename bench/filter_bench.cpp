// quilix_bench: the body conversion on each corpus, in memory, once with each block variant
// this processor can run ("body/<corpus>/<variant>"). The corpus goes through TextInput and
// BodyFilter::filterSpan into a TextOutput whose sink only counts the bytes, so that the
// numbers show the converter without the cost of the streams. The context of the output
// names the variant the program itself takes ("block_variant").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "body/block_variants.h"
#include "body/body_filter.h"
#include "cli/settings.h"
#include "cli/text_input.h"
#include "cli/text_output.h"
#include "corpus.h"

namespace {

using quilix::bench::Corpus;

constexpr std::size_t kCorpusSize = 8u << 20;

// Hands out a string in pieces as large as the reader asks for.
struct MemorySource {
  const std::string& bytes;
  std::size_t offset = 0;

  static long read(void* context, char* buffer, std::size_t capacity) {
    auto* self = static_cast<MemorySource*>(context);
    const std::size_t count = std::min(capacity, self->bytes.size() - self->offset);
    std::memcpy(buffer, self->bytes.data() + self->offset, count);
    self->offset += count;
    return static_cast<long>(count);
  }
};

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
  const quilix::Settings settings;
  std::size_t written = 0;
  for (auto _ : state) {
    MemorySource source{input};
    CountingSink sink;
    auto in = std::make_unique<quilix::TextInput>(quilix::ByteSource{MemorySource::read, &source});
    auto out = std::make_unique<quilix::TextOutput>(quilix::ByteSink{CountingSink::deliver, &sink});
    quilix::BodyFilter filter(settings, *out, *variant);
    quilix::TextSpan span{};
    while (in->next(span)) {
      if (!filter.filterSpan(span.data, span.size)) break;
    }
    out->flush();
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
