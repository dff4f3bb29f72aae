#include "support/scratch_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>

namespace bulletix::testing {

namespace {
std::atomic<int> counter{0};
}

ScratchDir::ScratchDir() {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (;;) {
    std::string name = "bulletix-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    std::filesystem::path candidate = base / name;
    if (::mkdir(candidate.c_str(), 0777) == 0) {
      path_ = std::filesystem::canonical(candidate).string();
      return;
    }
    if (errno != EEXIST) throw std::runtime_error("cannot make a scratch directory in " + base.string());
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Read-only entries left by a test must not stop the clean-up. A link is
  // not followed: what it leads to is no part of the directory.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_symlink(ignored)) continue;
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

void ScratchDir::write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file(name));
}

std::string ScratchDir::read(std::string_view name) const {
  std::ifstream in(file(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file(name));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> ScratchDir::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

bool ScratchDir::exists(std::string_view name) const {
  struct stat info {};
  return ::lstat(file(name).c_str(), &info) == 0;
}

void ScratchDir::makeDirectory(std::string_view name) const { std::filesystem::create_directories(file(name)); }

std::string DosLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::string& path) {
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) != nullptr) previous_ = cwd;
  if (::chdir(path.c_str()) != 0) throw std::runtime_error("cannot change to " + path);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
  if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) std::abort();
}

ScopedEnvironment::ScopedEnvironment(std::string name, const char* value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) {
    hadValue_ = true;
    previous_ = old;
  }
  if (value != nullptr) {
    ::setenv(name_.c_str(), value, 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  if (hadValue_) {
    ::setenv(name_.c_str(), previous_.c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

}  // namespace bulletix::testing
