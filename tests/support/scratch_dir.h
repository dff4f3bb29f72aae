// A temporary directory for one test, removed with everything in it when the
// test ends. Its name is lower case, so that no case-insensitive lookup of a
// path through it can land in another test's directory.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bulletix::testing {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // The host path of `name` inside the directory.
  std::string file(std::string_view name) const;
  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;
  // Whether the name finds an entry (on Windows in any case, as Windows
  // finds names).
  bool exists(std::string_view name) const;
  // Whether an entry is spelled exactly so, in this case.
  bool hasEntry(std::string_view name) const;
  // The names of the entries directly in the directory, in byte order.
  std::vector<std::string> entries() const;
  // Every regular file below the directory, by its path below it
  // ("bulletins/news.asc"), with its bytes: what a run changed, when two are
  // compared.
  std::map<std::string, std::string> files() const;
  void makeDirectory(std::string_view name) const;

 private:
  std::string path_;
};

// Sets an environment variable of this process, or unsets it for nullptr.
void SetVariable(const std::string& name, const char* value);

// Joins lines with CR LF, each line ended by one, as a DOS editor saves them.
std::string DosLines(std::initializer_list<std::string_view> lines);

// Makes the process's current directory `path` until the guard goes away.
class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::string& path);
  ~ScopedCurrentDirectory();
  ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
  ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

 private:
  std::string previous_;
};

// Sets an environment variable (or unsets it, for nullptr) until the guard
// goes away.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  bool hadValue_ = false;
  std::string previous_;
};

}  // namespace bulletix::testing
