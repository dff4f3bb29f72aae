/*
 * Reads and writes text files through one buffer per file, keeping the DOS rules for line ends and
 * Ctrl-Z. Every opening passes through OpenResolved, which resets the buffer state and puts the
 * file on the list headed by firstOpen; Release takes it off again. Reading pulls data in through
 * Fill, which hides everything from a Ctrl-Z on, and writing gathers bytes that Drain hands to the
 * system. The Try functions return error codes, which OpenForReading, CreateFile and CloseFile
 * turn into a call of FailIo, and that does not return.
 */
#include "platform/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/host_path.h"
#include "platform/open_file.h"
#include "platform/os_calls.h"
#include "platform/run_end.h"

namespace bulletix {

namespace {

constexpr std::size_t kBufferSize = kTextFileBufferSize;
constexpr std::size_t kReadAheadChunk = 4096;
constexpr off_t kCtrlZSearchLength = 128;

// Head of a doubly linked list whose links live in the TextFile objects themselves, so an object
// must stay at its address while it is open.
TextFile* firstOpen = nullptr;

void Register(TextFile& file) {
  file.previousOpen = nullptr;
  file.nextOpen = firstOpen;
  if (firstOpen != nullptr) firstOpen->previousOpen = &file;
  firstOpen = &file;
}

void Unregister(TextFile& file) {
  if (file.previousOpen != nullptr) file.previousOpen->nextOpen = file.nextOpen;
  if (file.nextOpen != nullptr) file.nextOpen->previousOpen = file.previousOpen;
  if (firstOpen == &file) firstOpen = file.nextOpen;
  file.previousOpen = file.nextOpen = nullptr;
}

// Forgets the descriptor without any further check.
void Release(TextFile& file) {
  if (file.fd >= 0) os::Discard(file.fd);
  file.fd = -1;
  file.mode = FileMode::kClosed;
  Unregister(file);
}

void ResetBuffer(TextFile& file) {
  if (!file.buffer) file.buffer = std::make_unique<char[]>(kBufferSize);
  file.begin = file.end = 0;
  file.bufferOffset = 0;
  file.noMoreData = false;
  file.ctrlZOffset = -1;
  file.textAheadOffset = -1;
  file.lengthAtOpen = 0;
}

int OpenResolved(TextFile& file, std::string_view name, PathIntent intent, int flags, FileMode mode) {
  // An object still open is closed first, with any error dropped; otherwise its descriptor would
  // be lost and it would be put on the list twice.
  if (file.mode != FileMode::kClosed) TryClose(file);
  file.name.assign(name, kMaxFileNameLength);
  int error = ResolveHostPath(file.name.view(), intent, file.hostPath);
  if (error != kDosOk) return error;
  int fd = -1;
  error = OpenHostFile(file.hostPath, flags, fd);
  if (error != kDosOk) return error;
  file.fd = fd;
  file.mode = mode;
  ResetBuffer(file);
  Register(file);
  return kDosOk;
}

void RequireMode(const TextFile& file, FileMode wanted, IoSite site) {
  if (file.mode == wanted) return;
  if (file.mode == FileMode::kClosed) FailIo(kFileNotOpen, site);
  FailIo(wanted == FileMode::kInput ? kFileNotOpenForInput : kFileNotOpenForOutput, site);
}

// Refills the read buffer; false at the end of the file.
bool Fill(TextFile& file, IoSite site) {
  if (file.noMoreData) return false;
  // Callers refill only when begin equals end, so no unread byte is lost, and the old end is the
  // length by which bufferOffset moves on.
  file.bufferOffset += static_cast<off_t>(file.end);
  file.begin = file.end = 0;
  ssize_t n = os::Read(file.fd, file.buffer.get(), kBufferSize);
  if (n < 0) FailIo(DosErrorFromErrno(errno, HostCallKind::kRead), site);
  auto size = static_cast<std::size_t>(n);
  if (size == 0) {
    file.noMoreData = true;
    return false;
  }
  // The data stops before the Ctrl-Z, and noMoreData keeps later calls from reading past it. With
  // bufferOffset 4096 and the Ctrl-Z at index 10, size becomes 10 and ctrlZOffset 4106; at index 0
  // nothing is left and the answer is false.
  if (const void* z = std::memchr(file.buffer.get(), kCtrlZ, size)) {
    size = static_cast<std::size_t>(static_cast<const char*>(z) - file.buffer.get());
    file.noMoreData = true;
    file.ctrlZOffset = file.bufferOffset + static_cast<off_t>(size);
  }
  file.end = size;
  return size > 0;
}

// Writes out the buffer; returns false with errno set when that fails.
bool Drain(TextFile& file) {
  if (file.end == 0) return true;
  if (!os::WriteAll(file.fd, file.buffer.get(), file.end)) return false;
  file.end = 0;
  return true;
}

void DrainOrFail(TextFile& file, IoSite site) {
  if (!Drain(file)) FailIo(DosErrorFromErrno(errno, HostCallKind::kWrite), site);
}

}  // namespace

TextFile::~TextFile() {
  // Takes the object off the list before its memory goes, so CloseAllOpenFiles never follows a
  // dead link. Buffered output is not written here; that takes TryClose.
  if (mode != FileMode::kClosed) Release(*this);
}

int TryOpenForReading(TextFile& file, std::string_view name) {
  return OpenResolved(file, name, PathIntent::kExisting, O_RDONLY, FileMode::kInput);
}

int TryCreate(TextFile& file, std::string_view name) {
  return OpenResolved(file, name, PathIntent::kCreate, O_WRONLY | O_CREAT | O_TRUNC, FileMode::kOutput);
}

int TryAppend(TextFile& file, std::string_view name) {
  int error = OpenResolved(file, name, PathIntent::kExisting, O_RDWR, FileMode::kOutput);
  if (error != kDosOk) return error;
  off_t size = os::SeekEnd(file.fd);
  if (size < 0) {
    error = DosErrorFromErrno(errno, HostCallKind::kOpen);
    Release(file);
    return error;
  }
  // For a file of 1000 bytes the tail starts at 872, and a Ctrl-Z at index 100 of it cuts the file
  // at 972. A file shorter than the search length is searched from its start.
  off_t tailStart = std::max<off_t>(0, size - kCtrlZSearchLength);
  char tail[kCtrlZSearchLength];
  ssize_t n = size > 0 ? os::ReadAt(file.fd, tail, static_cast<std::size_t>(size - tailStart), tailStart) : 0;
  if (n < 0) {
    error = DosErrorFromErrno(errno, HostCallKind::kRead);
    Release(file);
    return error;
  }
  file.lengthAtOpen = size;
  if (const void* z = std::memchr(tail, kCtrlZ, static_cast<std::size_t>(n))) {
    off_t cut = tailStart + (static_cast<const char*>(z) - tail);
    // The position must move to the new end after the cut, or writing would start at the old size
    // and leave a gap.
    if (os::Truncate(file.fd, cut) != 0 || os::SeekEnd(file.fd) < 0) {
      error = DosErrorFromErrno(errno, HostCallKind::kWrite);
      Release(file);
      return error;
    }
    file.lengthAtOpen = cut;
  }
  return kDosOk;
}

int TryClose(TextFile& file) {
  if (file.mode == FileMode::kClosed) return kFileNotOpen;
  int error = kDosOk;
  // The error code is taken at once, since later calls can change errno. The descriptor is closed
  // even when this last write fails, and the first error is the one returned.
  if (file.mode == FileMode::kOutput && !Drain(file)) error = DosErrorFromErrno(errno, HostCallKind::kWrite);
  int fd = file.fd;
  file.fd = -1;
  Release(file);
  if (os::Close(fd) != 0 && error == kDosOk) error = DosErrorFromErrno(errno, HostCallKind::kWrite);
  return error;
}

void OpenForReading(TextFile& file, std::string_view name, IoSite site) {
  if (int error = TryOpenForReading(file, name); error != kDosOk) FailIo(error, site);
}

void CreateFile(TextFile& file, std::string_view name, IoSite site) {
  if (int error = TryCreate(file, name); error != kDosOk) FailIo(error, site);
}

void CloseFile(TextFile& file, IoSite site) {
  if (int error = TryClose(file); error != kDosOk) FailIo(error, site);
}

void ReadLine(TextFile& file, BoundedText& line, std::size_t bound, IoSite site) {
  RequireMode(file, FileMode::kInput, site);
  bound = std::min(bound, BoundedText::kMaxLength);
  char* out = line.data();
  // The usual case: the line and the byte after its CR are in the buffer.
  if (file.end - file.begin > 1) {
    const char* start = file.buffer.get() + file.begin;
    std::size_t available = file.end - file.begin;
    // Searching one byte short of the end guarantees that cr[1] can be read; a CR in the last
    // place is left to the loop below.
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', available - 1));
    if (cr != nullptr) {
      auto length = static_cast<std::size_t>(cr - start);
      std::size_t take = std::min(length, bound);
      // A memmove, as in WriteText: a memcpy of a length known to be at most
      // 255 becomes a string instruction, slow to start for a short line.
      std::memmove(out, start, take);
      line.setSize(take);
      // Moves past the whole line, not just the part taken: "ABCDE" CR LF with a bound of 3 keeps
      // "ABC" and advances by 7.
      file.begin += length + (cr[1] == '\n' ? 2 : 1);
      return;
    }
  }
  std::size_t kept = 0;
  for (;;) {
    if (file.begin == file.end && !Fill(file, site)) break;
    const char* start = file.buffer.get() + file.begin;
    std::size_t available = file.end - file.begin;
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', available));
    std::size_t chunk = cr != nullptr ? static_cast<std::size_t>(cr - start) : available;
    std::size_t take = std::min(chunk, bound - kept);
    std::memmove(out + kept, start, take);
    kept += take;
    file.begin += chunk;
    if (cr != nullptr) {
      ++file.begin;
      // The CR may be the last byte in the buffer with its LF still in the file; without this
      // refill that LF would begin the next line as text.
      if (file.begin == file.end) Fill(file, site);
      if (file.begin < file.end && file.buffer[file.begin] == '\n') ++file.begin;
      break;
    }
  }
  line.setSize(kept);
}

bool AtEnd(TextFile& file, IoSite site) {
  RequireMode(file, FileMode::kInput, site);
  if (file.begin == file.end) Fill(file, site);
  return file.begin == file.end;
}

bool LookAheadForEmptyLines(TextFile& file, IoSite site) {
  RequireMode(file, FileMode::kInput, site);
  if (file.begin == file.end) Fill(file, site);
  if (file.begin < file.end && file.buffer[file.begin] != '\r') return false;
  off_t offset = file.bufferOffset + static_cast<off_t>(file.begin);
  // Text found at offset 500 answers for every position up to 500, so a call at 480 returns
  // without scanning; once reading has passed it, the search runs again.
  if (file.textAheadOffset >= offset) return false;
  // Kept outside lineEnds so that a CR ending one chunk and the LF starting the next still count
  // as one line end.
  bool afterCr = false;
  // How many of the bytes belong to empty lines (CR, or CR LF) before the
  // first byte of a line with text.
  auto lineEnds = [&afterCr](const char* bytes, std::size_t size) {
    // For CR LF CR LF "A" this returns 4; an LF with no CR before it counts as text.
    for (std::size_t i = 0; i < size; ++i) {
      if (bytes[i] == '\r') {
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
  if (std::size_t n = lineEnds(file.buffer.get() + file.begin, buffered); n < buffered) return foundText(n);
  if (file.noMoreData) return true;
  offset += static_cast<off_t>(buffered);
  char chunk[kReadAheadChunk];
  for (;;) {
    // Reads at an explicit offset into a separate chunk, so the unread buffer and its positions
    // stay as they were.
    ssize_t n = os::ReadAt(file.fd, chunk, sizeof chunk, offset);
    if (n < 0) FailIo(DosErrorFromErrno(errno, HostCallKind::kRead), site);
    if (n == 0) return true;
    auto size = static_cast<std::size_t>(n);
    const void* z = std::memchr(chunk, kCtrlZ, size);
    if (z != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(z) - chunk);
    if (std::size_t ends = lineEnds(chunk, size); ends < size) return foundText(ends);
    if (z != nullptr) {
      // Recorded here as well as in Fill, so CopyBytesAfterCtrlZ knows the place even before the
      // buffer has reached it.
      file.ctrlZOffset = offset + static_cast<off_t>(size);
      return true;
    }
    offset += n;
  }
}

void CopyBytesAfterCtrlZ(TextFile& source, TextFile& destination, IoSite readSite, IoSite writeSite) {
  RequireMode(source, FileMode::kInput, readSite);
  if (source.ctrlZOffset < 0) return;
  off_t offset = source.ctrlZOffset;
  char chunk[kReadAheadChunk];
  for (;;) {
    ssize_t n = os::ReadAt(source.fd, chunk, sizeof chunk, offset);
    if (n < 0) FailIo(DosErrorFromErrno(errno, HostCallKind::kRead), readSite);
    if (n == 0) return;
    WriteText(destination, std::string_view(chunk, static_cast<std::size_t>(n)), writeSite);
    offset += n;
  }
}

void WriteTextThroughBuffer(TextFile& file, std::string_view text, IoSite site) {
  RequireMode(file, FileMode::kOutput, site);
  while (!text.empty()) {
    // The buffer is drained only when it is full and more is to come, so a write error can surface
    // as late as a following write, SyncToDisk or the close.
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
  // The buffer goes first, because Fsync covers only what the system has already been given.
  DrainOrFail(file, site);
  if (os::Fsync(file.fd) != 0) FailIo(DosErrorFromErrno(errno, HostCallKind::kWrite), site);
}

void CloseAllOpenFiles() {
  while (firstOpen != nullptr) {
    TextFile& file = *firstOpen;
    // A failure is passed over, since FailIo would lead back into EndRun, which itself calls this
    // function.
    if (file.mode == FileMode::kOutput) Drain(file);
    // Release moves firstOpen on to the next file, which is what ends the loop.
    Release(file);
  }
}

}  // namespace bulletix
