#include "cli/standard_streams.h"

#include <cerrno>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

namespace quilix {

namespace {

enum class Direction { reading, writing };

#ifdef _WIN32
long readSome(int fd, char* buffer, std::size_t capacity) {
  return _read(fd, buffer, static_cast<unsigned>(capacity > INT_MAX ? INT_MAX : capacity));
}
long writeSome(int fd, const char* data, std::size_t size) {
  // Cleared first, so that the system's error read below is this write's: wine may fail a
  // write without setting one, and leave the error of an earlier call (PeekNamedPipe's).
  SetLastError(ERROR_SUCCESS);
  _doserrno = 0;
  const long count = _write(fd, data, static_cast<unsigned>(size > INT_MAX ? INT_MAX : size));
  // The runtime turns a write to a pipe whose reader has closed it into EINVAL, which other
  // failures give too; the system's own error tells them apart. Windows gives
  // ERROR_NO_DATA, wine ERROR_PIPE_NOT_CONNECTED or ERROR_BROKEN_PIPE, or, for a write
  // that the reader's close cut short, no error at all (ERROR_SUCCESS), which only counts
  // on a pipe: wine gives it for a file that reached its size limit too.
  if (count < 0 && errno == EINVAL &&
      (_doserrno == ERROR_NO_DATA || _doserrno == ERROR_PIPE_NOT_CONNECTED ||
       _doserrno == ERROR_BROKEN_PIPE ||
       (_doserrno == ERROR_SUCCESS &&
        GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) == FILE_TYPE_PIPE))) {
    errno = EPIPE;
  }
  return count;
}
// Whether a call that failed with errno is worth making again: after an interruption.
bool worthRetrying(int, Direction) {
  return errno == EINTR;
}
// Whether a read of standard input now would wait: a pipe with nothing in it, or a console.
bool inputWouldWait(void*) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(0));
  switch (GetFileType(handle)) {
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      return !PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) || available == 0;
    }
    case FILE_TYPE_CHAR:
      return true;
    default:
      return false;
  }
}
bool mayWait(int fd) {
  return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != FILE_TYPE_DISK;
}
#else
long readSome(int fd, char* buffer, std::size_t capacity) {
  return ::read(fd, buffer, capacity);
}
long writeSome(int fd, const char* data, std::size_t size) {
  return ::write(fd, data, size);
}
// Whether a call that failed with errno is worth making again: after an interruption, and
// on a stream left non-blocking once it is ready, which poll waits for. When waiting
// fails, errno says why.
bool worthRetrying(int fd, Direction direction) {
  if (errno == EINTR) return true;
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  pollfd stream{fd, static_cast<short>(direction == Direction::reading ? POLLIN : POLLOUT), 0};
  while (::poll(&stream, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}
// Whether a read of standard input now would wait: nothing is ready on it.
bool inputWouldWait(void*) {
  pollfd stream{0, POLLIN, 0};
  int ready;
  while ((ready = ::poll(&stream, 1, 0)) < 0 && errno == EINTR) {
  }
  return ready == 0;
}
// Whether reads of `fd` may wait for a writer: anything but a regular file or a block device.
bool mayWait(int fd) {
  struct stat status;
  return ::fstat(fd, &status) != 0 || !(S_ISREG(status.st_mode) || S_ISBLK(status.st_mode));
}
#endif

long readStandardInput(void*, char* buffer, std::size_t capacity) {
  for (;;) {
    const long count = readSome(0, buffer, capacity);
    if (count >= 0) return count;
    if (!worthRetrying(0, Direction::reading)) return -errno;
  }
}

// Writes everything, retrying short writes, interruptions and a stream not ready.
int writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const long count = writeSome(fd, data, size);
    if (count < 0) {
      if (worthRetrying(fd, Direction::writing)) continue;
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

// One line for standard error; a text too long for it is cut, and the line end always has
// its place.
class ErrorLine {
 public:
  void append(const char* text) {
    while (*text != '\0' && size_ < sizeof text_ - 1) text_[size_++] = *text++;
  }
  // Standard error keeps the platform's text mode, which supplies its own line ends.
  void write() {
    text_[size_++] = '\n';
    writeAll(2, text_, size_);
  }

 private:
  char text_[256];
  std::size_t size_ = 0;
};

}  // namespace

void prepareStandardStreams() {
#ifdef _WIN32
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
#else
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

ByteSource standardInput() {
  return ByteSource{readStandardInput, mayWait(0) ? inputWouldWait : nullptr, nullptr};
}
ByteSink standardOutput() {
  return ByteSink{writeStandardOutput, nullptr};
}

bool readerWentAway(int error) {
  return error == EPIPE;
}

void reportFailure(const char* what, int error) {
  ErrorLine line;
  line.append("quilix: ");
  line.append(what);
  line.append(": ");
  line.append(std::strerror(error));
  line.write();
}

}  // namespace quilix
