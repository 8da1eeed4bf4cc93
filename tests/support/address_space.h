#pragma once
// Low-memory tests cap a program's address space (RLIMIT_AS) just above what
// it needs before the step under test, so that the step itself finds too
// little. What a program needs is read from the program itself: the peak of
// its address space (VmPeak) while the console shell waits at its prompt.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace tarvex::testing {

// VmPeak of process pid in bytes; 0 when it cannot be read.
inline std::uint64_t address_space_peak(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmPeak:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

// Caps this process's address space at what it holds now plus extra bytes:
// the soft limit only, so that lift_address_space_cap can take it away.
inline void cap_address_space(std::uint64_t extra) {
  rlimit limit{};
  ::getrlimit(RLIMIT_AS, &limit);
  std::uint64_t held = 0;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) held = std::stoull(line.substr(7)) * 1024;
  limit.rlim_cur = held + extra;
  ::setrlimit(RLIMIT_AS, &limit);
}

inline void lift_address_space_cap() {
  rlimit limit{};
  ::getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_AS, &limit);
}

// Runs "cli --shell", types input (one command a line) and waits until the
// shell has shown its prompt prompts times; returns the shell's address-space
// peak at that moment (0 when the shell ended first). The shell then gets
// the end of its input and is waited for.
inline std::uint64_t shell_peak(const std::string& cli, const std::string& input, int prompts) {
  int in[2], out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) return 0;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::close(in[0]);
    ::close(in[1]);
    ::close(out[0]);
    ::close(out[1]);
    ::alarm(120);
    ::execl(cli.c_str(), cli.c_str(), "--shell", nullptr);
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  const auto ignore = std::signal(SIGPIPE, SIG_IGN);
  [[maybe_unused]] const ssize_t written = ::write(in[1], input.data(), input.size());
  std::string seen;
  int shown = 0;
  char buf[4096];
  constexpr std::string_view PROMPT = "tarvex> ";
  while (shown < prompts) {
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, std::size_t(n));
    shown = 0;
    for (std::size_t at = seen.find(PROMPT); at != std::string::npos;
         at = seen.find(PROMPT, at + 1))
      ++shown;
  }
  const std::uint64_t peak = shown >= prompts ? address_space_peak(pid) : 0;
  ::close(in[1]);
  while (::read(out[0], buf, sizeof buf) > 0) {
  }
  ::close(out[0]);
  ::waitpid(pid, nullptr, 0);
  std::signal(SIGPIPE, ignore);
  return peak;
}

}  // namespace tarvex::testing
