// Test helpers: the adapters over strings, and a converter run entirely in memory.
#pragma once

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "body/block_variants.h"
#include "cli/command_line.h"
#include "cli/run.h"
#include "cli/settings.h"
#include "cli/text_input.h"
#include "cli/text_output.h"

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
  // Read ahead on a thread of the input's own, as a pipe is, or in turn.
  ByteSource source(bool readAhead = false) { return ByteSource{read, this, readAhead}; }
};

// The two ways the input reads its source, for the tests that run both.
inline constexpr bool kReadingModes[] = {false, true};
inline const char* readingModeName(bool readAhead) {
  return readAhead ? "read ahead" : "read in turn";
}

inline Settings settingsFor(const std::string& letters, const std::string& title = "") {
  std::vector<const char*> argv{"quilix"};
  const std::string options = "-" + letters;
  argv.push_back(options.c_str());
  argv.push_back(title.c_str());
  Settings settings;
  parseCommandLine(static_cast<int>(argv.size()), argv.data(), settings);
  return settings;
}

// A fixed clock: 1 March 2025, 09:05:07.
inline void fixedClock(std::tm& now) {
  now = std::tm{};
  now.tm_year = 125;
  now.tm_mon = 2;
  now.tm_mday = 1;
  now.tm_hour = 9;
  now.tm_min = 5;
  now.tm_sec = 7;
}
inline constexpr char kFixedStamp[] = "125-03-01 09:05.07";

// The whole conversion in memory, with the input in the given pieces, the body walked by
// the block code of `variant`.
inline std::string convert(const Settings& settings, const std::string& input,
                           std::vector<std::size_t> pieces = {1u << 20},
                           const BlockVariant& variant = chosenBlockVariant()) {
  ChunkedSource source{input, std::move(pieces)};
  StringSink sink;
  auto in = std::make_unique<TextInput>(source.source());
  auto out = std::make_unique<TextOutput>(sink.sink());
  runConversion(settings, *in, *out, fixedClock, variant);
  out->flush();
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
