// The Windows backend of the file and process calls. The layer above speaks
// of descriptors, file statuses and errno values; here a descriptor is a slot
// of a table of Windows handles (0, 1 and 2 are the standard handles), a
// status is read from the handle's file information, and each Windows error
// becomes the errno value whose DOS code is the one DOS gives for it (2, 3, 4
// and 5 keep their numbers). Host paths are UTF-8 with "/" or "\"; a name that
// is not UTF-8 is taken as code page 437, the program's own character set.
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <type_traits>

#include "os/cp437.h"
#include "os/fault_injector.h"
#include "os/os_calls.h"
#include "os/process_state.h"

namespace bulletix::os {

namespace {

constexpr int kDescriptorSlots = kWindowsDescriptors;
using Slot = WindowsDescriptor;
static_assert(std::is_same_v<HANDLE, void*>, "a handle is kept as a void*");
static_assert(std::is_same_v<DWORD, unsigned long>, "a console mode is kept as an unsigned long");

// The table of descriptors, in the process's one record: written only by the
// run's own thread; the stop handler reads the handles.
constexpr auto& slots = processState.backend.descriptors;

HANDLE StandardHandle(int fd) {
  static constexpr DWORD kWhich[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  return ::GetStdHandle(kWhich[fd]);
}

HANDLE HandleOf(int fd) {
  if (fd < 0 || fd >= kDescriptorSlots) return nullptr;
  if (fd <= 2 && slots[fd].handle == nullptr) return StandardHandle(fd);
  return slots[fd].handle;
}

int TakeSlot(HANDLE handle, bool append, bool directory) {
  for (int fd = 3; fd < kDescriptorSlots; ++fd) {
    if (slots[fd].handle != nullptr) continue;
    slots[fd] = Slot{handle, append, directory};
    return fd;
  }
  ::CloseHandle(handle);
  errno = EMFILE;
  return -1;
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return ENOENT;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
    case ERROR_NOT_READY:
      return ENOTDIR;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_SHARING_VIOLATION:  // another program has it open, denying this use
      return EBUSY;
    case ERROR_LOCK_VIOLATION:
      return EAGAIN;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    default:
      return EIO;
  }
}

// Sets errno from the thread's last Windows error; returns -1.
int Failed() {
  errno = ErrnoOf(::GetLastError());
  return -1;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    Utf8Character c = DecodeUtf8(text, i);
    if (c.length == 0) return false;
    i += c.length;
  }
  return true;
}

// Writes `text` in UTF-16 into `out` (a path's "/" as "\\"), ended by a 0,
// and returns its length; 0 when it does not fit in `capacity`. It never
// allocates: the stop handler names the files it removes with it.
std::size_t WidenInto(std::string_view text, bool path, wchar_t* out, std::size_t capacity) {
  std::size_t length = 0;
  auto put = [&](char32_t c) {
    if (length + 1 < capacity) out[length] = static_cast<wchar_t>(c);
    ++length;
  };
  if (IsUtf8(text)) {
    for (std::size_t i = 0; i < text.size();) {
      auto byte = static_cast<unsigned char>(text[i]);
      char32_t c = byte;
      std::size_t step = 1;
      if (byte >= 0x80) {
        Utf8Character decoded = DecodeUtf8(text, i);
        c = decoded.codePoint;
        step = decoded.length;
      }
      if (c >= 0x10000) {
        c -= 0x10000;
        put(0xD800 + (c >> 10));
        put(0xDC00 + (c & 0x3FF));
      } else {
        put(path && c == U'/' ? U'\\' : c);
      }
      i += step;
    }
  } else {
    for (char c : text) {
      auto byte = static_cast<unsigned char>(c);
      put(path && byte == '/' ? U'\\' : byte < 0x80 ? byte : Cp437Glyph(byte));
    }
  }
  if (length + 1 > capacity) return 0;
  out[length] = L'\0';
  return length;
}

// `text` in UTF-16; a path's "/" becomes "\\".
std::wstring Widen(const std::string& text, bool path = true) {
  std::wstring wide(2 * text.size() + 1, L'\0');  // at most two units a byte
  wide.resize(WidenInto(text, path, wide.data(), wide.size()));
  return wide;
}

// UTF-8 with "/" for "\" in a path.
std::string Narrow(const wchar_t* wide, std::size_t length, bool path = true) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    char32_t c = static_cast<char16_t>(wide[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < length) {
      char32_t low = static_cast<char16_t>(wide[i + 1]);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (path && c == U'\\') c = U'/';
    AppendUtf8(text, c);
  }
  return text;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

timespec TimeOf(const FILETIME& time) {
  ULARGE_INTEGER ticks;
  ticks.LowPart = time.dwLowDateTime;
  ticks.HighPart = time.dwHighDateTime;
  constexpr unsigned long long kEpochTicks = 116444736000000000ULL;  // 1601 to 1970 in 100 ns
  unsigned long long since = ticks.QuadPart > kEpochTicks ? ticks.QuadPart - kEpochTicks : 0;
  timespec result{};
  result.tv_sec = static_cast<time_t>(since / 10000000ULL);
  result.tv_nsec = static_cast<long>((since % 10000000ULL) * 100);
  return result;
}

int StatusOfHandle(HANDLE handle, FileStatus* info) {
  *info = FileStatus{};
  DWORD type = ::GetFileType(handle);
  if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
    info->st_mode = static_cast<mode_t>(type == FILE_TYPE_CHAR ? S_IFCHR | 0666 : S_IFIFO | 0666);
    info->st_nlink = 1;
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION file;
  if (!::GetFileInformationByHandle(handle, &file)) return Failed();
  bool directory = (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  bool readOnly = (file.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  info->st_mode = static_cast<mode_t>((directory ? S_IFDIR | 0777 : S_IFREG) | (readOnly ? 0444 : 0666));
  info->st_size = static_cast<std::int64_t>((static_cast<std::uint64_t>(file.nFileSizeHigh) << 32) | file.nFileSizeLow);
  info->st_dev = file.dwVolumeSerialNumber;
  info->st_ino = (static_cast<std::uint64_t>(file.nFileIndexHigh) << 32) | file.nFileIndexLow;
  info->st_nlink = file.nNumberOfLinks;
  info->st_mtim = TimeOf(file.ftLastWriteTime);
  return 0;
}

int StatusOfPath(const std::string& path, FileStatus* info) {
  HANDLE handle = ::CreateFileW(Widen(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  int rc = StatusOfHandle(handle, info);
  DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  ::SetLastError(error);
  return rc;
}

DWORD AttributesOf(const std::string& path) { return ::GetFileAttributesW(Widen(path).c_str()); }

// A lock far past any byte a file will hold: the program's own locks between
// its runs keep out of the way of reads and writes, which Windows locks would
// otherwise refuse.
constexpr DWORD kOwnLockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD kOwnLockOffsetLow = 0;

int LockRange(int fd, DWORD flags, DWORD offsetHigh, DWORD offsetLow, DWORD lengthHigh, DWORD lengthLow) {
  if (!FileOperationMayProceed()) return -1;
  HANDLE handle = HandleOf(fd);
  OVERLAPPED where{};
  where.Offset = offsetLow;
  where.OffsetHigh = offsetHigh;
  if (::LockFileEx(handle, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, lengthLow, lengthHigh, &where)) return 0;
  DWORD error = ::GetLastError();
  errno = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EAGAIN : ErrnoOf(error);
  return -1;
}

bool WriteWhole(HANDLE handle, const void* buffer, std::size_t size) {
  const char* p = static_cast<const char*>(buffer);
  while (size > 0) {
    DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(handle, p, chunk, &written, nullptr)) {
      Failed();
      return false;
    }
    if (written == 0) {  // a write that makes no progress is a full disk
      errno = ENOSPC;
      return false;
    }
    p += written;
    size -= written;
  }
  return true;
}

struct Listing {
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data{};
  bool pending = false;  // data holds an entry not yet handed out
  std::string name;
};

// How long a replacement waits for a program that holds the file it replaces
// open without letting it go (a node showing a bulletin, say).
constexpr int kReplaceWaitMilliseconds = 10 * 1000;
constexpr int kReplacePollMilliseconds = 100;

}  // namespace

int Open(const std::string& path, int flags, mode_t /*mode*/) {
  if (!FileOperationMayProceed()) return -1;
  DWORD access = 0;
  switch (flags & (O_RDONLY | O_WRONLY | O_RDWR)) {
    case O_WRONLY:
      access = GENERIC_WRITE;
      break;
    case O_RDWR:
      access = GENERIC_READ | GENERIC_WRITE;
      break;
    default:
      access = GENERIC_READ;
      break;
  }
  DWORD disposition = OPEN_EXISTING;
  if ((flags & O_CREAT) != 0) {
    disposition = (flags & O_EXCL) != 0 ? CREATE_NEW : (flags & O_TRUNC) != 0 ? CREATE_ALWAYS : OPEN_ALWAYS;
  } else if ((flags & O_TRUNC) != 0) {
    disposition = TRUNCATE_EXISTING;
  }
  bool directory = (flags & O_DIRECTORY) != 0;
  DWORD attributes = directory ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL;
  std::wstring wide = Widen(path);
  // Deny-none sharing: the nodes of the board may read a file while it is
  // written, and a file this program has open can still be replaced.
  HANDLE handle = ::CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition, attributes, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    DWORD found = ::GetFileAttributesW(wide.c_str());
    if (error == ERROR_ACCESS_DENIED && found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      errno = EISDIR;
      return -1;
    }
    errno = ErrnoOf(error);
    return -1;
  }
  if (directory && ::GetFileType(handle) == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION file;
    if (::GetFileInformationByHandle(handle, &file) && (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      ::CloseHandle(handle);
      errno = ENOTDIR;
      return -1;
    }
  }
  return TakeSlot(handle, (flags & O_APPEND) != 0, directory);
}

ssize_t Read(int fd, void* buffer, std::size_t size) {
  if (!FileOperationMayProceed()) return -1;
  return RawRead(fd, buffer, size);
}

ssize_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
  if (!FileOperationMayProceed()) return -1;
  HANDLE handle = HandleOf(fd);
  // A read at a place leaves the position where it was, as pread does.
  LARGE_INTEGER zero{};
  LARGE_INTEGER position{};
  if (!::SetFilePointerEx(handle, zero, &position, FILE_CURRENT)) return Failed();
  OVERLAPPED where{};
  auto at = static_cast<std::uint64_t>(offset);
  where.Offset = static_cast<DWORD>(at);
  where.OffsetHigh = static_cast<DWORD>(at >> 32);
  DWORD got = 0;
  DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  BOOL ok = ::ReadFile(handle, buffer, chunk, &got, &where);
  DWORD error = ::GetLastError();
  ::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
  if (!ok) {
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
    errno = ErrnoOf(error);
    return -1;
  }
  return static_cast<ssize_t>(got);
}

bool WriteAll(int fd, const void* buffer, std::size_t size) {
  if (!FileOperationMayProceed()) return false;
  return RawWriteAll(fd, buffer, size);
}

int Close(int fd) {
  if (!FileOperationMayProceed()) {
    int err = errno;
    RawClose(fd);  // the descriptor is released whatever the outcome
    errno = err;
    return -1;
  }
  HANDLE handle = HandleOf(fd);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  slots[fd] = Slot{};
  return ::CloseHandle(handle) ? 0 : Failed();
}

int Fstat(int fd, FileStatus* info) {
  if (!FileOperationMayProceed()) return -1;
  return StatusOfHandle(HandleOf(fd), info);
}

int Stat(const std::string& path, FileStatus* info) {
  if (!FileOperationMayProceed()) return -1;
  return StatusOfPath(path, info);
}

// Windows links are not the program's concern: every name is the file itself.
int Lstat(const std::string& path, FileStatus* info) {
  if (!FileOperationMayProceed()) return -1;
  return StatusOfPath(path, info);
}

int ExchangeNames(const std::string& /*a*/, const std::string& /*b*/) {
  if (!FileOperationMayProceed()) return -1;
  errno = EINVAL;  // no file system of Windows swaps two names in one step
  return -1;
}

int TouchTimes(int fd) {
  if (!FileOperationMayProceed()) return -1;
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  return ::SetFileTime(HandleOf(fd), nullptr, &now, &now) ? 0 : Failed();
}

int Access(const std::string& path, int mode) {
  if (!FileOperationMayProceed()) return -1;
  int error = AccessError(path, mode);
  if (error == 0) return 0;
  errno = error;
  return -1;
}

int Truncate(int fd, off_t length) {
  if (!FileOperationMayProceed()) return -1;
  return RawTruncate(fd, length);
}

off_t SeekEnd(int fd) {
  if (!FileOperationMayProceed()) return -1;
  LARGE_INTEGER zero{};
  LARGE_INTEGER end{};
  if (!::SetFilePointerEx(HandleOf(fd), zero, &end, FILE_END)) return Failed();
  return static_cast<off_t>(end.QuadPart);
}

int Unlink(const std::string& path) {
  if (!FileOperationMayProceed()) return -1;
  return ::DeleteFileW(Widen(path).c_str()) ? 0 : Failed();
}

int Rename(const std::string& from, const std::string& to) {
  if (!FileOperationMayProceed()) return -1;
  std::wstring source = Widen(from);
  std::wstring target = Widen(to);
  int rc = 0;
  for (int waited = 0;; waited += kReplacePollMilliseconds) {
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) break;
    DWORD error = ::GetLastError();
    bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
    if (!held || waited >= kReplaceWaitMilliseconds ||
        ::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
      rc = -1;
      errno = ErrnoOf(error);
      break;
    }
    ::Sleep(kReplacePollMilliseconds);
  }
  int err = errno;
  RunAfterRenameHook(to.c_str());
  errno = err;
  return rc;
}

int Fsync(int fd) {
  if (!FileOperationMayProceed()) return -1;
  return RawFsync(fd);
}

// Windows files have no POSIX mode or owner to give: the replaced file's own
// attributes are those of the temporary, which is new and writable.
int Fchmod(int /*fd*/, mode_t /*mode*/) { return FileOperationMayProceed() ? 0 : -1; }
int Fchown(int /*fd*/, uid_t /*owner*/, gid_t /*group*/) { return FileOperationMayProceed() ? 0 : -1; }

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (!FileOperationMayProceed()) return -1;
  return ::MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : Failed();
}

DirectoryStream OpenDirectory(const std::string& path) {
  DirectoryStream stream;
  if (!FileOperationMayProceed()) return stream;
  std::string pattern = path;
  if (pattern.empty() || (pattern.back() != '/' && pattern.back() != '\\')) pattern.push_back('/');
  pattern.push_back('*');
  auto* listing = new Listing;
  listing->find = ::FindFirstFileW(Widen(pattern).c_str(), &listing->data);
  if (listing->find == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) {  // a drive's empty root lists nothing
      delete listing;
      DWORD found = AttributesOf(path);
      errno = found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_DIRECTORY) == 0 ? ENOTDIR : ErrnoOf(error);
      return stream;
    }
  } else {
    listing->pending = true;
  }
  stream.dir = listing;
  return stream;
}

