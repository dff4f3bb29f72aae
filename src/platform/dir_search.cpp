/*
 * Finds one directory entry for a DOS name and returns its host path with a DOS error code. A
 * plain last step goes straight to ResolveHostPath; one with wildcards has its directory resolved
 * first and then read entry by entry through the matcher. The host path is built from the winning
 * entry only after the reading loop has ended.
 */
#include "platform/dir_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/host_path.h"
#include "platform/os_calls.h"
#include "platform/text_file.h"

namespace bulletix {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool HasWildcard(std::string_view step) { return step.find_first_of("*?") != std::string_view::npos; }

bool GlobMatches(std::string_view name, std::string_view pattern) {
  // Classic backtracking over the last "*" seen.
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starAt = std::string_view::npos;
  std::size_t nameAtStar = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, so that a "*" in the name itself cannot use up the
    // pattern's wildcard.
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      nameAtStar = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++n;
      ++p;
    } else if (starAt != std::string_view::npos) {
      // The last "*" takes one more character and the rest is retried: "*ab" on "aab" fails at the
      // second "a", then matches from there.
      p = starAt + 1;
      n = ++nameAtStar;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The directory part of a DOS text ("C:\BBS\" of "C:\BBS\CONFIG.*"), and the
// last step.
void SplitLastStep(std::string_view text, std::string& directory, std::string_view& last) {
  // A drive stays with the directory: "C:NEWS.TXT" splits into "C:" and "NEWS.TXT".
  std::size_t start = text.size() >= 2 && text[1] == ':' ? 2 : 0;
  for (std::size_t i = start; i < text.size(); ++i)
    if (IsDosSeparator(text[i])) start = i + 1;
  directory.assign(text.substr(0, start));
  last = text.substr(start);
  if (directory.empty()) directory = ".";
}

}  // namespace

bool MatchesDosWildcard(std::string_view name, std::string_view pattern) {
  if (GlobMatches(name, pattern)) return true;
  // "NAME.*" also takes "NAME": on DOS an empty extension is one of "any".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
    return GlobMatches(name, pattern.substr(0, pattern.size() - 2));
  return false;
}

int SearchDirectory(std::string_view dosText, std::string& hostPath) {
  dosText = dosText.substr(0, std::min(dosText.size(), kMaxFileNameLength));
  std::string directoryText;
  std::string_view last;
  SplitLastStep(dosText, directoryText, last);

  if (!HasWildcard(last)) {
    int error = ResolveHostPath(dosText, PathIntent::kExisting, hostPath);
    // A missing plain name gives 18, the same code as a wildcard that matches nothing.
    return error == kFileNotFound ? kNoMoreFiles : error;
  }

  std::string directory;
  int error = ResolveHostPath(directoryText, PathIntent::kExisting, directory);
  if (error == kFileNotFound) return kPathNotFound;  // the directory itself is missing
  if (error != kDosOk) return error;
  struct stat info {};
  if (os::Stat(directory, &info) != 0 || !S_ISDIR(info.st_mode)) return kPathNotFound;

  DIR* dir = os::OpenDirectory(directory);
  if (dir == nullptr) return DosErrorFromErrno(errno, HostCallKind::kOpen);
  std::string best;
  bool any = false;
  while (const char* name = os::ReadDirectory(dir)) {
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    // Entries come in no set order, so the smallest name in byte order is kept: "B.TXT" gives way
    // to "A.TXT".
    if (MatchesDosWildcard(name, last) && (!any || std::strcmp(name, best.c_str()) < 0)) {
      best = name;
      any = true;
    }
  }
  os::CloseDirectory(dir);
  if (!any) return kNoMoreFiles;
  hostPath = directory;
  // The root "/" already ends in a separator.
  if (hostPath.back() != '/') hostPath.push_back('/');
  hostPath += best;
  return kDosOk;
}

}  // namespace bulletix
