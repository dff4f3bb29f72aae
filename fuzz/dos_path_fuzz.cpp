// DOS path handling on a scratch tree built once: names that differ only in
// case, files and directories, a drive mapped onto the tree (D:), one onto a
// directory inside it (E:) and one onto a directory that does not exist (F:).
// The input's first byte picks the current directory; the rest is the path
// text. Checked for every input:
//   - a normalised path has no empty, "." or ".." step and no separator in a
//     step, and expanding its own text again gives the same text;
//   - a path on D: or E: never resolves outside the tree, and every resolved
//     host path is its drive's root and then the path's steps, each the same
//     name but for case;
//   - a name that exists resolves to the same file when it is to be created,
//     and a missing one gets a new name in an existing directory;
//   - FileExists agrees with the resolution for a plain name.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dos/directory_search.h"
#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/drives.h"
#include "dos/host_path.h"
#include "files/text_file.h"
#include "fuzz_support.h"
#include "support/scratch_dir.h"

namespace bulletix {
namespace {

constexpr const char* kDirectories[] = {"BBS", "bbs", "Bbs", "Bbs/Sub", "bbs/files", "Mixed.Dir", "Mixed.Dir/deeper"};
constexpr const char* kFiles[] = {"News.TXT",         "news.txt",    "NEWS.OLD",    "BBS/bulletix.ctl",
                                  "bbs/Bulletix.Ctl", "Bbs/Sub/A.B", "Mixed.Dir/x", "readme"};
constexpr const char* kCurrentDirectories[] = {"", "/BBS", "/bbs/files", "/Mixed.Dir/deeper"};

const std::string& Tree() {
  static const std::string tree = [] {
    const std::string& root = fuzz::ProcessScratch();
    for (const char* directory : kDirectories) ::mkdir((root + "/" + directory).c_str(), 0755);
    for (const char* file : kFiles) fuzz::WriteBytes(root + "/" + file, file);
    ::setenv("BULLETIX_DRIVE_D", root.c_str(), 1);
    ::setenv("BULLETIX_DRIVE_E", (root + "/BBS").c_str(), 1);
    ::setenv("BULLETIX_DRIVE_F", (root + "/missing").c_str(), 1);
    return root;
  }();
  return tree;
}

bool Within(const std::string& path, const std::string& root) {
  return path == root ||
         (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A resolved host path is the drive's root and then, one entry for each, the
// path's steps: each the same name but for the case of a to z.
void CheckStepsOf(const std::string& host, const DosPath& path, const DriveTable& drives) {
  const std::string& root = drives.roots[static_cast<std::size_t>(path.drive)];
  if (host.compare(0, root.size(), root) != 0) fuzz::Violation("a host path is not on its drive", host);
  std::string_view rest = std::string_view(host).substr(root.size());
  std::vector<std::string_view> entries;
  while (!rest.empty()) {
    if (rest.front() == '/') {
      rest.remove_prefix(1);
      continue;
    }
    std::size_t slash = rest.find('/');
    entries.push_back(rest.substr(0, slash));
    rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash);
  }
  bool same = entries.size() == path.steps.size();
  for (std::size_t i = 0; same && i < entries.size(); ++i) same = SameNameIgnoringCase(entries[i], path.steps[i]);
  if (!same) fuzz::Violation("a host path does not follow the path's steps", host);
}

void CheckNormalised(const DosPath& path) {
  if (path.drive < 0 || path.drive > 25) fuzz::Violation("a path has no drive letter");
  for (const std::string& step : path.steps) {
    if (step.empty() || step == "." || step == "..") fuzz::Violation("a path keeps an empty or dot step", step);
    for (char c : step)
      if (IsDosSeparator(c)) fuzz::Violation("a step holds a separator", step);
  }
}

}  // namespace
}  // namespace bulletix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bulletix;
  if (size < 1) return 0;
  const std::string& tree = Tree();
  const std::string current = tree + kCurrentDirectories[data[0] % 4];
  testing::ScopedCurrentDirectory inTree(current);
  std::string_view text = fuzz::AsText(data + 1, size - 1);

  DriveTable drives = ReadDriveTable();
  std::string expanded = ExpandDosPath(text, drives);
  DosPath path;
  if (NormaliseDosPath(text, drives, path)) {
    CheckNormalised(path);
    std::string again = ExpandDosPath(expanded, drives);
    if (again != expanded) fuzz::Violation("expanding an expanded path changes it", expanded + " -> " + again);
  }

  std::string existing;
  int existingError = ResolveHostPath(text, PathIntent::kExisting, existing).code;
  std::string created;
  int createError = ResolveHostPath(text, PathIntent::kCreate, created).code;
  bool onTree = existingError == kDosOk || createError == kDosOk ? path.drive == 3 || path.drive == 4 : false;
  if (existingError == kDosOk) CheckStepsOf(existing, path, drives);
  if (createError == kDosOk) CheckStepsOf(created, path, drives);
  if (existingError == kDosOk) {
    if (onTree && !Within(existing, tree)) fuzz::Violation("a path leaves its drive", existing);
    if (createError != kDosOk || created != existing) fuzz::Violation("an existing file resolves two ways", existing);
  } else if (existingError == kFileNotFound && !text.empty()) {
    if (createError != kDosOk) fuzz::Violation("a missing file cannot be named for creation", text);
    if (onTree && !Within(created, tree)) fuzz::Violation("a new file leaves its drive", created);
    std::size_t slash = created.rfind('/');
    std::string directory = slash == 0 ? "/" : created.substr(0, slash);
    if (!IsDirectory(directory)) fuzz::Violation("a new file's directory does not exist", created);
  } else if (createError != existingError) {
    fuzz::Violation("creating and opening see different errors", text);
  }

  // A plain name (no wildcard, within the name length, a last step) is found
  // exactly when it resolves.
  if (text.size() <= kMaxFileNameLength && text.find_first_of("*?") == std::string_view::npos && !text.empty() &&
      !IsDosSeparator(text.back()) && text.back() != ':') {
    bool found = FileExists(text);
    if (found != (existingError == kDosOk)) fuzz::Violation("FileExists and the resolution disagree", text);
  }
  return 0;
}
