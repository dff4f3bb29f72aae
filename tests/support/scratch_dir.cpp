/*
 * Makes a directory of its own for a test under the system's temporary directory, and reads,
 * writes and lists files in it. The constructor stores the absolute path, the file methods build
 * their paths from it, and the destructor deletes the tree. Two guards save the current directory
 * or an environment variable, change it and put it back at the end of their scope. Both change the
 * whole process, so nested guards must end in reverse order. A guard that enters a scratch
 * directory is declared after it, so that the process has left before the removal.
 */
#include "support/scratch_dir.h"

#if defined(_WIN32)  // the process id, the current directory and the environment of Windows
#include <process.h>
#include <stdlib.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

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
// Atomic, so two threads making directories at once draw different numbers; the process id keeps
// test programs that run side by side apart.
std::atomic<int> counter{0};

#if defined(_WIN32)
int ProcessId() { return ::_getpid(); }
#else
int ProcessId() { return static_cast<int>(::getpid()); }
#endif
}  // namespace

ScratchDir::ScratchDir() {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (;;) {
    std::string name = "bulletix-test-" + std::to_string(ProcessId()) + "-" + std::to_string(counter++);
    std::filesystem::path candidate = base / name;
    std::error_code failed;
    // A name already taken gives false with no error, and the loop goes on to the next number. A
    // real error, such as a base that can't be written to, leaves the loop through the throw
    // below.
    if (std::filesystem::create_directory(candidate, failed)) {
      // "/" between the steps on Windows too (C:/users/...), as the platform
      // layer writes the host paths it makes.
      path_ = std::filesystem::canonical(candidate).generic_string();
      return;
    }
    if (failed) throw std::runtime_error("cannot make a scratch directory in " + base.string());
  }
}

ScratchDir::~ScratchDir() {
  // Errors are dropped here because an exception leaving a destructor would end the program.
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
  // Binary mode keeps CR LF pairs and other control bytes as given on Windows too. Directories in
  // `name` must exist already, since opening a stream makes none.
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file(name));
}

std::string ScratchDir::read(std::string_view name) const {
  std::ifstream in(file(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file(name));
  std::ostringstream bytes;
  // An empty file inserts nothing and sets the failbit of `bytes`, but str() still returns an
  // empty string, so it reads as "" and not as an error.
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> ScratchDir::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> ScratchDir::files() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    if (!entry.is_regular_file()) continue;
    std::string name = std::filesystem::relative(entry.path(), path_).generic_string();
    files[name] = read(name);
  }
  return files;
}

bool ScratchDir::exists(std::string_view name) const {
  std::error_code ignored;
  // The status is that of a link itself, so a link whose target is gone still counts as existing.
  return std::filesystem::symlink_status(file(name), ignored).type() != std::filesystem::file_type::not_found;
}

bool ScratchDir::hasEntry(std::string_view name) const {
  std::error_code ignored;
  std::filesystem::path entry = file(name);
  // Compares the spelling stored in the directory instead of asking the file system to look the
  // name up, which may ignore case. A parent that can't be opened gives no entries, hence false.
  for (const auto& found : std::filesystem::directory_iterator(entry.parent_path(), ignored))
    if (found.path().filename() == entry.filename()) return true;
  return false;
}

void ScratchDir::makeDirectory(std::string_view name) const { std::filesystem::create_directories(file(name)); }

void SetVariable(const std::string& name, const char* value) {
#if defined(_WIN32)
  // _putenv_s changes the C run-time's copy and the process's block alike;
  // an empty value removes the variable (Windows has no empty ones).
  ::_putenv_s(name.c_str(), value != nullptr ? value : "");
#else
  if (value != nullptr) {
    ::setenv(name.c_str(), value, 1);
  } else {
    ::unsetenv(name.c_str());
  }
#endif
}

std::string DosLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::string& path) {
  std::error_code failed;
  previous_ = std::filesystem::current_path(failed).string();
  std::filesystem::current_path(path, failed);
  if (failed) throw std::runtime_error("cannot change to " + path);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
  std::error_code failed;
  if (!previous_.empty()) std::filesystem::current_path(previous_, failed);
  // A destructor can't report the failure by throwing, and going on would run later tests in the
  // wrong directory.
  if (failed) std::abort();
}

ScopedEnvironment::ScopedEnvironment(std::string name, const char* value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) {
    hadValue_ = true;
    // Copied before the variable is set, because a later change of the environment may invalidate
    // the pointer getenv returned.
    previous_ = old;
  }
  SetVariable(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() { SetVariable(name_, hadValue_ ? previous_.c_str() : nullptr); }

}  // namespace bulletix::testing