const char* ReadDirectory(DirectoryStream& stream) {
  if (!stream.read) {
    stream.read = true;
    if (!FileOperationMayProceed()) return nullptr;
  }
  auto* listing = static_cast<Listing*>(stream.dir);
  errno = 0;
  if (!listing->pending) {
    if (listing->find == INVALID_HANDLE_VALUE) return nullptr;
    if (!::FindNextFileW(listing->find, &listing->data)) {
      if (::GetLastError() != ERROR_NO_MORE_FILES) Failed();
      return nullptr;
    }
  }
  listing->pending = false;
  listing->name = Narrow(listing->data.cFileName, std::wcslen(listing->data.cFileName));
  return listing->name.c_str();
}

void CloseDirectory(DirectoryStream& stream) {
  auto* listing = static_cast<Listing*>(stream.dir);
  if (listing != nullptr) {
    if (listing->find != INVALID_HANDLE_VALUE) ::FindClose(listing->find);
    delete listing;
  }
  stream.dir = nullptr;
}

int AvailableSpace(const std::string& path, std::uint64_t& units, std::uint64_t& unitSize) {
  if (!FileOperationMayProceed()) return -1;
  ULARGE_INTEGER available{};
  if (!::GetDiskFreeSpaceExW(Widen(path).c_str(), &available, nullptr, nullptr)) return Failed();
  units = available.QuadPart;
  unitSize = 1;
  return 0;
}

