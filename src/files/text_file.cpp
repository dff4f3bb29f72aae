#include "files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "dos/dos_error.h"
#include "dos/host_path.h"
#include "files/io_failure.h"
#include "files/line_scan.h"
#include "files/open_file.h"
#include "files/rollback.h"
#include "files/text_file_for_tests.h"
#include "os/os_calls.h"
#include "os/process_state.h"

namespace bulletix {

namespace {

constexpr std::size_t kBufferSize = kTextFileBufferSize;
constexpr std::size_t kReadAheadChunk = 4096;
// A Unix text file is read to its end once at the open, looking for a CR.
constexpr std::size_t kLineEndScanChunk = 64 * 1024;
constexpr off_t kCtrlZSearchLength = 128;
// How much of a new file is handed to the disk's writeback at a time.
constexpr off_t kWritebackStep = 1024 * 1024;

// The open files of the run in progress, which its ending writes out and
// closes; outside a run, the process's own.
TextFile*& OpenFiles() {
  return processState.openFiles != nullptr ? *processState.openFiles : processState.openFilesOutsideARun;
}

// An open file joins the open files.
void Register(TextFile& file) {
  TextFile*& first = OpenFiles();
  file.previousOpen = nullptr;
  file.nextOpen = first;
  if (first != nullptr) first->previousOpen = &file;
  first = &file;
}

void Unregister(TextFile& file) {
  TextFile*& first = OpenFiles();
  if (file.previousOpen != nullptr) file.previousOpen->nextOpen = file.nextOpen;
  if (file.nextOpen != nullptr) file.nextOpen->previousOpen = file.previousOpen;
  if (first == &file) first = file.nextOpen;
  file.previousOpen = file.nextOpen = nullptr;
}

// Forgets the descriptor without any further check.
void Release(TextFile& file) {
  if (file.fd >= 0) os::Discard(file.fd);
  file.fd = -1;
  file.mode = FileMode::kClosed;
  file.replaces.clear();
  file.replacedVersion = FileVersion{};
  file.temporarySlot = -1;
  file.temporaryPending = false;
  file.madeAfter = nullptr;
  Unregister(file);
}

// A line viewed in place at the buffer's end may have kInPlaceReadable bytes
// read from its start: the buffer has as many more, blank, after its end.
constexpr std::size_t kBufferSlack = kInPlaceReadable;

void ResetBuffer(TextFile& file) {
  if (!file.buffer) {
    file.buffer = std::make_unique_for_overwrite<char[]>(kBufferSize + kBufferSlack);
    std::memset(file.buffer.get() + kBufferSize, ' ', kBufferSlack);
  }
  file.begin = file.end = 0;
  file.bufferOffset = 0;
  file.noMoreData = false;
  file.ctrlZOffset = -1;
  file.textAheadOffset = -1;
  file.lengthAtOpen = 0;
  file.cutAtCtrlZ = false;
  file.lineEnd = '\r';
  file.drained = false;
  file.drainedLength = 0;
  file.writebackFrom = 0;
}

void StartUsing(TextFile& file, int fd, FileMode mode) {
  file.fd = fd;
  file.mode = mode;
  ResetBuffer(file);
  Register(file);
}

Failure OpenResolved(TextFile& file, std::string_view name, PathIntent intent, int flags, FileMode mode) {
  if (file.mode != FileMode::kClosed) TryClose(file);
  file.name.assign(name, kMaxFileNameLength);
  Failure error = ResolveHostPath(file.name.view(), intent, file.hostPath);
  if (error) return error;
  int fd = -1;
  error = mode == FileMode::kInput ? OpenHostFileForReading(file.hostPath, flags, fd)
                                   : OpenHostFileForWriting(file.hostPath, flags, fd, &file.hostPath);
  if (error) return error;
  StartUsing(file, fd, mode);
  return kDosOk;
}

// The failures of the reading and the writing stand out of their way: the
// failure value they make is no part of the line loop.
[[noreturn, gnu::cold, gnu::noinline]] void FailInMode(const TextFile& file, FileMode wanted, IoSite site) {
  if (file.mode == FileMode::kClosed) FailIo(kFileNotOpen, site, file.name);
  FailIo(wanted == FileMode::kInput ? kFileNotOpenForInput : kFileNotOpenForOutput, site, file.name);
}

[[noreturn, gnu::cold, gnu::noinline]] void FailHostCall(const TextFile& file, HostCallKind kind, IoSite site) {
  FailIo(LastSystemFailure(kind), site, file.name);
}

void RequireMode(const TextFile& file, FileMode wanted, IoSite site) {
  if (file.mode != wanted) FailInMode(file, wanted, site);
}

// Refills the read buffer: 1, 0 at the end of the file, -1 when the read
// fails (LastSystemFailure says why). A Ctrl-Z in what was read is found by the reading
// itself, in the same pass that finds the line ends (EndAtCtrlZ).
int TryFill(TextFile& file) {
  if (file.noMoreData) return 0;
  file.bufferOffset += static_cast<off_t>(file.end);
  file.begin = file.end = 0;
  ssize_t n = os::Read(file.fd, file.buffer.get(), kBufferSize);
  if (n < 0) return -1;
  if (n == 0) {
    file.noMoreData = true;
    return 0;
  }
  file.end = static_cast<std::size_t>(n);
  return 1;
}

// The Ctrl-Z at buffer[at] ends the file: nothing after it is read.
void EndAtCtrlZ(TextFile& file, std::size_t at) {
  file.end = at;
  file.noMoreData = true;
  file.ctrlZOffset = file.bufferOffset + static_cast<off_t>(at);
}

bool Fill(TextFile& file, IoSite site) {
  int filled = TryFill(file);
  if (filled < 0) FailHostCall(file, HostCallKind::kRead, site);
  return filled > 0;
}

// Looks for the first CR before the file's end or its Ctrl-Z: without one,
// a file that holds an LF is a Unix text file. Most files answer within
// their first line; the first buffer stays for the reading. 0 or the DOS
// error of a read.
Failure ChooseLineEnds(TextFile& file) {
  if (TryFill(file) < 0) return LastSystemFailure(HostCallKind::kRead);
  const char* bytes = file.buffer.get();
  if (const void* z = std::memchr(bytes, kCtrlZ, file.end))
    EndAtCtrlZ(file, static_cast<std::size_t>(static_cast<const char*>(z) - bytes));
  if (std::memchr(bytes, '\r', file.end) != nullptr) return kDosOk;
  bool sawLf = std::memchr(bytes, '\n', file.end) != nullptr;
  if (!file.noMoreData) {
    auto chunk = std::make_unique_for_overwrite<char[]>(kLineEndScanChunk);
    for (off_t offset = file.bufferOffset + static_cast<off_t>(file.end);;) {
      ssize_t n = os::ReadAt(file.fd, chunk.get(), kLineEndScanChunk, offset);
      if (n < 0) return LastSystemFailure(HostCallKind::kRead);
      if (n == 0) break;
      auto size = static_cast<std::size_t>(n);
      const void* z = std::memchr(chunk.get(), kCtrlZ, size);
      if (z != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(z) - chunk.get());
      if (std::memchr(chunk.get(), '\r', size) != nullptr) return kDosOk;
      sawLf = sawLf || std::memchr(chunk.get(), '\n', size) != nullptr;
      if (z != nullptr) break;
      offset += n;
    }
  }
  if (sawLf) file.lineEnd = '\n';
  return kDosOk;
}

// Makes the temporary of a replacement started without one: 0, or the DOS
// error of the making (the slot stays registered, not made, for the ending).
Failure MakePendingTemporary(TextFile& file) {
  if (!file.temporaryPending) return kDosOk;
  int fd = -1;
  if (Failure error = MakeReplacementTemporary(file.hostPath, file.temporarySlot, file.replacedVersion.exists,
                                               file.replacedOwner, file.replacedGroup, file.replacedMode, fd))
    return error;
  file.fd = fd;
  file.temporaryPending = false;
  return kDosOk;
}

// Writes out the buffer: nothing, or the failure of the write. A replacement
// whose temporary is not made yet cannot be drained here (DrainOrFail and
// TryPutInPlace make it first).
Failure Drain(TextFile& file) {
  if (file.end == 0) return kDosOk;
  if (file.fd < 0) return kDiskWriteError;
  file.drained = true;
  if (!os::WriteAll(file.fd, file.buffer.get(), file.end)) return LastSystemFailure(HostCallKind::kWrite);
  if (!file.replaces.empty()) {
    // A new file's bytes go to the disk while the rest is made, not all at
    // once when it is renamed into place (where a file system such as ext4
    // writes them out before the rename returns).
    file.drainedLength += static_cast<off_t>(file.end);
    if (file.drainedLength - file.writebackFrom >= kWritebackStep) {
      os::StartWriteback(file.fd, file.writebackFrom, file.drainedLength - file.writebackFrom);
      file.writebackFrom = file.drainedLength;
    }
  }
  file.end = 0;
  return kDosOk;
}

// Makes the pending temporaries ordered before the file's, the first first.
void MakeEarlierTemporaries(const TextFile& file) {
  TextFile* earlier = file.madeAfter;
  if (earlier == nullptr) return;
  MakeEarlierTemporaries(*earlier);
  if (Failure error = MakePendingTemporary(*earlier)) FailIo(error, io_site::kEarlierTemporaryMake, earlier->name);
}

void DrainOrFail(TextFile& file, IoSite site) {
  if (file.temporaryPending) MakeEarlierTemporaries(file);
  if (Failure error = MakePendingTemporary(file)) FailIo(error, site, file.name);
  if (Failure error = Drain(file)) FailIo(error, site, file.name);
}

}  // namespace

TextFile::~TextFile() {
  if (mode != FileMode::kClosed) Release(*this);
}

Failure TryOpenForReading(TextFile& file, std::string_view name) {
  Failure error = OpenResolved(file, name, PathIntent::kExisting, O_RDONLY, FileMode::kInput);
  if (error) return error;
  error = ChooseLineEnds(file);
  if (error) Release(file);
  return error;
}

Failure TryOpenHostFileForReading(TextFile& file, const std::string& hostPath) {
  if (file.mode != FileMode::kClosed) TryClose(file);
  file.name.assign(LastStep(hostPath), kMaxFileNameLength);
  file.hostPath = hostPath;
  int fd = -1;
  if (Failure error = OpenHostFileForReading(file.hostPath, O_RDONLY, fd)) return error;
  StartUsing(file, fd, FileMode::kInput);
  Failure error = ChooseLineEnds(file);
  if (error) Release(file);
  return error;
}

Failure TryCreate(TextFile& file, std::string_view name) {
  return OpenResolved(file, name, PathIntent::kCreate, O_WRONLY | O_CREAT | O_TRUNC, FileMode::kOutput);
}

Failure TryOpenForAppending(TextFile& file, std::string_view name, bool createMissing) {
  Failure error = createMissing
                      ? OpenResolved(file, name, PathIntent::kCreate, O_RDWR | O_APPEND | O_CREAT, FileMode::kOutput)
                      : OpenResolved(file, name, PathIntent::kExisting, O_RDWR | O_APPEND, FileMode::kOutput);
  if (error) return error;
  off_t size = os::SeekEnd(file.fd);
  if (size < 0) {
    error = LastSystemFailure(HostCallKind::kOpen);
    Release(file);
    return error;
  }
  file.lengthAtOpen = size;
  return kDosOk;
}

Failure TryAppend(TextFile& file, std::string_view name) {
  Failure error = TryOpenForAppending(file, name, false);
  if (error) return error;
  error = TryCutAtFinalCtrlZ(file);
  if (error) Release(file);
  return error;
}

Failure TryCutAtFinalCtrlZ(TextFile& file) {
  if (file.mode != FileMode::kOutput) return kFileNotOpenForOutput;
  Failure error;
  off_t size = os::SeekEnd(file.fd);
  if (size < 0) return LastSystemFailure(HostCallKind::kOpen);
  off_t tailStart = std::max<off_t>(0, size - kCtrlZSearchLength);
  char tail[kCtrlZSearchLength];
  ssize_t n = size > 0 ? os::ReadAt(file.fd, tail, static_cast<std::size_t>(size - tailStart), tailStart) : 0;
  if (n < 0) return LastSystemFailure(HostCallKind::kRead);
  file.lengthAtOpen = size;
  if (const void* z = std::memchr(tail, kCtrlZ, static_cast<std::size_t>(n))) {
    off_t cut = tailStart + (static_cast<const char*>(z) - tail);
    if (os::Truncate(file.fd, cut) != 0) return LastSystemFailure(HostCallKind::kWrite);
    file.lengthAtOpen = cut;
    file.cutAtCtrlZ = true;
  }
  return error;
}

namespace {

// Starts `file` as the plan's replacement, its temporary registered for the
// run's endings and not yet made (MakePendingTemporary makes it).
Failure StartPendingReplacement(TextFile& file, std::string_view name, const ReplacementPlan& plan) {
  if (file.mode != FileMode::kClosed) TryClose(file);
  file.name.assign(name, kMaxFileNameLength);
  // The name is registered before the file is made, so that no stop finds
  // the file made and not yet registered for its removal.
  int slot = RegisterTemporary(plan.temporary);
  if (slot < 0) return FailWith(kTooManyOpenFiles, Cause::kTooManyOpenFiles);
  file.hostPath = plan.temporary;
  StartUsing(file, -1, FileMode::kOutput);
  file.replaces = plan.target;
  file.replacedVersion = plan.old;
  file.temporarySlot = slot;
  file.temporaryPending = true;
  file.replacedMode = plan.mode;
  file.replacedOwner = plan.owner;
  file.replacedGroup = plan.group;
  return kDosOk;
}

}  // namespace

Failure TryCreateReplacement(TextFile& file, std::string_view name, const ReplacementPlan& plan) {
  if (Failure error = StartPendingReplacement(file, name, plan)) return error;
  if (Failure error = MakePendingTemporary(file)) {
    ForgetTemporary(file.temporarySlot);
    Release(file);
    return error;
  }
  return kDosOk;
}

Failure TryStartReplacement(TextFile& file, std::string_view name, const ReplacementPlan& plan) {
  // What is not a regular file at the temporary's name (a directory, a link,
  // a FIFO) is never another run's temporary: it is dealt with now, as the
  // making deals with it, removed or said before any pass. A regular file
  // there, a killed run's leftover or the temporary another run is writing,
  // is cleared or waited for only when the temporary is made, not while
  // the run holds the temporaries it made for the bulletins before it (two
  // runs at once would wait on each other).
  if (os::FileStatus info{};
      os::Lstat(plan.temporary, &info) == 0 ? !S_ISREG(info.st_mode) : LastSystemCause() != Cause::kNoSuchFile)
    return TryCreateReplacement(file, name, plan);
  return StartPendingReplacement(file, name, plan);
}

FileVersion VersionOfOpenFile(const TextFile& file) {
  os::FileStatus info{};
  if (file.fd < 0 || os::Fstat(file.fd, &info) != 0) return {};
  return VersionOf(info);
}

namespace {

// The file a replacement goes over, open for reading, when it is still the
// one planned (no link followed); -1 otherwise.
int OpenPlannedOldFile(const TextFile& file) {
  int fd = os::Open(file.replaces, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  os::FileStatus info{};
  if (os::Fstat(fd, &info) == 0 && VersionOf(info) == file.replacedVersion) return fd;
  os::Discard(fd);
  return -1;
}

// True when the whole new file is still in its buffer and the old file, as
// planned, holds exactly those bytes. A bulletin kept so gets the time of a
// rewritten one.
bool HoldsWhatTheOldOneHolds(TextFile& file, bool touch) {
  if (file.drained || !file.replacedVersion.exists || file.replacedVersion.size != static_cast<off_t>(file.end))
    return false;
  int fd = OpenPlannedOldFile(file);
  if (fd < 0) return false;
  bool same = true;
  if (file.end > 0) {
    auto old = std::make_unique_for_overwrite<char[]>(file.end);
    same = os::ReadAt(fd, old.get(), file.end, 0) == static_cast<ssize_t>(file.end) &&
           std::memcmp(old.get(), file.buffer.get(), file.end) == 0;
  }
  if (same && touch) os::TouchTimes(fd);
  os::Discard(fd);
  return same;
}

// True when the temporary, written out whole, holds exactly what the old
// file, as planned, holds; a read that fails says no, and the file is
// replaced as ever.
bool WrittenAsTheOldOne(const TextFile& file) {
  const FileVersion& old = file.replacedVersion;
  if (!old.exists) return false;
  os::FileStatus written{};
  if (os::Fstat(file.fd, &written) != 0 || written.st_size != old.size) return false;
  int oldFd = OpenPlannedOldFile(file);
  if (oldFd < 0) return false;
  int newFd = os::Open(file.hostPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  bool same = newFd >= 0;
  constexpr std::size_t kChunk = 64 * 1024;
  auto oldBytes = std::make_unique_for_overwrite<char[]>(kChunk);
  auto newBytes = std::make_unique_for_overwrite<char[]>(kChunk);
  for (off_t at = 0; same && at < old.size;) {
    auto length = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(kChunk), old.size - at));
    auto wanted = static_cast<ssize_t>(length);
    same = os::ReadAt(oldFd, oldBytes.get(), length, at) == wanted &&
           os::ReadAt(newFd, newBytes.get(), length, at) == wanted &&
           std::memcmp(oldBytes.get(), newBytes.get(), length) == 0;
    at += static_cast<off_t>(length);
  }
  if (newFd >= 0) os::Discard(newFd);
  os::Discard(oldFd);
  return same;
}

// Drops the temporary of a file that is not put in place (one never made
// only lets go of its slot).
void DropTemporary(TextFile& file) {
  if (file.temporaryPending) {
    ForgetTemporary(file.temporarySlot);
  } else {
    RemoveMadeTemporary(file.temporarySlot, file.hostPath);
  }
  file.end = 0;
  Release(file);
}

}  // namespace

Failure TryPutInPlace(TextFile& file, Placing how, Placed& placed) {
  placed = Placed::kChanged;
  if (file.mode != FileMode::kOutput || file.replaces.empty()) return kFileNotOpenForOutput;
  if (HoldsWhatTheOldOneHolds(file, how == Placing::kPlain)) {
    placed = Placed::kKept;
    DropTemporary(file);
    return kDosOk;
  }
  if (Failure error = MakePendingTemporary(file)) return error;
  if (Failure error = Drain(file)) return error;
  // A news file that maintenance leaves as it was, however long, is not
  // replaced: a watch on it (bulletix.path starts a run when it changes)
  // would otherwise start the next run, and that one the next.
  if (how == Placing::kCommits && WrittenAsTheOldOne(file)) {
    placed = Placed::kKept;
    DropTemporary(file);
    return kDosOk;
  }
  // Renamed while its lock is held, so that another run waiting to write the
  // same file never takes the renamed one for a leftover.
  if (how == Placing::kPlain) {
    if (Failure error = PutTemporaryInPlace(file.temporarySlot, file.hostPath, file.replaces)) return error;
  } else {
    bool inPlace = false;
    if (Failure error = SwapTemporaryInPlace(file.fd, file.temporarySlot, file.hostPath, file.replaces,
                                             file.replacedVersion, inPlace))
      return error;
    if (!inPlace) return kDosOk;  // the temporary, the new file, goes as the run ends
  }
  placed = Placed::kReplaced;
  file.hostPath = file.replaces;
  int fd = file.fd;
  file.fd = -1;
  Release(file);
  if (os::Close(fd) != 0) return LastSystemFailure(HostCallKind::kWrite);
  return kDosOk;
}

Placed ReplaceWithCopy(TextFile& copy, const ReplaceSites& sites) {
  std::string target = copy.replaces;
  BoundedText name = copy.name;
  Placed placed = Placed::kReplaced;
  if (Failure error = TryPutInPlace(copy, Placing::kCommits, placed))
    FailIo(error, placed == Placed::kReplaced ? sites.syncCopy : sites.rename, name);
  if (placed != Placed::kReplaced) return placed;
  if (Failure error = SyncDirectoryOf(target)) FailIo(error, sites.syncDirectory, name);
  return placed;
}

Failure TryClose(TextFile& file) {
  if (file.mode == FileMode::kClosed) return kFileNotOpen;
  Failure error;
  // A replacement whose temporary was never made leaves nothing behind.
  if (file.temporaryPending) {
    ForgetTemporary(file.temporarySlot);
    file.end = 0;
  }
  if (file.mode == FileMode::kOutput) error = Drain(file);
  int fd = file.fd;
  file.fd = -1;
  Release(file);
  if (fd >= 0 && os::Close(fd) != 0 && !error) error = LastSystemFailure(HostCallKind::kWrite);
  return error;
}

void OpenForReading(TextFile& file, std::string_view name, IoSite site) {
  if (Failure error = TryOpenForReading(file, name)) FailIo(error, site, name);
}

void CreateFile(TextFile& file, std::string_view name, IoSite site) {
  if (Failure error = TryCreate(file, name)) FailIo(error, site, name);
}

void CloseFile(TextFile& file, IoSite site) {
  if (Failure error = TryClose(file)) FailIo(error, site, file.name);
}

namespace {

// Reads a line as ReadLine does; with a `copy` the whole line, without its
// line end, is written there too. Returns the line's whole length.
template <bool kCopies>
std::size_t ReadLineAndCopy(TextFile& file, BoundedText& line, std::size_t bound, IoSite site, TextFile* copy,
                            IoSite copySite) {
  RequireMode(file, FileMode::kInput, site);
  bound = std::min(bound, BoundedText::kMaxLength);
  char* out = line.data();
  const char lineEnd = file.lineEnd;
  // The usual case: the line and the byte after its line end are in the buffer.
  if (file.end - file.begin > 1) {
    const char* start = file.buffer.get() + file.begin;
    std::size_t length = FindLineEndOrCtrlZ(start, file.end - file.begin - 1, lineEnd);
    if (length < file.end - file.begin - 1) {
      std::size_t take = std::min(length, bound);
      CopyLineBytes(out, start, take);
      line.setSize(take);
      if constexpr (kCopies) WriteText(*copy, std::string_view(start, length), copySite);
      if (start[length] == kCtrlZ) {
        file.begin += length;
        EndAtCtrlZ(file, file.begin);
      } else {
        file.begin += length + (lineEnd == '\r' && start[length + 1] == '\n' ? 2 : 1);
      }
      return length;
    }
  }
  std::size_t kept = 0;
  std::size_t whole = 0;
  for (;;) {
    if (file.begin == file.end && !Fill(file, site)) break;
    const char* start = file.buffer.get() + file.begin;
    std::size_t available = file.end - file.begin;
    std::size_t chunk = FindLineEndOrCtrlZ(start, available, lineEnd);
    std::size_t take = std::min(chunk, bound - kept);
    CopyLineBytes(out + kept, start, take);
    kept += take;
    whole += chunk;
    if constexpr (kCopies) WriteText(*copy, std::string_view(start, chunk), copySite);
    file.begin += chunk;
    if (chunk == available) continue;
    if (start[chunk] == kCtrlZ) {
      EndAtCtrlZ(file, file.begin);
      break;
    }
    ++file.begin;
    if (lineEnd == '\r') {
      if (file.begin == file.end) Fill(file, site);
      if (file.begin < file.end && file.buffer[file.begin] == '\n') ++file.begin;
    }
    break;
  }
  line.setSize(kept);
  return whole;
}

}  // namespace

std::size_t ReadLine(TextFile& file, BoundedText& line, std::size_t bound, IoSite site) {
  return ReadLineAndCopy<false>(file, line, bound, site, nullptr, site);
}

LineInPlace ReadLineInPlace(TextFile& file, std::size_t bound, std::string_view mark, BoundedText& spill, IoSite site) {
  RequireMode(file, FileMode::kInput, site);
  bound = std::min(bound, kMaxInPlaceBound);
  // The usual case: the line and the byte after its line end are in the buffer.
  if (file.end - file.begin > 1) {
    const char* start = file.buffer.get() + file.begin;
    std::size_t available = file.end - file.begin - 1;
    LineScan scan = mark.empty() ? LineScan{FindLineEndOrCtrlZ(start, available, file.lineEnd), std::string_view::npos}
                                 : ScanLineForMark(start, available, file.lineEnd, mark, bound);
    if (scan.length < available) {
      std::size_t kept = std::min(scan.length, bound);
      LineInPlace line{{start, kept}, scan.markAt != std::string_view::npos && scan.markAt + mark.size() <= kept};
      if (start[scan.length] == kCtrlZ) {
        file.begin += scan.length;
        EndAtCtrlZ(file, file.begin);
      } else {
        file.begin += scan.length + (file.lineEnd == '\r' && start[scan.length + 1] == '\n' ? 2 : 1);
      }
      return line;
    }
  }
  ReadLine(file, spill, bound, site);
  std::string_view text = spill.view();
  return {text, !mark.empty() && text.find(mark) != std::string_view::npos};
}

std::size_t ReadLineCopying(TextFile& file, BoundedText& line, std::size_t bound, IoSite site, TextFile& copy,
                            IoSite copySite) {
  return ReadLineAndCopy<true>(file, line, bound, site, &copy, copySite);
}

bool AtEnd(TextFile& file, IoSite site) {
  RequireMode(file, FileMode::kInput, site);
  if (file.begin == file.end) Fill(file, site);
  if (file.begin < file.end && file.buffer[file.begin] == kCtrlZ) EndAtCtrlZ(file, file.begin);
  return file.begin == file.end;
}

bool LookAheadForEmptyLines(TextFile& file, IoSite site) {
  RequireMode(file, FileMode::kInput, site);
  if (file.begin == file.end) Fill(file, site);
  if (file.begin < file.end && file.buffer[file.begin] != file.lineEnd && file.buffer[file.begin] != kCtrlZ)
    return false;
  off_t offset = file.bufferOffset + static_cast<off_t>(file.begin);
  if (file.textAheadOffset >= offset) return false;
  bool afterCr = false;
  const bool dosLines = file.lineEnd == '\r';
  // How many of the bytes belong to empty lines (CR or CR LF, or LF in a Unix
  // text file) before the first byte of a line with text.
  auto lineEnds = [&afterCr, dosLines](const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      if (!dosLines) {
        if (bytes[i] != '\n') return i;
      } else if (bytes[i] == '\r') {
        afterCr = true;
      } else if (bytes[i] == '\n' && afterCr) {
        afterCr = false;
      } else {
        return i;
      }
    }
    return size;
  };
  auto foundText = [&file, &offset](std::size_t at) {
    file.textAheadOffset = offset + static_cast<off_t>(at);
    return false;
  };
  std::size_t buffered = file.end - file.begin;
  if (std::size_t n = lineEnds(file.buffer.get() + file.begin, buffered); n < buffered) {
    if (file.buffer[file.begin + n] != kCtrlZ) return foundText(n);
    EndAtCtrlZ(file, file.begin + n);
    return true;
  }
  if (file.noMoreData) return true;
  offset += static_cast<off_t>(buffered);
  char chunk[kReadAheadChunk];
  for (;;) {
    ssize_t n = os::ReadAt(file.fd, chunk, sizeof chunk, offset);
    if (n < 0) FailHostCall(file, HostCallKind::kRead, site);
    if (n == 0) return true;
    auto size = static_cast<std::size_t>(n);
    const void* z = std::memchr(chunk, kCtrlZ, size);
    if (z != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(z) - chunk);
    if (std::size_t ends = lineEnds(chunk, size); ends < size) return foundText(ends);
    if (z != nullptr) {
      file.ctrlZOffset = offset + static_cast<off_t>(size);
      return true;
    }
    offset += n;
  }
}

