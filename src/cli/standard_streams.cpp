#include "cli/standard_streams.h"

#include <cerrno>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>

#include <csignal>
#endif

namespace quilix {

namespace {

#ifdef _WIN32
long readSome(int fd, char* buffer, std::size_t capacity) {
  return _read(fd, buffer, static_cast<unsigned>(capacity > INT_MAX ? INT_MAX : capacity));
}
long writeSome(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size > INT_MAX ? INT_MAX : size));
}
#else
long readSome(int fd, char* buffer, std::size_t capacity) {
  return ::read(fd, buffer, capacity);
}
long writeSome(int fd, const char* data, std::size_t size) {
  return ::write(fd, data, size);
}
#endif

long readStandardInput(void*, char* buffer, std::size_t capacity) {
  for (;;) {
    const long count = readSome(0, buffer, capacity);
    if (count >= 0) return count;
    if (errno != EINTR) return -errno;
  }
}

// Writes everything, retrying short writes and interruptions.
int writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const long count = writeSome(fd, data, size);
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (count == 0) return EIO;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return 0;
}

int writeStandardOutput(void*, const char* data, std::size_t size) {
  return writeAll(1, data, size);
}

void appendText(char*& at, const char* end, const char* text) {
  while (*text != '\0' && at < end) *at++ = *text++;
}

}  // namespace

void prepareStandardStreams() {
#ifdef _WIN32
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
#else
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

ByteSource standardInput() {
  return ByteSource{readStandardInput, nullptr};
}
ByteSink standardOutput() {
  return ByteSink{writeStandardOutput, nullptr};
}

void reportFailure(const char* what, int error) {
  char line[256];
  char* at = line;
  // A text too long for the line is cut, and the line end always has its place.
  const char* end = line + sizeof line - 1;
  appendText(at, end, "quilix: ");
  appendText(at, end, what);
  appendText(at, end, ": ");
  appendText(at, end, std::strerror(error));
  // Standard error keeps the platform's text mode, which supplies its own line ends.
  *at++ = '\n';
  writeAll(2, line, static_cast<std::size_t>(at - line));
}

}  // namespace quilix
