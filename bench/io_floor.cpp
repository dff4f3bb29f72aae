// The I/O floor of the whole-program benchmark: the file traffic of one
// bulletix run with nothing else in between. It reads the news file once for
// every bulletin and writes, into each bulletin, as many bytes as bulletix
// wrote there, under a temporary name beside it that is renamed into place.
// With maintenance it first reads the news file once more, writes the archive
// and flushes it to the disk, and writes the copy; at the end the copy is
// flushed, renamed over the news file, and the directory flushed. Every read
// and write moves blocks of 256 KiB; the bytes written are zeros.
//
//   io_floor NEWS BULLETIN=BYTES... [--maintain ARCHIVE=BYTES COPY=BYTES]
//
// An archive is appended to, as bulletix does; a bulletin or copy is emptied
// first. The exit status is 1 with a message when a call fails, 2 for a wrong
// command line.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kBlockSize = 256 * 1024;

struct Output {
  std::string path;
  unsigned long long bytes = 0;
};

[[noreturn]] void Fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "io_floor: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
  std::exit(1);
}

[[noreturn]] void Usage() {
  std::fputs("usage: io_floor NEWS BULLETIN=BYTES... [--maintain ARCHIVE=BYTES COPY=BYTES]\n", stderr);
  std::exit(2);
}

bool ParseOutput(std::string_view argument, Output& output) {
  std::size_t equals = argument.rfind('=');
  if (equals == std::string_view::npos || equals == 0 || equals + 1 == argument.size()) return false;
  output.path = std::string(argument.substr(0, equals));
  char* end = nullptr;
  std::string count(argument.substr(equals + 1));
  output.bytes = std::strtoull(count.c_str(), &end, 10);
  return end != nullptr && *end == '\0';
}

void ReadWhole(const std::string& path, char* block) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open", path);
  for (;;) {
    ssize_t n = ::read(fd, block, kBlockSize);
    if (n < 0) Fail("cannot read", path);
    if (n == 0) break;
  }
  ::close(fd);
}

// Writes `bytes` zeros into a file opened with `flags`; returns its descriptor.
int WriteZeros(const std::string& path, int flags, unsigned long long bytes, const char* zeros) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
  if (fd < 0) Fail("cannot create", path);
  while (bytes > 0) {
    std::size_t want = bytes < kBlockSize ? static_cast<std::size_t>(bytes) : kBlockSize;
    ssize_t n = ::write(fd, zeros, want);
    if (n <= 0) Fail("cannot write", path);
    bytes -= static_cast<unsigned long long>(n);
  }
  return fd;
}

void Flush(int fd, const std::string& path) {
  if (::fsync(fd) != 0) Fail("cannot flush", path);
}

void CloseOrFail(int fd, const std::string& path) {
  if (::close(fd) != 0) Fail("cannot close", path);
}

void RenameOrFail(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) Fail("cannot rename", from);
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The temporary a bulletin is written under: beside it, its name with a dot
// before and ".tmp" after.
std::string TemporaryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".tmp";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) Usage();
  std::string news = argv[1];
  std::vector<Output> bulletins;
  bool maintain = false;
  Output archive;
  Output copy;
  for (int i = 2; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--maintain") {
      if (i + 3 != argc || !ParseOutput(argv[i + 1], archive) || !ParseOutput(argv[i + 2], copy)) Usage();
      maintain = true;
      break;
    }
    Output bulletin;
    if (!ParseOutput(argument, bulletin)) Usage();
    bulletins.push_back(bulletin);
  }

  std::vector<char> block(kBlockSize);
  const std::vector<char> zeros(kBlockSize, 0);
  int copyFd = -1;
  if (maintain) {
    ReadWhole(news, block.data());
    int archiveFd = WriteZeros(archive.path, O_APPEND, archive.bytes, zeros.data());
    Flush(archiveFd, archive.path);
    CloseOrFail(archiveFd, archive.path);
    copyFd = WriteZeros(copy.path, O_TRUNC, copy.bytes, zeros.data());
  }
  for (const Output& bulletin : bulletins) {
    ReadWhole(news, block.data());
    std::string temporary = TemporaryOf(bulletin.path);
    int fd = WriteZeros(temporary, O_TRUNC, bulletin.bytes, zeros.data());
    RenameOrFail(temporary, bulletin.path);  // renamed while open, then closed, as bulletix does
    CloseOrFail(fd, bulletin.path);
  }
  if (maintain) {
    Flush(copyFd, copy.path);
    CloseOrFail(copyFd, copy.path);
    RenameOrFail(copy.path, news);
    std::string directory = DirectoryOf(news);
    int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) Fail("cannot open", directory);
    Flush(dirFd, directory);
    ::close(dirFd);
  }
  return 0;
}