ssize_t ReadLink(const std::string& /*path*/, char* /*buffer*/, std::size_t /*size*/) {
  if (!FileOperationMayProceed()) return -1;
  errno = EINVAL;  // no name is a link here
  return -1;
}

int TryReadLockWholeFile(int fd) { return LockRange(fd, 0, 0, 0, MAXDWORD, MAXDWORD); }

int TryLockOpenFile(int fd) {
  return LockRange(fd, LOCKFILE_EXCLUSIVE_LOCK, kOwnLockOffsetHigh, kOwnLockOffsetLow, 0, 1);
}

// Windows does not say who holds a lock.
long LockHolder(int) { return -1; }
std::string ProcessName(long) { return {}; }

int TryShareLockOpenFile(int fd) { return LockRange(fd, 0, kOwnLockOffsetHigh, kOwnLockOffsetLow, 0, 1); }

// Windows has no leases; an open file's sharing decides instead, which the
// caller's look at the file stands in for.
int TakeWriteLease(int /*fd*/) {
  if (!FileOperationMayProceed()) return -1;
  errno = EINVAL;
  return -1;
}

int TakeReadLease(int /*fd*/) {
  if (!FileOperationMayProceed()) return -1;
  errno = EINVAL;
  return -1;
}

void ReleaseLease(int /*fd*/) {}

