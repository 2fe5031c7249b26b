// Fuzz target: the whole conversion in memory, for any text, any option letters, any title
// and any way of splitting the text into reads. Checks what must hold for every input and
// traps at the first violation.
//
// The input starts with four header bytes (missing ones count as zero), then the title,
// then the text:
//   0: option letters, bit i for "Tedhsti"[i]; bit 7: the input ends in a read error
//   1: reads: bits 0-3 give the largest piece, 1 to 15 bytes (15: whatever fits);
//      bits 4-7 seed the sequence of piece sizes
//   2: bits 0-4: title length; bits 5-7: how often the text is repeated
//   3: 0, or the output fails with ENOSPC once (b - 1)^2 * 16 bytes are taken

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "body/block_variants.h"
#include "cli/run.h"
#include "cli/text_input.h"
#include "fuzz/reference.h"
#include "lib/converter.h"
#include "unit/support.h"

namespace {

using quilix::Settings;
using quilix::TextInput;
using quilix::testing::TestSettings;

constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kRepeats[] = {1, 1, 1, 1, 2, 3, 64, 4096};
constexpr std::size_t kLargestText = 72 * 1024;

// Reports the broken rule and stops the fuzzer with a crash it records.
[[noreturn]] void violated(const char* rule) {
  std::fprintf(stderr, "fuzz_convert: %s\n", rule);
  __builtin_trap();
}

void require(bool holds, const char* rule) {
  if (!holds) violated(rule);
}

// Hands out the text in pieces of pseudo-random sizes, then ends with end of file or with
// EIO. Counts its reads, so that the run's stop after a failed write can be checked.
struct PieceSource {
  std::string_view bytes;
  std::size_t largest;  // 0: as much as the reader asks for
  std::uint32_t state;
  bool failAtEnd;
  std::size_t offset = 0;
  std::size_t reads = 0;

  static long read(void* context, char* buffer, std::size_t capacity) {
    auto* self = static_cast<PieceSource*>(context);
    ++self->reads;
    const std::size_t left = self->bytes.size() - self->offset;
    if (left == 0) return self->failAtEnd ? -EIO : 0;
    std::size_t size = std::min(capacity, left);
    if (self->largest != 0) {
      self->state = self->state * 1103515245u + 12345u;
      size = std::min<std::size_t>(size, 1 + (self->state >> 16) % self->largest);
    }
    std::copy_n(self->bytes.data() + self->offset, size, buffer);
    self->offset += size;
    return static_cast<long>(size);
  }
};

// Takes `room` bytes, delivering part of a block when only part fits, then fails with
// ENOSPC like a disk that fills up. Notes how many reads the source had made by then.
struct FillingSink {
  std::size_t room;
  const PieceSource* source;
  std::string& bytes;
  std::size_t readsAtFailure = 0;
  bool failed = false;

  static int deliver(void* context, const char* data, std::size_t size) {
    auto* self = static_cast<FillingSink*>(context);
    const std::size_t taken = std::min(size, self->room);
    self->bytes.append(data, taken);
    self->room -= taken;
    if (taken == size) return 0;
    if (!self->failed) self->readsAtFailure = self->source->reads;
    self->failed = true;
    return ENOSPC;
  }
};

// Every large block of memory here is allocated once and reused, for all conversions of
// all inputs. Allocated anew, as each conversion's input and converter (half a megabyte
// between the two, their buffers held inside them) and each output string would be, a block
// this large costs AddressSanitizer freshly mapped pages and the poisoning of their shadow
// every time, far more than converting a small input: such an input took well over a
// millisecond instead of under a tenth of one.

// One object of type T at a time, built in storage that every conversion reuses. Between
// objects the storage is poisoned, so that AddressSanitizer still reports a use after the
// end of a conversion, as it would for freed memory.
template <typename T>
class Reused {
 public:
  template <typename... Arguments>
  explicit Reused(Arguments&&... arguments)
      : object_(new (unpoisoned()) T(std::forward<Arguments>(arguments)...)) {}
  ~Reused() {
    object_->~T();
    ASAN_POISON_MEMORY_REGION(storage(), sizeof(T));
  }
  Reused(const Reused&) = delete;
  Reused& operator=(const Reused&) = delete;
  T& operator*() const { return *object_; }
  T* operator->() const { return object_; }