void CopyFileBytes(TextFile& source, off_t offset, off_t length, TextFile& destination, IoSite readSite,
                   IoSite writeSite) {
  char chunk[kReadAheadChunk];
  while (length > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<off_t>(length, static_cast<off_t>(sizeof chunk)));
    ssize_t n = os::ReadAt(source.fd, chunk, want, offset);
    if (n < 0) FailHostCall(source, HostCallKind::kRead, readSite);
    if (n == 0) return;
    WriteText(destination, std::string_view(chunk, static_cast<std::size_t>(n)), writeSite);
    offset += n;
    length -= n;
  }
}

void CopyBytesAfterCtrlZ(TextFile& source, TextFile& destination, IoSite readSite, IoSite writeSite) {
  RequireMode(source, FileMode::kInput, readSite);
  if (source.ctrlZOffset < 0) return;
  CopyFileBytes(source, source.ctrlZOffset, std::numeric_limits<off_t>::max(), destination, readSite, writeSite);
}

void WriteTextThroughBuffer(TextFile& file, std::string_view text, IoSite site) {
  RequireMode(file, FileMode::kOutput, site);
  while (!text.empty()) {
    if (file.end == kBufferSize) DrainOrFail(file, site);
    std::size_t n = std::min(text.size(), kBufferSize - file.end);
    std::memcpy(file.buffer.get() + file.end, text.data(), n);
    file.end += n;
    text.remove_prefix(n);
  }
}

void WriteRepeatedThroughBuffer(TextFile& file, char c, std::size_t count, IoSite site) {
  RequireMode(file, FileMode::kOutput, site);
  while (count > 0) {
    if (file.end == kBufferSize) DrainOrFail(file, site);
    std::size_t n = std::min(count, kBufferSize - file.end);
    std::memset(file.buffer.get() + file.end, static_cast<unsigned char>(c), n);
    file.end += n;
    count -= n;
  }
}

void WriteLineEnd(TextFile& file, IoSite site) { WriteText(file, "\r\n", site); }

void SyncToDisk(TextFile& file, IoSite site) {
  RequireMode(file, FileMode::kOutput, site);
  DrainOrFail(file, site);
  if (os::Fsync(file.fd) != 0) FailHostCall(file, HostCallKind::kWrite, site);
}

void CloseAllOpenFiles() {
  while (OpenFiles() != nullptr) {
    TextFile& file = *OpenFiles();
    if (file.mode == FileMode::kOutput && file.replaces.empty()) Drain(file);
    Release(file);
  }
}

}  // namespace bulletix
