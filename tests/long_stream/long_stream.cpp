// Streams more than 4 GiB through the built program, from a generator process through a pipe
// and out through another pipe, and checks every byte of the output against what it must
// be, and the program's peak memory against a fixed bound.
//
//   quilix_long_stream --program PATH --variant blocks|word [--max-rss-kib N]
//
// blocks: one paragraph that leaves the filter as it found it, repeated until more than
//         4 GiB went in; the output is the frame around the paragraph's body, repeated.
// word:   one word of 2^32 + 10 letters and no space, then " b": every byte is copied, and
//         the space after the word breaks the line. A column counter of 32 bits would have
//         wrapped to 11 and let the space pass unbroken.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings.h"
#include "oracle/reference_body.h"

namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// A text `count` times in a row.
struct Segment {
  std::string text;
  std::uint64_t count = 1;
  bool anyDigits = false;  // digits may differ (the time stamp)
};

std::uint64_t sizeOf(const std::vector<Segment>& segments) {
  std::uint64_t size = 0;
  for (const Segment& s : segments) size += s.text.size() * s.count;
  return size;
}

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "long_stream: %s\n", why.c_str());
  std::exit(1);
}

// Writes everything or ends the process; a reader that went away ends it quietly.
void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::write(fd, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) _exit(errno == EPIPE ? 3 : 2);
    data += count;
    size -= static_cast<std::size_t>(count);
  }
}

// The generator: writes the segments in blocks of about 1 MiB, each preassembled once.
[[noreturn]] void generate(int fd, const std::vector<Segment>& segments) {
  constexpr std::size_t kBlock = 1 << 20;
  for (const Segment& s : segments) {
    const std::uint64_t perBlock = std::max<std::uint64_t>(1, kBlock / s.text.size());
    std::string block;
    for (std::uint64_t i = 0; i < std::min(perBlock, s.count); ++i) block += s.text;
    std::uint64_t left = s.count;
    while (left >= perBlock) {
      writeAll(fd, block.data(), block.size());
      left -= perBlock;
    }
    writeAll(fd, block.data(), left * s.text.size());
  }
  _exit(0);
}

// Compares a stream, piece by piece, with the expected segments.
class Checker {
 public:
  explicit Checker(const std::vector<Segment>& expected) : expected_(expected) {}

  void take(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size && mismatchAt_ == kNone;) {
      if (segment_ == expected_.size()) {
        mismatchAt_ = offset_ + i;
        break;
      }
      const Segment& s = expected_[segment_];
      const std::size_t n = std::min(size - i, s.text.size() - inText_);
      if (!matches(s, data + i, n)) {
        mismatchAt_ = offset_ + i;
        break;
      }
      i += n;
      inText_ += n;
      if (inText_ == s.text.size()) {
        inText_ = 0;
        if (++repeat_ == s.count) {
          repeat_ = 0;
          ++segment_;
        }
      }
    }
    offset_ += size;
  }

  std::uint64_t received() const { return offset_; }
  bool complete() const { return mismatchAt_ == kNone && segment_ == expected_.size(); }
  std::uint64_t mismatchAt() const { return mismatchAt_; }

 private:
  static constexpr std::uint64_t kNone = ~std::uint64_t{0};

  bool matches(const Segment& s, const char* data, std::size_t n) const {
    const char* want = s.text.data() + inText_;
    if (!s.anyDigits) return std::memcmp(data, want, n) == 0;
    for (std::size_t k = 0; k < n; ++k) {
      const bool digits = std::isdigit(static_cast<unsigned char>(data[k])) &&
                          std::isdigit(static_cast<unsigned char>(want[k]));
      if (data[k] != want[k] && !digits) return false;
    }
    return true;
  }

  const std::vector<Segment>& expected_;
  std::size_t segment_ = 0;
  std::size_t inText_ = 0;
  std::uint64_t repeat_ = 0;
  std::uint64_t offset_ = 0;
  std::uint64_t mismatchAt_ = kNone;
};

struct RunResult {
  int status;
  long maxRssKib;
  std::string stderrText;
};

// Starts the program with `arguments`, the given fd as its standard input, a pipe as its
// standard output and a temporary file as its standard error; it inherits no other
// descriptor, since every one is opened close-on-exec. Forked before this process holds
// anything large, since a child's peak memory counts what it had before exec.
pid_t startProgram(const std::vector<std::string>& arguments, int input, int& output, int& errors) {
  int pipeOut[2];
  if (::pipe2(pipeOut, O_CLOEXEC) != 0) fail("pipe");
  char errorPath[] = "/tmp/quilix_long_stream_XXXXXX";
  errors = ::mkostemp(errorPath, O_CLOEXEC);
  if (errors < 0) fail("mkstemp");
  ::unlink(errorPath);
  const pid_t pid = ::fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    ::dup2(input, 0);
    ::dup2(pipeOut[1], 1);
    ::dup2(errors, 2);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(pipeOut[1]);
  output = pipeOut[0];
  return pid;
}