 private:
  static void* storage() {
    alignas(T) static unsigned char bytes[sizeof(T)];
    return bytes;
  }
  static void* unpoisoned() {
    ASAN_UNPOISON_MEMORY_REGION(storage(), sizeof(T));
    return storage();
  }
  T* object_;
};

// Strings that keep their storage from one input to the next: each is cleared, never freed.
struct Buffers {
  std::string raw;
  std::string body;
  std::string document;
  std::string cut;
};

struct Outcome {
  std::string_view output;  // in the string the caller gave
  bool inputFailed;
  bool outputFailed;
};

// The conversion as the program runs it, into `output`, which is cleared first: the pieces
// read through its input and fed to a converter at the fixed time, its body walked by
// `variant`.
Outcome convert(const TestSettings& settings, PieceSource source, std::string& output,
                std::size_t room = SIZE_MAX,
                const quilix::BlockVariant& variant = quilix::chosenBlockVariant()) {
  output.clear();
  FillingSink sink{room, &source, output};
  const std::tm time = quilix::testing::fixedTime();
  const Reused<TextInput> in(quilix::ByteSource{PieceSource::read, nullptr, &source});
  const Reused<quilix_converter> converter(settings, &time,
                                           quilix::ByteSink{FillingSink::deliver, &sink}, variant);
  const int status = quilix::runConversion(&*converter, *in);
  require((status == quilix::kFailed) == (sink.failed || in->failed()),
          "the exit status tells a failed stream");
  if (sink.failed) {
    require(source.reads <= sink.readsAtFailure + 1, "the run stops reading after a failed write");
  }
  return Outcome{output, in->failed(), sink.failed};
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool holdsBareLineFeed(std::string_view text) {
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    if (at == 0 || text[at - 1] != '\r') return true;
  }
  return false;
}

std::string stampLine() {
  return std::string("<!-- Raw file converted by Quilix: ") + quilix::testing::kFixedStamp +
         " -->\r\n";
}

// What must come before the body: the opening as `settings` ask, then the heading.
void checkOpening(std::string_view before, const Settings& s, const std::string& title) {
  using quilix::testing::dosLines;
  const bool tags = !s.noTags;
  const std::string heading = tags && s.titleHeading ? dosLines("\n<H3>" + title + "</H3>\n") : "";
  require(endsWith(before, heading), "the heading ends the opening");
  before.remove_suffix(heading.size());
  if (!tags || s.noSections) {
    require(before.empty(), "no opening without sections");
    return;
  }
  const std::string_view doctype =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n\r\n<HTML>\r\n";
  require(startsWith(before, doctype), "the DOCTYPE and HTML lines come first");
  before.remove_prefix(doctype.size());
  if (!s.noHead) {
    const std::string shown =
        title.empty() ? "*** Untitled Raw Text With HTML Entities by Quilix ***" : title;
    const std::string head = dosLines("\n<HEAD>\n<TITLE>\n" + shown + "\n</TITLE>\n</HEAD>\n");
    require(startsWith(before, head), "the HEAD section holds the title as typed");
    before.remove_prefix(head.size());
  }
  const std::string_view body = "\r\n<BODY>\r\n\r\n";
  require(startsWith(before, body), "the BODY start follows the HTML or HEAD section");
  before.remove_prefix(body.size());
  const std::string stamp = stampLine();
  require(endsWith(before, stamp), "the comment block ends with the stamp");
  // Six comment lines in all.
  int lines = 0;
  while (!before.empty()) {
    const std::size_t end = before.find("\r\n");
    require(end != std::string_view::npos, "every comment line is ended");
    const std::string_view line = before.substr(0, end);
    require(startsWith(line, "<!-- ") && endsWith(line, " -->"), "comment lines are comments");
    before.remove_prefix(end + 2);
    ++lines;
  }
  require(lines == 6, "the comment block has six lines");
}

}  // namespace

