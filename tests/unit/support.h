// Test helpers: the adapters over strings, and the library's converter run in memory.
#pragma once

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "body/block_variants.h"
#include "cli/text_input.h"
#include "common/settings.h"
#include "common/text_output.h"
#include "lib/converter.h"
#include "quilix.h"

namespace quilix::testing {

// A sink that appends to a string; it fails with `failWith` once `room` bytes are taken.
struct StringSink {
  std::string bytes;
  std::size_t room = static_cast<std::size_t>(-1);
  int failWith = 0;

  static int deliver(void* context, const char* data, std::size_t size) {
    auto* self = static_cast<StringSink*>(context);
    if (size > self->room) return self->failWith;
    self->bytes.append(data, size);
    self->room -= size;
    return 0;
  }
  ByteSink sink() { return ByteSink{deliver, this}; }
};

// A source that hands out `bytes` in pieces of the given sizes (the last size repeats), and
// then ends with end of file, or with `failWith` when that is set.
struct ChunkedSource {
  std::string bytes;
  std::vector<std::size_t> pieces{1u << 20};
  int failWith = 0;
  std::size_t offset = 0;
  std::size_t piece = 0;

  static long read(void* context, char* buffer, std::size_t capacity) {
    auto* self = static_cast<ChunkedSource*>(context);
    if (self->offset == self->bytes.size()) return self->failWith ? -self->failWith : 0;
    std::size_t size = self->pieces[std::min(self->piece, self->pieces.size() - 1)];
    ++self->piece;
    size = std::min({size, capacity, self->bytes.size() - self->offset});
    std::memcpy(buffer, self->bytes.data() + self->offset, size);
    self->offset += size;
    return static_cast<long>(size);
  }
  // A source that never waits, as a file; or one that says whether a read would wait
  // (as a pipe does), from `waits`, and counts the times it was asked.
  ByteSource source() { return ByteSource{read, nullptr, this}; }
  bool waits = false;
  std::size_t waitChecks = 0;
  static bool wouldWait(void* context) {
    auto* self = static_cast<ChunkedSource*>(context);
    ++self->waitChecks;
    return self->waits;
  }
  ByteSource pipeSource() { return ByteSource{read, wouldWait, this}; }
};

// The letters and title of a conversion as the library takes them, and the settings they
// give, for the model and the checks.
struct TestSettings : Settings {
  std::string flags;
  std::string typedTitle;
};

inline TestSettings settingsFor(const std::string& letters, const std::string& title = "") {
  TestSettings settings;
  settings.flags = letters;
  settings.typedTitle = title;
  const quilix_options options{letters.c_str(), title.c_str(), nullptr};
  settingsOf(&options, settings);
  return settings;
}

// A fixed moment: 1 March 2025, 09:05:07.
inline std::tm fixedTime() {
  std::tm moment{};
  moment.tm_year = 125;
  moment.tm_mon = 2;
  moment.tm_mday = 1;
  moment.tm_hour = 9;
  moment.tm_min = 5;
  moment.tm_sec = 7;
  return moment;
}
inline constexpr char kFixedStamp[] = "125-03-01 09:05.07";

using ConverterHandle = std::unique_ptr<quilix_converter, decltype(&quilix_free)>;

// A converter for `settings` at the fixed time that writes to `sink`, its body walked by
// the block code of `variant`.
inline ConverterHandle converterFor(const TestSettings& settings, StringSink& sink,
                                    const BlockVariant& variant = chosenBlockVariant()) {
  const std::tm time = fixedTime();
  const quilix_options options{settings.flags.c_str(), settings.typedTitle.c_str(), &time};
  return ConverterHandle(newConverter(&options, StringSink::deliver, &sink, variant), quilix_free);
}

// The whole conversion in memory, the input fed in the given pieces (the last size
// repeats), the body walked by the block code of `variant`.
inline std::string convert(const TestSettings& settings, const std::string& input,
                           std::vector<std::size_t> pieces = {1u << 20},
                           const BlockVariant& variant = chosenBlockVariant()) {
  StringSink sink;
  const ConverterHandle converter = converterFor(settings, sink, variant);
  std::size_t offset = 0;
  for (std::size_t piece = 0; offset < input.size(); ++piece) {
    const std::size_t size =
        std::min(pieces[std::min(piece, pieces.size() - 1)], input.size() - offset);
    quilix_feed(converter.get(), input.data() + offset, size);
    offset += size;
  }
  quilix_finish(converter.get());
  return sink.bytes;
}

// The option letters of the bits of `mask`, one bit for each of "Tedhsti".
inline std::string lettersOf(unsigned mask) {
  static constexpr char kLetters[] = "Tedhsti";
  std::string letters;
  for (unsigned bit = 0; bit < 7; ++bit)
    if (mask & (1u << bit)) letters += kLetters[bit];
  return letters;
}

// The same letters with the frame switched off, so that the conversion gives the body alone.
inline std::string bodyLetters(std::string letters) {
  letters.erase(std::remove(letters.begin(), letters.end(), 't'), letters.end());
  return letters + "sd";
}

// Turns every LF into CR LF, the output's line ends.
inline std::string dosLines(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

}  // namespace quilix::testing
