// count_instructions: runs a command one instruction at a time and counts its instructions,
// for the code that valgrind cannot run (AVX-512). Linux only: it single-steps the command
// with ptrace, so that it counts every instruction the command runs in user mode, the
// dynamic loader's included, as callgrind does, at a few microseconds or more a step.
//
//   count_instructions OUT COMMAND [ARG...]
//
// The command keeps this program's standard streams. The count is written to the file OUT
// as one line, "instructions N"; the exit status is the command's, or 128 and the signal
// that ended it.

#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

int fail(const char* what, int error) {
  std::fprintf(stderr, "count_instructions: %s: %s\n", what, std::strerror(error));
  return 126;
}

// The child: stops for its parent before its first instruction, in the exec.
[[noreturn]] void runTraced(char** command) {
  if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
    fail("ptrace", errno);
    _exit(126);
  }
  execvp(command[0], command);
  const int error = errno;
  std::fprintf(stderr, "count_instructions: %s: %s\n", command[0], std::strerror(error));
  _exit(error == ENOENT ? 127 : 126);
}

// Runs one instruction of the stopped child, passing on the signal that stopped it unless it
// is the trap of a step.
bool step(pid_t child, int status) {
  const int signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
  return ptrace(PTRACE_SINGLESTEP, child, nullptr,
                reinterpret_cast<void*>(std::intptr_t{signal})) == 0;
}

bool waitFor(pid_t child, int& status) {
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: count_instructions OUT COMMAND [ARG...]\n", stderr);
    return 2;
  }
  // Opened first, so that a run is not spent for a count that cannot be written.
  std::FILE* out = std::fopen(argv[1], "we");
  if (out == nullptr) return fail(argv[1], errno);
  const pid_t child = fork();
  if (child < 0) return fail("fork", errno);
  if (child == 0) runTraced(argv + 2);

  int status = 0;
  if (!waitFor(child, status)) return fail("waitpid", errno);
  // Stopped at the exec; a child that could not exec has exited instead, and counts nothing.
  // Should this program end first, the command ends with it.
  if (WIFSTOPPED(status) && ptrace(PTRACE_SETOPTIONS, child, nullptr,
                                   reinterpret_cast<void*>(std::intptr_t{PTRACE_O_EXITKILL})) != 0)
    return fail("ptrace", errno);
  unsigned long long instructions = 0;
  while (WIFSTOPPED(status)) {
    if (!step(child, status)) return fail("ptrace", errno);
    if (!waitFor(child, status)) return fail("waitpid", errno);
    // The step ran one instruction, the last one too, which ends the command.
    ++instructions;
  }

  std::fprintf(out, "instructions %llu\n", instructions);
  if (std::fclose(out) != 0) return fail(argv[1], errno);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