// Names the block variants that every input is converted with, those this processor runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::fprintf(stderr, "fuzz_convert: block variants");
  for (const quilix::BlockVariant* variant : quilix::supportedBlockVariants()) {
    std::fprintf(stderr, " %s", variant->name);
  }
  std::fprintf(stderr, "\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t header[kHeaderSize] = {};
  const std::size_t headerSize = std::min(size, kHeaderSize);
  std::copy_n(data, headerSize, header);
  data += headerSize;
  size -= headerSize;

  const std::string letters = quilix::testing::lettersOf(header[0] & 0x7F);
  const bool failAtEnd = (header[0] & 0x80) != 0;
  const std::size_t largest = (header[1] & 0x0F) == 0x0F ? 0 : (header[1] & 0x0F) + 1u;
  const std::uint32_t seed = header[1] >> 4;
  const std::size_t titleSize = std::min<std::size_t>(header[2] & 0x1F, size);
  const std::size_t repeats = kRepeats[header[2] >> 5];
  const std::size_t room =
      header[3] == 0 ? SIZE_MAX : std::size_t{header[3] - 1u} * (header[3] - 1u) * 16;

  const std::string title(reinterpret_cast<const char*>(data), titleSize);
  const std::string_view text(reinterpret_cast<const char*>(data) + titleSize, size - titleSize);
  static Buffers buffers;
  std::string& raw = buffers.raw;
  raw.clear();
  for (std::size_t i = 0; i < repeats && raw.size() + text.size() <= kLargestText; ++i) raw += text;

  const TestSettings settings = quilix::testing::settingsFor(letters, title);
  // The title as the command line leaves it: up to the first zero byte, at most 79 bytes.
  const std::string typed = title.substr(0, std::min(title.find('\0'), quilix::kTitleCapacity));
  require(typed == settings.title, "the title is kept as typed");

  const PieceSource source{raw, largest, seed, failAtEnd};
  const bool readFails = failAtEnd && raw.find('\x1a') == std::string::npos;

  // The body alone, no opening, heading, trailer or closing, from every block variant; the
  // one the program takes is among them, so the document's body must be the model's.
  const TestSettings bodySettings =
      quilix::testing::settingsFor(quilix::testing::bodyLetters(letters));
  const std::string expectedBody = quilix::fuzz::referenceBody(settings, raw);
  const quilix::BlockVariant& chosen = quilix::chosenBlockVariant();
  bool chosenChecked = false;
  for (const quilix::BlockVariant* variant : quilix::supportedBlockVariants()) {
    const Outcome outcome = convert(bodySettings, source, buffers.body, SIZE_MAX, *variant);
    require(outcome.output == expectedBody, "the body follows the per-byte rules");
    require(outcome.inputFailed == readFails, "a read error is kept");
    chosenChecked |= variant == &chosen;
  }
  require(chosenChecked, "the program's block variant is among the supported ones");
  const std::string& body = expectedBody;

  // The whole document: opening and heading, the body, trailer and closing.
  const Outcome full = convert(settings, source, buffers.document);
  require(!holdsBareLineFeed(full.output), "every LF is preceded by CR");
  require(full.inputFailed == readFails, "a read error is kept");
  const bool tags = !settings.noTags;
  const bool sections = tags && !settings.noSections;
  std::string after;
  if (!readFails) {
    if (tags && !settings.noStamp) {
      after += std::string("\r\n<P>\r\n<TT>\r\nRaw file generated by Quilix: ") +
               quilix::testing::kFixedStamp + "\r\n</TT>\r\n</P>\r\n";
    }
    if (sections) after += "\r\n</BODY>\r\n\r\n</HTML>\r\n";
  }
  require(endsWith(full.output, after), "the trailer and closing end a complete document");
  require(full.output.size() >= after.size() + body.size(), "the document holds the body");
  const std::size_t bodyAt = full.output.size() - after.size() - body.size();
  require(std::string_view(full.output).substr(bodyAt, body.size()) == body,
          "the body stands between the opening and the trailer");
  checkOpening(std::string_view(full.output).substr(0, bodyAt), settings, typed);

  // A sink that fills up: everything before the failure is delivered, nothing after it.
  if (room != SIZE_MAX) {
    const Outcome cut = convert(settings, source, buffers.cut, room);
    require(cut.outputFailed == (full.output.size() > room), "a write failure is kept");
    require(cut.output == full.output.substr(0, std::min(room, full.output.size())),
            "the output up to a write failure is complete");
  }
  return 0;
}
