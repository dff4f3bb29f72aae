#include "files/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "dos/bounded_text.h"
#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/host_path.h"
#include "os/os_calls.h"
#include "os/process_state.h"

namespace bulletix {

int NamesOpenFile(const std::string& hostPath, int fd) {
  os::FileStatus named{};
  os::FileStatus open{};
  if (os::Lstat(hostPath, &named) != 0) return LastSystemCause() == Cause::kNoSuchFile ? 0 : -1;
  if (os::Fstat(fd, &open) != 0) return -1;
  return named.st_dev == open.st_dev && named.st_ino == open.st_ino ? 1 : 0;
}

Failure TryRemoveHostFile(const std::string& hostPath) {
  std::string entry;
  if (Failure error = FollowTrustedPath(hostPath, LastStepLink::kKept, entry)) return error;
  if (os::Unlink(entry) == 0 || LastSystemCause() == Cause::kNoSuchFile) return kDosOk;
  return LastSystemFailure(HostCallKind::kOther);
}

Failure SetAsideHostFile(const std::string& hostPath, std::string& aside) {
  constexpr int kNames = 9;
  for (int n = 1; n <= kNames; ++n) {
    aside = hostPath + ".set-aside" + (n == 1 ? std::string() : "-" + std::to_string(n));
    if (os::RenameNoReplace(hostPath, aside) == 0) {
      return SyncDirectoryOf(hostPath);
    }
    if (LastSystemCause() != Cause::kExists) return LastSystemFailure(HostCallKind::kOther);
  }
  return kAccessDenied;
}

namespace {

// Opens `hostPath` as OpenHostFileForReading does the file its links lead to.
Failure OpenHostFile(const std::string& hostPath, int flags, int& fd) {
  int opened = os::Open(hostPath, flags | O_NONBLOCK | O_NOCTTY);
  if (opened < 0) return LastSystemFailure(HostCallKind::kOpen);
  os::FileStatus info{};
  if (os::Fstat(opened, &info) != 0) {
    Failure error = LastSystemFailure(HostCallKind::kOpen);
    os::Discard(opened);
    return error;
  }
  if (!S_ISREG(info.st_mode)) {
    os::Discard(opened);
    return FailWith(kAccessDenied, S_ISDIR(info.st_mode) ? Cause::kIsDirectory : Cause::kNotRegularFile);
  }
  fd = opened;
  return kDosOk;
}

}  // namespace

#if defined(_WIN32)

// Windows follows its own links: every name is the file itself.
Failure FollowTrustedPath(const std::string& hostPath, LastStepLink last, std::string& target) {
  os::FileStatus info{};
  if (last == LastStepLink::kFollowed && os::Lstat(hostPath, &info) != 0 && LastSystemCause() != Cause::kNoSuchFile)
    return LastSystemFailure(HostCallKind::kOpen);
  target = hostPath;
  return kDosOk;
}

#else

namespace {

// Links followed at most, as the kernel's own limit.
constexpr int kMaxLinks = 40;

// A step of the walk: a name, or the end of a link owned by another user,
// where what the link led to must belong to that user.
struct WalkStep {
  std::string name;
  bool endsLink = false;
  uid_t owner = 0;
};

// The directory a path starts from that holds no link: the deepest drive
// root or current directory of the run that holds the path (each resolved to
// its real path as the run began), else the host root or the current
// directory. `rest` gets what follows it.
std::string LinkFreeStart(const std::string& hostPath, std::string_view& rest) {
  std::string start = hostPath.starts_with('/') ? "/" : "";
  if (processState.names != nullptr && !start.empty()) {
    const DriveTable& drives = processState.names->drives;
    auto consider = [&](const std::string& root) {
      bool holds = !root.empty() && root.size() > start.size() && hostPath.starts_with(root) &&
                   (hostPath.size() == root.size() || hostPath[root.size()] == '/');
      if (holds) start = root;
    };
    for (const std::string& root : drives.roots) consider(root);
    consider(drives.hostCurrentDirectory);
  }
  rest = std::string_view(hostPath).substr(start.size());
  return start;
}

// Pushes the steps of `path` so that the first is taken first.
void PushSteps(std::string_view path, std::vector<WalkStep>& steps, int& names) {
  std::size_t end = path.size();
  while (end > 0) {
    std::size_t slash = path.rfind('/', end - 1);
    std::size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
    std::string_view name = path.substr(begin, end - begin);
    if (!name.empty() && name != ".") {
      steps.push_back({std::string(name)});
      ++names;
    }
    if (slash == std::string_view::npos) break;
    end = slash;
  }
}

// The rest of the walk's names joined onto `path`, for a path that goes on
// below a name that is missing or no directory: opening it fails as it should.
std::string JoinRemaining(std::string path, const std::vector<WalkStep>& steps) {
  for (auto step = steps.rbegin(); step != steps.rend(); ++step)
    if (!step->endsLink) path = JoinHostPath(path, step->name);
  return path;
}

// The directory the walk has reached, and its owner once looked up.
struct WalkPlace {
  std::string path;  // "" for the current directory
  bool ownerKnown = false;
  uid_t owner = 0;
};

Failure OwnerOf(WalkPlace& place, uid_t& owner) {
  if (!place.ownerKnown) {
    os::FileStatus info{};
    if (os::Stat(place.path.empty() ? "." : place.path, &info) != 0) return LastSystemFailure(HostCallKind::kOpen);
    place.owner = info.st_uid;
    place.ownerKnown = true;
  }
  owner = place.owner;
  return kDosOk;
}

// What another user's links lead to at the place reached (or, for a file not
// made yet, the directory it goes in) must be theirs.
Failure CheckLinksEndingHere(std::vector<WalkStep>& steps, WalkPlace& place) {
  while (!steps.empty() && steps.back().endsLink) {
    uid_t owner = 0;
    if (Failure error = OwnerOf(place, owner)) return error;
    if (owner != steps.back().owner) return FailWith(kAccessDenied, Cause::kUntrustedLink);
    steps.pop_back();
  }
  return kDosOk;
}

// The text the system gives a link of /proc/PID/fd to an object that has no
// name ("pipe:[123]", "socket:[456]", "anon_inode:[eventfd]"): a kind, a
// colon, and no slash.
bool IsNamelessObjectLink(std::string_view text) {
  return text.find('/') == std::string_view::npos && text.find(':') != std::string_view::npos && text.front() != ':';
}

}  // namespace

Failure FollowTrustedPath(const std::string& hostPath, LastStepLink last, std::string& target) {
  std::string_view rest;
  WalkPlace place{LinkFreeStart(hostPath, rest)};
  std::vector<WalkStep> steps;
  int names = 0;  // the names among the steps
  PushSteps(rest, steps, names);
  int links = 0;
  while (!steps.empty()) {
    WalkStep step = std::move(steps.back());
    steps.pop_back();
    if (step.endsLink) {
      steps.push_back(std::move(step));
      if (Failure error = CheckLinksEndingHere(steps, place)) return error;
      continue;
    }
    --names;
    if (step.name == "..") {
      // No link is on the way so far, so a step up is the directory above.
      const std::string& from = place.path;
      std::string up = from;
      if (from.empty() || from == ".." || from.ends_with("/..")) {
        up = from.empty() ? ".." : from + "/..";
      } else if (from != "/") {
        std::size_t slash = from.rfind('/');
        up = slash == std::string::npos ? "" : slash == 0 ? "/" : from.substr(0, slash);
      }
      place = WalkPlace{std::move(up)};
      continue;
    }
    std::string here = place.path.empty() ? step.name : JoinHostPath(place.path, step.name);
    // A last step the caller does not follow is not looked at: it is opened
    // without following a link.
    if (names == 0 && last == LastStepLink::kKept) {
      if (Failure error = CheckLinksEndingHere(steps, place)) return error;
      target = std::move(here);
      return kDosOk;
    }
    os::FileStatus info{};
    if (os::Lstat(here, &info) != 0) {
      if (LastSystemCause() != Cause::kNoSuchFile) return LastSystemFailure(HostCallKind::kOpen);
      // Nothing there: a new file gets this name (in the directory reached),
      // or the path leads nowhere and opening it says so.
      if (Failure error = CheckLinksEndingHere(steps, place)) return error;
      target = JoinRemaining(std::move(here), steps);
      return kDosOk;
    }
    if (!S_ISLNK(info.st_mode)) {
      if (names > 0 && !S_ISDIR(info.st_mode)) {
        target = JoinRemaining(std::move(here), steps);  // no directory: the open says so
        return kDosOk;
      }
      place = WalkPlace{std::move(here), true, info.st_uid};
      continue;
    }
    if (++links > kMaxLinks) return FailWith(kPathNotFound, Cause::kTooManyLinks);
    // The user's own link is followed; the directory owner's only as far as
    // what it leads to is the owner's too (the end of the link says so), as
    // the owner could have written there anyway; anyone else's not at all.
    // Root could write anywhere: root's link in root's directory (/srv/bbs
    // made for a sysop, leading to the sysop's home) leads where it may.
    if (info.st_uid != os::EffectiveUser()) {
      uid_t directoryOwner = 0;
      if (Failure error = OwnerOf(place, directoryOwner)) return error;
      if (info.st_uid != directoryOwner) return FailWith(kAccessDenied, Cause::kUntrustedLink);
      if (info.st_uid != 0) steps.push_back({"", true, info.st_uid});
    }
    char text[4096];
    ssize_t length = os::ReadLink(here, text, sizeof text);
    if (length < 0) return LastSystemFailure(HostCallKind::kOpen);
    if (length == 0) return FailWith(kPathNotFound, Cause::kNoSuchFile);
    if (static_cast<std::size_t>(length) == sizeof text) return FailWith(kPathNotFound, Cause::kNameTooLong);
    std::string_view linkText(text, static_cast<std::size_t>(length));
    // A link of the system's own that leads to an open pipe, socket or other
    // object with no name (/dev/stdin fed from a pipe: /proc/self/fd/0, whose
    // text is "pipe:[123]") cannot be followed by name. What it leads to is
    // looked at, never read or written: anything but a regular file or a
    // directory is no regular file, as a FIFO at a name is.
    if (IsNamelessObjectLink(linkText)) {
      os::FileStatus object{};
      if (os::Stat(here, &object) == 0 && !S_ISREG(object.st_mode) && !S_ISDIR(object.st_mode))
        return FailWith(kAccessDenied, Cause::kNotRegularFile);
    }
    if (linkText.front() == '/') place = WalkPlace{"/"};
    PushSteps(linkText, steps, names);
  }
  if (Failure error = CheckLinksEndingHere(steps, place)) return error;
  target = place.path.empty() ? "." : place.path;
  return kDosOk;
}

#endif

Failure FollowTrustedLinks(const std::string& hostPath, std::string& target) {
  return FollowTrustedPath(hostPath, LastStepLink::kFollowed, target);
}

Failure ResolveForWriting(std::string_view name, PathIntent intent, std::string& target) {
  std::string hostPath;
  Failure error = ResolveHostPath(BoundedText(name, kMaxFileNameLength), intent, hostPath);
  if (error) return error;
  return FollowTrustedLinks(hostPath, target);
}

Failure OpenHostFileForWriting(const std::string& hostPath, int flags, int& fd, std::string* target) {
  std::string file;
  Failure error = FollowTrustedLinks(hostPath, file);
  if (error) return error;
  // A link put there since it was followed is not followed.
  error = OpenHostFile(file, flags | O_NOFOLLOW, fd);
  if (error) return error;
  if (target != nullptr) *target = std::move(file);
  return kDosOk;
}

// Reads and writes go by one rule.
Failure OpenHostFileForReading(const std::string& hostPath, int flags, int& fd) {
  return OpenHostFileForWriting(hostPath, flags, fd);
}

}  // namespace bulletix
