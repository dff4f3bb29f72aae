#include "fuzz_support.h"

#include <fcntl.h>
#if !defined(_WIN32)  // kill(pid, 0) tells whether a process is still there
#include <signal.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "dos/machine.h"
#include "dos/machine_for_tests.h"
#include "support/in_process.h"
#include "support/scratch_dir.h"

namespace bulletix::fuzz {

namespace {

// libFuzzer often ends its processes without running the destructors of
// statics, so their scratch directories stay behind; each process removes
// those of processes that have gone before it makes its own.
#if defined(_WIN32)
// The Windows build only replays files, and its processes end normally.
void RemoveScratchOfEndedProcesses() {}
#else
void RemoveScratchOfEndedProcesses() {
  constexpr std::string_view kPrefix = "bulletix-test-";
  std::error_code ignored;
  std::filesystem::path base = std::filesystem::temp_directory_path(ignored);
  if (ignored) return;
  for (const auto& entry : std::filesystem::directory_iterator(base, ignored)) {
    std::string name = entry.path().filename().string();
    if (name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    long pid = std::strtol(name.c_str() + kPrefix.size(), nullptr, 10);
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::filesystem::remove_all(entry.path(), ignored);
  }
}
#endif

}  // namespace

const std::string& ProcessScratch() {
  static const bool cleaned = (RemoveScratchOfEndedProcesses(), true);
  (void)cleaned;
  static const testing::ScratchDir scratch;
  return scratch.path();
}

#if defined(_WIN32)  // the C run-time's descriptors: binary, and counts of int
constexpr int kWriteFlags = O_WRONLY | O_CREAT | O_TRUNC | O_BINARY;
constexpr int kReadFlags = O_RDONLY | O_BINARY;
unsigned int ChunkSize(std::size_t size) { return static_cast<unsigned int>(std::min<std::size_t>(size, 1 << 30)); }
#else
constexpr int kWriteFlags = O_WRONLY | O_CREAT | O_TRUNC;
constexpr int kReadFlags = O_RDONLY;
std::size_t ChunkSize(std::size_t size) { return size; }
#endif

void WriteBytes(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), kWriteFlags, 0644);
  if (fd < 0) Violation("cannot create a scratch file", path);
  while (!bytes.empty()) {
    auto n = ::write(fd, bytes.data(), ChunkSize(bytes.size()));
    if (n <= 0) Violation("cannot write a scratch file", path);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
}

std::string ReadBytes(const std::string& path, bool* exists) {
  std::string bytes;
  int fd = ::open(path.c_str(), kReadFlags);
  if (exists != nullptr) *exists = fd >= 0;
  if (fd < 0) return bytes;
  char chunk[65536];
  for (;;) {
    auto n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) Violation("cannot read a scratch file", path);
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) Violation("cannot remove a scratch file", path);
}

WholeRun RunWholeRun(const std::string& directory, std::vector<std::string> args) {
  // The run's waits (for a host record that another program has locked: 20
  // of half a second at most) take no time here; each is checked instead.
  static const bool waitsReplaced = [] {
    ReplaceWaitsForTesting([](int milliseconds) {
      if (milliseconds <= 0 || milliseconds > 1000) Violation("a wait out of bounds");
    });
    return true;
  }();
  (void)waitsReplaced;
  testing::InProcessResult result = testing::RunBulletixInProcess(directory, std::move(args));
  return WholeRun{result.status, std::move(result.console), std::move(result.report)};
}

void Violation(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "\n*** invariant broken: %.*s", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) std::fprintf(stderr, " (%.*s)", static_cast<int>(detail.size()), detail.data());
  std::fprintf(stderr, "\n");
  std::fflush(stderr);
  __builtin_trap();
}

}  // namespace bulletix::fuzz
