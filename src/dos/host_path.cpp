#include "dos/host_path.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/drives.h"
#include "os/os_calls.h"
#include "os/process_state.h"

namespace bulletix {

namespace {

enum class Lookup { kFound, kMissing, kFailed };

// Reads the names in a host directory: 0, or the DOS error of a directory
// that cannot be listed to its end (which may still hold the name: that is a
// failure, not a missing entry, which would get a second file made).
Failure ReadListing(const std::string& directory, std::vector<std::string>& names) {
  os::DirectoryStream dir = os::OpenDirectory(directory);
  if (dir.dir == nullptr)
    return LastSystemCause() == Cause::kNoSuchFile || LastSystemCause() == Cause::kNoSuchDirectory
               ? FailWith(kPathNotFound)
               : LastSystemFailure(HostCallKind::kOpen);
  while (const char* name = os::ReadDirectory(dir)) names.emplace_back(name);
  Failure readError = LastSystemFailure(HostCallKind::kRead);
  os::CloseDirectory(dir);
  return readError;
}

// The names in a host directory: a run's listing of it (read now if it has
// none), or outside a run one read into `once` for this lookup alone;
// nullptr, with `error`, when it cannot be listed.
const std::vector<std::string>* ListingOf(const std::string& directory, Failure& error,
                                          std::vector<std::string>& once) {
  if (processState.names == nullptr) {
    once.clear();
    error = ReadListing(directory, once);
    return !error ? &once : nullptr;
  }
  std::vector<DirectoryListing>& listings = processState.names->listings;
  for (const DirectoryListing& listing : listings) {
    if (listing.directory == directory) return &listing.names;
  }
  DirectoryListing listing{directory, {}};
  error = ReadListing(directory, listing.names);
  if (error) return nullptr;
  listings.push_back(std::move(listing));
  return &listings.back().names;
}

// Splits a host path into its directory and its last step, as the lookups
// join them (JoinHostPath).
bool SplitHostPath(const std::string& hostPath, std::string& directory, std::string_view& step) {
  std::size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos || slash + 1 == hostPath.size()) return false;
  directory = hostPath.substr(0, slash == 0 ? 1 : slash);
  step = std::string_view(hostPath).substr(slash + 1);
  return true;
}

// Changes the listing of the directory `hostPath` is in by `change`, and
// drops every other listing of the run.
template <typename Change>
void ChangeListings(const std::string& hostPath, Change change) {
  if (processState.names == nullptr) return;
  std::vector<DirectoryListing>& listings = processState.names->listings;
  if (listings.empty()) return;
  std::string directory;
  std::string_view step;
  if (!SplitHostPath(hostPath, directory, step)) {
    listings.clear();
    return;
  }
  std::erase_if(listings, [&directory](const DirectoryListing& listing) { return listing.directory != directory; });
  if (!listings.empty()) change(listings.front().names, step);
}

// Finds `step` in the host directory `directory`; `error` holds the DOS code
// of a failed lookup.
Lookup FindEntry(const std::string& directory, std::string_view step, std::string& found, Failure& error) {
  os::FileStatus info{};
  std::string exact = JoinHostPath(directory, step);
  if (os::Lstat(exact, &info) == 0) {
    found = std::move(exact);
    return Lookup::kFound;
  }
#if defined(_WIN32)
  // Windows matches the name without regard to case itself.
  if (LastSystemCause() == Cause::kNoSuchFile) return Lookup::kMissing;
#endif
  if (LastSystemCause() != Cause::kNoSuchFile) {
    error = LastSystemFailure(HostCallKind::kOpen);
    return Lookup::kFailed;
  }
  std::vector<std::string> once;
  const std::vector<std::string>* names = ListingOf(directory, error, once);
  if (names == nullptr) return Lookup::kFailed;
  const std::string* best = nullptr;
  for (const std::string& name : *names) {
    if (SameNameIgnoringCase(name, step) && (best == nullptr || name < *best)) best = &name;
  }
  if (best == nullptr) return Lookup::kMissing;
  found = JoinHostPath(directory, *best);
  return Lookup::kFound;
}

bool IsDirectory(const std::string& path) {
  os::FileStatus info{};
  return os::Stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

#if defined(_WIN32)
constexpr const char* kHostSeparators = "/\\";
#else
constexpr const char* kHostSeparators = "/";
#endif

std::string ParentDirectory(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of(kHostSeparators);
  if (slash == std::string::npos) return ".";
#if defined(_WIN32)
  if (slash == 2 && hostPath[1] == ':') return hostPath.substr(0, 3);  // the drive's root
#endif
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string LastStep(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of(kHostSeparators);
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

std::string JoinHostPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

std::string ShellWord(std::string_view hostPath) {
  // Letters, digits and these take no quotes in either shell, anywhere in a word.
  constexpr std::string_view kPlain = "/._-+:";
  bool plain = !hostPath.empty();
  for (char c : hostPath) {
    bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
#if defined(_WIN32)
    if (c == '\\') continue;
#endif
    if (!letterOrDigit && kPlain.find(c) == std::string_view::npos) plain = false;
  }
  if (plain) return std::string(hostPath);
#if defined(_WIN32)
  // cmd.exe and PowerShell both take a name in double quotes, which no Windows
  // name can hold.
  return "\"" + std::string(hostPath) + "\"";
#else
  // Inside single quotes every character stands for itself; a quote ends
  // them, is given escaped, and opens them again.
  std::string word = "'";
  for (char c : hostPath) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
#endif
}

std::string NewFileName(std::string_view step) {
  std::string name(step);
#if defined(_WIN32)
  // A new file keeps the case the settings spell: Windows programs find it in any case.
#else
  const char* spelling = os::EnvironmentValue("BULLETIX_NAME_CASE");
  if (spelling != nullptr && SameNameIgnoringCase(spelling, "upper")) return name;
  for (char& c : name) c = LowerAscii(c);
#endif
  return name;
}

Failure FindEntryIgnoringCase(const std::string& directory, std::string_view name, std::string& found) {
  Failure error;
  Lookup lookup = FindEntry(directory, name, found, error);
  if (lookup == Lookup::kMissing) return kFileNotFound;
  return error;
}

namespace {

// Looks the name up on the disk; `existed` tells whether it named an entry
// there (rather than a new file's name, or nothing).
Failure LookUpHostPath(std::string_view dosText, PathIntent intent, const DriveTable& drives, std::string& hostPath,
                       bool& existed) {
  existed = false;
  DosPath path;
  if (!NormaliseDosPath(dosText, drives, path)) return kPathNotFound;
  const std::string& root = drives.roots[static_cast<std::size_t>(path.drive)];
  if (root.empty()) return kPathNotFound;

  // The steps of the current directory stand for the host's current directory
  // itself, whatever other entries differ from it only in case.
  std::string directory = root;
  std::size_t next = 0;
  if (path.drive == drives.currentDrive) {
    DosPath current;
    NormaliseDosPath("\\" + drives.currentDirectory, drives, current);
    bool within = current.steps.size() <= path.steps.size();
    for (std::size_t i = 0; within && i < current.steps.size(); ++i)
      within = SameNameIgnoringCase(current.steps[i], path.steps[i]);
    if (within && !current.steps.empty()) {
      directory = drives.hostCurrentDirectory;
      next = current.steps.size();
    }
  }

  if (path.steps.empty() || next == path.steps.size()) {
    hostPath = directory;  // the text names a directory itself
#if defined(_WIN32)
    if (hostPath.size() == 2 && hostPath[1] == ':')
      hostPath.push_back('/');  // a drive's root, not its current directory
#endif
    existed = true;
    return kDosOk;
  }

  for (; next + 1 < path.steps.size(); ++next) {
    std::string found;
    Failure error;
    switch (FindEntry(directory, path.steps[next], found, error)) {
      case Lookup::kFailed:
        return error;
      case Lookup::kMissing:
        return kPathNotFound;
      case Lookup::kFound:
        break;
    }
    if (!IsDirectory(found)) return kPathNotFound;
    directory = std::move(found);
  }

  const std::string& last = path.steps.back();
  Failure error;
  switch (FindEntry(directory, last, hostPath, error)) {
    case Lookup::kFailed:
      return error;
    case Lookup::kFound:
      existed = true;
      return kDosOk;
    case Lookup::kMissing:
      break;
  }
  if (intent == PathIntent::kExisting) return kFileNotFound;
  hostPath = JoinHostPath(directory, NewFileName(last));
  return kDosOk;
}

}  // namespace

void NoteNameMade(const std::string& hostPath) {
  ChangeListings(hostPath, [](std::vector<std::string>& names, std::string_view step) {
    if (std::find(names.begin(), names.end(), step) == names.end()) names.emplace_back(step);
  });
}

void NoteNameGone(const std::string& hostPath) {
  ChangeListings(hostPath, [](std::vector<std::string>& names, std::string_view step) {
    std::erase_if(names, [step](const std::string& name) { return name == step; });
  });
}

void NoteNameMoved(const std::string& from, const std::string& to) {
  NoteNameGone(from);
  NoteNameMade(to);
}

Failure ResolveHostPath(std::string_view dosText, PathIntent intent, std::string& hostPath) {
  if (dosText.empty()) return kFileNotFound;
  if (dosText.find('\0') != std::string_view::npos) return kPathNotFound;
  // A procedure used outside a run reads the drives as they are now and looks
  // the name up afresh.
  if (processState.names == nullptr) {
    bool existed = false;
    return LookUpHostPath(dosText, intent, ReadDriveTable(), hostPath, existed);
  }
  // A run resolves every name against the drives it read as it began, and a
  // name it has found once stands for the same entry for the rest of the run.
  NameCaches& names = *processState.names;
  for (const ResolvedName& known : names.resolvedNames) {
    if (known.dosText != dosText) continue;
    hostPath = known.hostPath;
    return kDosOk;
  }
  bool existed = false;
  Failure error = LookUpHostPath(dosText, intent, names.drives, hostPath, existed);
  if (!error && existed) names.resolvedNames.push_back({std::string(dosText), hostPath});
  return error;
}

Failure FindHostDirectoryOf(std::string_view dosText, std::string& hostDirectory) {
  std::string hostPath;
  Failure error = ResolveHostPath(dosText, PathIntent::kCreate, hostPath);
  if (error.code == kPathNotFound) {
    const DriveTable& drives = processState.names != nullptr ? processState.names->drives : ReadDriveTable();
    DosPath path;
    bool noDrive =
        NormaliseDosPath(dosText, drives, path) && drives.roots[static_cast<std::size_t>(path.drive)].empty();
    return FailWith(kPathNotFound, noDrive ? Cause::kNoSuchDrive : Cause::kNoSuchDirectory);
  }
  if (error) return error;
  hostDirectory = ParentDirectory(hostPath);
  return kDosOk;
}

Failure SyncDirectoryOf(const std::string& hostPath) {
  int directory = os::Open(ParentDirectory(hostPath), O_RDONLY | O_DIRECTORY);
  if (directory < 0) return LastSystemFailure(HostCallKind::kWrite);
  // Some file systems cannot.
  Failure error = os::Fsync(directory) != 0 && LastSystemCause() != Cause::kUnsupported
                      ? LastSystemFailure(HostCallKind::kWrite)
                      : Failure();
  os::Discard(directory);
  return error;
}

}  // namespace bulletix