int Duplicate(int fd) {
  if (!FileOperationMayProceed()) return -1;
  HANDLE copy = nullptr;
  HANDLE process = ::GetCurrentProcess();
  if (!::DuplicateHandle(process, HandleOf(fd), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) return Failed();
  return TakeSlot(copy, slots[fd].append, slots[fd].directory);
}

void Discard(int fd) { RawClose(fd); }

uid_t EffectiveUser() { return 0; }

void OpenNullOnClosedStandardStreams() {
  static constexpr DWORD kWhich[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (DWORD which : kWhich) {
    HANDLE handle = ::GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
    HANDLE null = ::CreateFileW(L"NUL", which == STD_INPUT_HANDLE ? GENERIC_READ : GENERIC_WRITE, kShareAll, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (null != INVALID_HANDLE_VALUE) ::SetStdHandle(which, null);
  }
}

int RawTruncate(int fd, off_t length) {
  HANDLE handle = HandleOf(fd);
  LARGE_INTEGER zero{};
  LARGE_INTEGER position{};
  if (!::SetFilePointerEx(handle, zero, &position, FILE_CURRENT)) return Failed();
  LARGE_INTEGER end{};
  end.QuadPart = length;
  bool ok = ::SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle);
  DWORD error = ::GetLastError();
  ::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);  // the position stays, as with ftruncate
  if (ok) return 0;
  errno = ErrnoOf(error);
  return -1;
}

// Windows writes a file's bytes out on its own schedule; FlushFileBuffers
// would wait for them.
void StartWriteback(int /*fd*/, off_t /*offset*/, off_t /*length*/) {}

int RawFsync(int fd) {
  if (fd >= 0 && fd < kDescriptorSlots && slots[fd].directory) {
    // A directory's entries reach the disk with the rename itself
    // (MOVEFILE_WRITE_THROUGH); Windows cannot flush a directory.
    errno = EINVAL;
    return -1;
  }
  return ::FlushFileBuffers(HandleOf(fd)) ? 0 : Failed();
}

int RawSyncDirectory(const char* /*directory*/) {
  return 0;  // Windows cannot flush a directory (see RawFsync)
}

int RawUnlink(const char* path) {
  wchar_t wide[4 * MAX_PATH];
  if (WidenInto(path, true, wide, sizeof wide / sizeof wide[0]) == 0) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return ::DeleteFileW(wide) ? 0 : Failed();
}

int RawRenameNoReplace(const char* from, const char* to) {
  wchar_t wideFrom[4 * MAX_PATH];
  wchar_t wideTo[4 * MAX_PATH];
  if (WidenInto(from, true, wideFrom, sizeof wideFrom / sizeof wideFrom[0]) == 0 ||
      WidenInto(to, true, wideTo, sizeof wideTo / sizeof wideTo[0]) == 0) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return ::MoveFileExW(wideFrom, wideTo, MOVEFILE_WRITE_THROUGH) ? 0 : Failed();
}

void RawClose(int fd) {
  HANDLE handle = HandleOf(fd);
  if (fd >= 0 && fd < kDescriptorSlots) slots[fd] = Slot{};
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
}

void Sleep(int milliseconds) {
  if (milliseconds > 0) ::Sleep(static_cast<DWORD>(milliseconds));
}

const char* EnvironmentValue(const char* name) { return std::getenv(name); }

namespace {
// A path Windows gives back, as the layer's host paths spell it: "/" between
// the steps, the drive letter in upper case, no "/" at the end but a root's.
std::string HostPathOf(const wchar_t* wide, std::size_t length) {
  std::string text = Narrow(wide, length);
  if (text.size() >= 2 && text[1] == ':' && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  while (text.size() > 3 && text.back() == '/') text.pop_back();
  return text;
}
}  // namespace

std::string CurrentDirectory() {
  wchar_t path[MAX_PATH * 4];
  DWORD length = ::GetCurrentDirectoryW(MAX_PATH * 4, path);
  if (length == 0 || length >= MAX_PATH * 4) return {};
  return HostPathOf(path, length);
}

std::string RealPath(const char* path) {
  std::wstring wide = Widen(path);
  if (::GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
  wchar_t full[MAX_PATH * 4];
  DWORD length = ::GetFullPathNameW(wide.c_str(), MAX_PATH * 4, full, nullptr);
  if (length == 0 || length >= MAX_PATH * 4) return {};
  return HostPathOf(full, length);
}

int AccessError(const std::string& path, int mode) {
  DWORD attributes = AttributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrnoOf(::GetLastError());
  bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if ((mode & W_OK) != 0 && !directory && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return EACCES;
  return 0;
}

bool RawWriteAll(int fd, const void* buffer, std::size_t size) {
  HANDLE handle = HandleOf(fd);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  if (fd >= 0 && fd < kDescriptorSlots && slots[fd].append) {
    LARGE_INTEGER zero{};
    if (!::SetFilePointerEx(handle, zero, nullptr, FILE_END)) {
      Failed();
      return false;
    }
  }
  return WriteWhole(handle, buffer, size);
}

bool WriteStandardStream(int fd, const void* buffer, std::size_t size) {
  if (!IsNativeConsole(fd)) return RawWriteAll(fd, buffer, size);
  return WriteNativeConsole(fd, std::string(static_cast<const char*>(buffer), size));
}

bool IsTerminal(int fd) {
  HANDLE handle = HandleOf(fd);
  DWORD mode = 0;
  return handle != nullptr && ::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode);
}

bool StartTerminalSequences(int fd) {
  HANDLE handle = HandleOf(fd);
  DWORD mode = 0;
  if (!::GetConsoleMode(handle, &mode) || (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
  // A console older than Windows 10 refuses the mode it does not know.
  if (!::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
  processState.backend.modeBeforeSequences.store(mode);
  processState.backend.sequencesConsole.store(handle);
  return true;
}

void EndTerminalSequences() {
  if (HANDLE handle = processState.backend.sequencesConsole.exchange(nullptr); handle != nullptr)
    ::SetConsoleMode(handle, processState.backend.modeBeforeSequences.load());
}

ssize_t RawRead(int fd, void* buffer, std::size_t size) {
  DWORD got = 0;
  DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (::ReadFile(HandleOf(fd), buffer, chunk, &got, nullptr)) return static_cast<ssize_t>(got);
  DWORD error = ::GetLastError();
  if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
  errno = ErrnoOf(error);
  return -1;
}

int OpenTerminalForReading() {
  HANDLE handle = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  return TakeSlot(handle, false, false);
}

std::string ExecutablePath() {
  wchar_t path[MAX_PATH * 4];
  DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  if (length == 0 || length >= MAX_PATH * 4) return {};
  return Narrow(path, length);
}

void ExitAtOnce(int status) { ::ExitProcess(static_cast<UINT>(status)); }

void Exit(int status) { std::exit(status); }

bool LocaleIsUtf8() { return false; }

std::vector<std::string> Utf8Arguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr || count != argc) {
    // What the run-time split is all there is.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  } else {
    for (int i = 1; i < count; ++i) arguments.push_back(Narrow(wide[i], std::wcslen(wide[i]), false));
  }
  if (wide != nullptr) ::LocalFree(wide);
  return arguments;
}

bool LocalTimeNow(std::tm& local) {
  std::time_t now = std::time(nullptr);
  return ::localtime_s(&local, &now) == 0;
}

void KillSelf() {
  ::TerminateProcess(::GetCurrentProcess(), 137);
  ::ExitProcess(137);
}

std::uint32_t ExistingDrives() { return static_cast<std::uint32_t>(::GetLogicalDrives()); }

bool IsNativeConsole(int fd) {
  HANDLE handle = HandleOf(fd);
  CONSOLE_SCREEN_BUFFER_INFO screen;
  return handle != nullptr && ::GetConsoleScreenBufferInfo(handle, &screen);
}

std::uint16_t NativeConsoleAttribute(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!::GetConsoleScreenBufferInfo(HandleOf(fd), &screen)) return 7;
  return screen.wAttributes;
}

void SetNativeConsoleAttribute(int fd, std::uint16_t attribute) { ::SetConsoleTextAttribute(HandleOf(fd), attribute); }

bool WriteNativeConsole(int fd, const std::string& utf8) {
  // UTF-16 to the console itself: the glyphs show whatever its code page.
  std::wstring wide = Widen(utf8, false);
  const wchar_t* p = wide.data();
  std::size_t left = wide.size();
  while (left > 0) {
    DWORD chunk = left > 8192 ? 8192 : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!::WriteConsoleW(HandleOf(fd), p, chunk, &written, nullptr) || written == 0) return false;
    p += written;
    left -= written;
  }
  return true;
}

void ClearNativeConsole(int fd) {
  HANDLE handle = HandleOf(fd);
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!::GetConsoleScreenBufferInfo(handle, &screen)) return;
  DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
  COORD home{0, 0};
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(handle, L' ', cells, home, &done);
  ::FillConsoleOutputAttribute(handle, screen.wAttributes, cells, home, &done);
  ::SetConsoleCursorPosition(handle, home);
}

void RefuseErrorDialogs() { ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

namespace {
// The console's events that stop the program, in its own words.
struct StopEventName {
  DWORD event;
  StopEvent stop;
};
constexpr StopEventName kStopEvents[] = {
    {CTRL_C_EVENT, StopEvent::kCtrlC},           {CTRL_BREAK_EVENT, StopEvent::kCtrlBreak},
    {CTRL_CLOSE_EVENT, StopEvent::kClose},       {CTRL_LOGOFF_EVENT, StopEvent::kLogoff},
    {CTRL_SHUTDOWN_EVENT, StopEvent::kShutdown},
};

BOOL WINAPI TakeStopEvent(DWORD event) {
  bool (*handler)(StopEvent) = processState.backend.stopHandler.load();
  for (const StopEventName& name : kStopEvents) {
    if (name.event == event) return handler != nullptr && handler(name.stop) ? TRUE : FALSE;
  }
  return FALSE;  // not a stop: left to the system
}

struct Task {
  void (*run)();
};

DWORD WINAPI RunTask(LPVOID task) {
  static_cast<Task*>(task)->run();
  return 0;
}
}  // namespace

void TakeStopEvents(bool (*handler)(StopEvent event)) {
  processState.backend.stopHandler.store(handler);
  HANDLE thread = nullptr;
  HANDLE process = ::GetCurrentProcess();
  if (::DuplicateHandle(process, ::GetCurrentThread(), process, &thread, THREAD_SUSPEND_RESUME, FALSE, 0))
    processState.backend.runThread.store(thread);
  ::SetConsoleCtrlHandler(TakeStopEvent, TRUE);
}

void SuspendRunThread() {
  if (HANDLE thread = processState.backend.runThread.load(); thread != nullptr) ::SuspendThread(thread);
}

void ResumeRunThread() {
  if (HANDLE thread = processState.backend.runThread.load(); thread != nullptr) ::ResumeThread(thread);
}

void RunOnOwnThread(void (*task)()) {
  Task running{task};  // lives until the thread has ended
  HANDLE thread = ::CreateThread(nullptr, 0, RunTask, &running, 0, nullptr);
  if (thread == nullptr) return;
  ::WaitForSingleObject(thread, INFINITE);
  ::CloseHandle(thread);
}
}  // namespace bulletix::os