RunResult finishProgram(pid_t pid, int errors) {
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid) fail("wait4");
  std::string text;
  char buffer[4096];
  ::lseek(errors, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(errors, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(errors);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return RunResult{code, usage.ru_maxrss, text};
}

// The whole output of the program on a short input, for the frame around the body.
std::string shortRun(const std::vector<std::string>& arguments, const std::string& input) {
  char path[] = "/tmp/quilix_long_stream_XXXXXX";
  const int fd = ::mkostemp(path, O_CLOEXEC);
  if (fd < 0) fail("mkstemp");
  ::unlink(path);
  writeAll(fd, input.data(), input.size());
  ::lseek(fd, 0, SEEK_SET);
  int output = -1, errors = -1;
  const pid_t pid = startProgram(arguments, fd, output, errors);
  ::close(fd);
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = ::read(output, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(output);
  const RunResult result = finishProgram(pid, errors);
  if (result.status != 0 || !result.stderrText.empty()) fail("the short run failed");
  return text;
}

// A paragraph with entities, escapes, markers, tabs, CR LF line ends and lines long enough
// to be re-wrapped, ending with a blank line.
std::string paragraph() {
  std::string text;
  for (int line = 0; line < 12; ++line) {
    text += "The fa\347ade was repainted in the spring; caf\xe9 cr\xe8me costs 3,50 & ";
    text += "a cr\xeape <b>6</b>, \"nicely\" asked\t\223or so\x94 the sign says.\r\n";
    text += "Plain words follow here, many of them, to make up the bulk of the text and ";
    text += "to keep the line long enough that it wraps twice over.\x01\r\n";
  }
  return text + "\r\n";
}

const char kClosing[] = "\r\n</BODY>\r\n\r\n</HTML>\r\n";

}  // namespace

int main(int argc, char** argv) {
  std::string program, variant;
  long maxRssKib = 16 * 1024;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--program") {
      program = argv[i + 1];
    } else if (option == "--variant") {
      variant = argv[i + 1];
    } else if (option == "--max-rss-kib") {
      maxRssKib = std::atol(argv[i + 1]);
    } else {
      fail("unknown option " + option);
    }
  }
  if (program.empty() || (variant != "blocks" && variant != "word")) {
    fail("usage: quilix_long_stream --program PATH --variant blocks|word [--max-rss-kib N]");
  }
  std::signal(SIGPIPE, SIG_IGN);

  const std::vector<std::string> arguments = {program, "-d", "Long stream"};
  const std::string frame = shortRun(arguments, "");
  const std::string closing = kClosing;
  if (frame.size() < closing.size() ||
      frame.compare(frame.size() - closing.size(), closing.size(), closing) != 0) {
    fail("the document of an empty input does not end with the closing tags");
  }
  const Segment opening{frame.substr(0, frame.size() - closing.size()), 1, true};

  std::vector<Segment> input, output;
  if (variant == "blocks") {
    const std::string block = paragraph();
    quilix::Settings settings;
    settings.noStamp = true;
    const std::string body = quilix::oracle::referenceBody(settings, block);
    if (quilix::oracle::referenceBody(settings, block + block) != body + body) {
      fail("the paragraph does not leave the filter as it found it");
    }
    const std::uint64_t count = 4 * kGiB / block.size() + 1000;
    input = {{block, count}};
    output = {opening, {body, count}, {closing}};
  } else {
    std::string letters;
    for (int i = 0; i < 64; ++i) letters += static_cast<char>('a' + i % 26);
    const std::uint64_t wordSize = (std::uint64_t{1} << 32) + 10;
    const std::uint64_t whole = wordSize / letters.size();
    const std::string rest = letters.substr(0, wordSize % letters.size());
    input = {{letters, whole}, {rest}, {" b"}};
    output = {opening, {"\r\n<P>\r\n"}, {letters, whole}, {rest}, {" \r\nb"}, {closing}};
  }

  int pipeIn[2];
  if (::pipe2(pipeIn, O_CLOEXEC) != 0) fail("pipe");
  int programOutput = -1, errors = -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = startProgram(arguments, pipeIn[0], programOutput, errors);
  ::close(pipeIn[0]);
  const pid_t generator = ::fork();
  if (generator < 0) fail("fork");
  if (generator == 0) {
    ::close(programOutput);
    generate(pipeIn[1], input);
  }
  ::close(pipeIn[1]);

  Checker checker(output);
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t n = ::read(programOutput, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(std::string("read: ") + std::strerror(errno));
    if (n == 0) break;
    checker.take(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(programOutput);
  const RunResult result = finishProgram(pid, errors);
  int generatorStatus = 0;
  ::waitpid(generator, &generatorStatus, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("%s: %llu bytes in, %llu bytes out (%llu expected), %.1f s, peak RSS %ld KiB\n",
              variant.c_str(), static_cast<unsigned long long>(sizeOf(input)),
              static_cast<unsigned long long>(checker.received()),
              static_cast<unsigned long long>(sizeOf(output)), seconds, result.maxRssKib);
  bool ok = true;
  auto expect = [&ok](bool holds, const std::string& what) {
    if (!holds) {
      std::printf("FAIL %s\n", what.c_str());
      ok = false;
    }
  };
  expect(result.status == 0, "exit status " + std::to_string(result.status));
  expect(result.stderrText.empty(), "standard error holds: " + result.stderrText);
  expect(WIFEXITED(generatorStatus) && WEXITSTATUS(generatorStatus) == 0,
         "the generator did not write all of the input");
  expect(checker.complete(),
         checker.mismatchAt() != ~std::uint64_t{0}
             ? "the output differs from byte " + std::to_string(checker.mismatchAt())
             : "the output ends early");
  expect(result.maxRssKib <= maxRssKib, "peak RSS " + std::to_string(result.maxRssKib) +
                                            " KiB, bound " + std::to_string(maxRssKib) + " KiB");
  return ok ? 0 : 1;
}
