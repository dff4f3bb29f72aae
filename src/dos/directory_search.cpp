#include "dos/directory_search.h"

#include <sys/stat.h>

#include <string>

#include "dos/bounded_text.h"
#include "dos/directory_search_for_tests.h"
#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/host_path.h"
#include "os/os_calls.h"

namespace bulletix {

namespace {

// Where the last step of a DOS path text begins: after its last separator, or
// after a drive ("C:NEWS.TXT").
std::size_t LastStepStart(std::string_view text) {
  std::size_t start = 0;
  if (text.size() >= 2 && text[1] == ':') start = 2;
  for (std::size_t i = start; i < text.size(); ++i)
    if (IsDosSeparator(text[i])) start = i + 1;
  return start;
}

// The host directory that holds the last step: 0, or 3 when it is missing or
// no directory.
Failure ResolveSearchDirectory(std::string_view directoryText, std::string& hostDirectory) {
  std::string text(directoryText.empty() ? std::string_view(".") : directoryText);
  Failure error = ResolveHostPath(text, PathIntent::kExisting, hostDirectory);
  if (error.code == kFileNotFound) return kPathNotFound;
  if (error) return error;
  os::FileStatus info{};
  if (os::Stat(hostDirectory, &info) != 0) return kPathNotFound;
  return S_ISDIR(info.st_mode) ? kDosOk : kPathNotFound;
}

Failure SearchWildcard(const std::string& hostDirectory, std::string_view pattern) {
  os::DirectoryStream dir = os::OpenDirectory(hostDirectory);
  if (dir.dir == nullptr)
    return LastSystemCause() == Cause::kNoSuchFile || LastSystemCause() == Cause::kNoSuchDirectory
               ? FailWith(kPathNotFound)
               : LastSystemFailure(HostCallKind::kOpen);
  bool found = false;
  while (const char* name = os::ReadDirectory(dir)) {
    std::string_view entry(name);
    if (entry == "." || entry == "..") continue;
    if (MatchesWildcard(entry, pattern)) {
      found = true;
      break;
    }
  }
  // A search cut short by a failed read found nothing.
  Failure readError = found ? Failure() : LastSystemFailure(HostCallKind::kRead);
  os::CloseDirectory(dir);
  if (readError) return readError;
  return found ? kDosOk : kNoMoreFiles;
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  // As on DOS, "NAME.*" also takes "NAME", and "*.*" every entry.
  if (pattern.ends_with(".*") && name.find('.') == std::string_view::npos) pattern.remove_suffix(2);
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starAt = std::string_view::npos;  // the last "*" seen, to fall back to
  std::size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

Failure SearchDirectory(std::string_view dosName) {
  if (dosName.empty()) return kFileNotFound;
  std::size_t stepStart = LastStepStart(dosName);
  std::string_view step = dosName.substr(stepStart);
  bool wildcard = step.find_first_of("*?") != std::string_view::npos;
  if (!step.empty() && !wildcard) {
    std::string hostPath;
    return ResolveHostPath(dosName, PathIntent::kExisting, hostPath);
  }
  std::string hostDirectory;
  Failure error = ResolveSearchDirectory(dosName.substr(0, stepStart), hostDirectory);
  if (error) return error;
  if (step.empty()) return kFileNotFound;  // a directory text names no entry to find
  return SearchWildcard(hostDirectory, step);
}

bool FileExists(std::string_view name, Failure* searchError) {
  BoundedText cut(name, kMaxFileNameLength);
  Failure error = SearchDirectory(cut.view());
  if (searchError != nullptr) *searchError = error;
  return !error;
}

}  // namespace bulletix
