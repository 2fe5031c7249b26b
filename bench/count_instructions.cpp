// count_instructions: runs a command one instruction at a time and counts its instructions,
// for the code that valgrind cannot run (AVX-512). Linux only: it single-steps the command
// with ptrace, so that it counts every instruction the command runs in user mode, the
// dynamic loader's included, as callgrind does, at a few microseconds or more a step.
//
//   count_instructions [--by-address] OUT COMMAND [ARG...]
//
// The command keeps this program's standard streams. The count is written to the file OUT
// as one line, "instructions N"; the exit status is the command's, or 128 and the signal
// that ended it. With --by-address (x86-64 only), a line "ADDRESS COUNT" follows for each
// instruction of the command's own executable that ran, ADDRESS in hex as `objdump -d`
// shows it, in no order.

#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <elf.h>
#include <sys/user.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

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
  fail(command[0], error);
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

// Where the stopped child's executable lies in its memory, and how far its addresses there
// are from those in the file: its load address for a position-independent executable, 0
// for one linked at a fixed address. False if that cannot be read.
struct Executable {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  std::uintptr_t base = 0;
};
bool findExecutable(pid_t child, Executable& executable) {
#if defined(__x86_64__)
  const std::string proc = "/proc/" + std::to_string(child);
  char path[4096];
  const ssize_t length = readlink((proc + "/exe").c_str(), path, sizeof path - 1);
  if (length < 0) return false;
  path[length] = '\0';
  Elf64_Ehdr header;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  const bool read = std::fread(&header, sizeof header, 1, file) == 1;
  std::fclose(file);
  if (!read) return false;
  std::FILE* maps = std::fopen((proc + "/maps").c_str(), "r");
  if (maps == nullptr) return false;
  char line[4096 + 128];
  bool found = false;
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    unsigned long begin = 0;
    unsigned long end = 0;
    int name = 0;
    if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %n", &begin, &end, &name) != 2) continue;
    std::string mapped = line + name;
    if (!mapped.empty() && mapped.back() == '\n') mapped.pop_back();
    if (mapped != path) continue;
    if (!found) executable.begin = begin;
    executable.end = end;
    found = true;
  }
  std::fclose(maps);
  executable.base = header.e_type == ET_DYN ? executable.begin : 0;
  return found;
#else
  // Not reached: main refuses --by-address elsewhere.
  (void)child;
  (void)executable;
  return false;
#endif
}

// The address of the next instruction of the stopped child.
bool nextAddress(pid_t child, std::uintptr_t& address) {
#if defined(__x86_64__)
  user_regs_struct registers;
  if (ptrace(PTRACE_GETREGS, child, nullptr, &registers) != 0) return false;
  address = registers.rip;
  return true;
#else
  // Not reached: main refuses --by-address elsewhere.
  (void)child;
  (void)address;
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const bool byAddress = argc > 1 && std::strcmp(argv[1], "--by-address") == 0;
  if (argc < 3 + byAddress) {
    std::fputs("usage: count_instructions [--by-address] OUT COMMAND [ARG...]\n", stderr);
    return 2;
  }
#if !defined(__x86_64__)
  if (byAddress) {
    std::fputs("count_instructions: --by-address reads addresses on x86-64 only\n", stderr);
    return 2;
  }
#endif
  const char* outPath = argv[1 + byAddress];
  // Opened first, so that a run is not spent for a count that cannot be written.
  std::FILE* out = std::fopen(outPath, "we");
  if (out == nullptr) return fail(outPath, errno);
  const pid_t child = fork();
  if (child < 0) return fail("fork", errno);
  if (child == 0) runTraced(argv + 2 + byAddress);

  int status = 0;
  if (!waitFor(child, status)) return fail("waitpid", errno);
  // Stopped at the exec; a child that could not exec has exited instead, and counts nothing.
  // Should this program end first, the command ends with it.
  if (WIFSTOPPED(status) && ptrace(PTRACE_SETOPTIONS, child, nullptr,
                                   reinterpret_cast<void*>(std::intptr_t{PTRACE_O_EXITKILL})) != 0)
    return fail("ptrace", errno);
  Executable executable;
  if (byAddress && WIFSTOPPED(status) && !findExecutable(child, executable))
    return fail("the command's executable in its memory", errno != 0 ? errno : ENOENT);

  unsigned long long instructions = 0;
  std::unordered_map<std::uintptr_t, unsigned long long> counts;
  while (WIFSTOPPED(status)) {
    if (byAddress) {
      std::uintptr_t address = 0;
      if (!nextAddress(child, address)) return fail("ptrace", errno);
      if (address >= executable.begin && address < executable.end)
        ++counts[address - executable.base];
    }
    if (!step(child, status)) return fail("ptrace", errno);
    if (!waitFor(child, status)) return fail("waitpid", errno);
    // The step ran one instruction, the last one too, which ends the command.
    ++instructions;
  }

  std::fprintf(out, "instructions %llu\n", instructions);
  for (const auto& [address, count] : counts)
    std::fprintf(out, "%jx %llu\n", static_cast<std::uintmax_t>(address), count);
  if (std::fclose(out) != 0) return fail(outPath, errno);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
