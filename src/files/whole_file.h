// Reading a host file whole, for the companion programs that look at a file's
// bytes as they stand rather than at its lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "os/os_types.h"

namespace bulletix {

struct FileIdentity;

// The most that the companions read of a file whole (a bulletin, a font, a
// board's control or news file): far beyond any of them, and a bound on the
// memory a wrong file can take.
inline constexpr std::size_t kWholeFileLimit = 64 * 1024 * 1024;

// Opens `path`, refuses a directory and reads the file to its end into
// `bytes`. Returns nothing, or the failure (a read's, for its DOS code): a
// directory, no regular file (a FIFO or a device), or too large
// (Cause::kFileTooLarge) when the file holds more than `limit` bytes. When
// `identity` is given it gets which file was read.
Failure ReadHostFile(const std::string& path, std::string& bytes, FileIdentity* identity = nullptr,
                     std::size_t limit = kWholeFileLimit);

// Whether another program has the regular file at `path` (no link followed)
// open for writing this moment, as an editor that rewrites it in place has
// between its cut and its write: told by a read lease (os_calls.h). False
// where the system cannot tell (another user's file, no leases, Windows).
bool OpenForWritingElsewhere(const std::string& path);

// Reads a small file of the program's own (the maintenance journal) without
// following a link at its name (the directories on the way are reached
// through trusted links only, open_file.h): nothing and its bytes, or the
// failure (too many links for a link, too large past `limit`, a directory or
// no regular file for anything but a regular file). `ownedByUser` tells
// whether the running user owns it.
Failure ReadOwnFile(const std::string& path, std::string& bytes, std::size_t limit, bool& ownedByUser);

// The companions' way of writing a file whole: `bytes` go into a temporary
// beside the file a write to `path` reaches (trusted links followed, as
// open_file.h says), which is written to the disk and renamed over it in one
// step, so that no reader ever finds it half written. An existing file keeps
// its mode, and its owner and group where the user may set them; it must be a
// regular file. Returns nothing, or the failure, and then leaves the old file
// as it was and no temporary behind. The temporary is registered for the endings (rollback.h):
// a stop signal taken by EndProcessOnStopSignals removes it too.
Failure ReplaceHostFile(const std::string& path, std::string_view bytes);
// Writes `bytes` into the new file `hostPath` (nothing may be there, no link
// at its name is followed, and the directories on the way are reached through
// trusted links only), on the disk when it returns nothing; otherwise the
// failure, and no file. Until it is whole on the disk a stop signal removes it as it
// removes a temporary.
Failure CreateNewHostFile(const std::string& hostPath, std::string_view bytes);

// Reads up to `length` bytes of the open file `fd` from `offset` into
// `bytes` (fewer at its end): nothing, or the failure of the read.
Failure ReadRangeOf(int fd, std::int64_t offset, std::size_t length, std::string& bytes);

// Reads the open file `fd` from its first byte to its end into `bytes`,
// leaving the descriptor's position where it was. Returns nothing, too large
// past `limit`, or the failure of the read.
Failure ReadFromStart(int fd, std::string& bytes, std::size_t limit = kWholeFileLimit);

// Reads standard input to its end into `bytes`: nothing, too large when it
// holds more than `limit` bytes, or the failure of the read.
Failure ReadStandardInput(std::string& bytes, std::size_t limit = kWholeFileLimit);
// Writes all of `bytes` to standard output: nothing, or the failure of the
// write (a reader that has gone among them).
Failure WriteWholeToStandardOutput(std::string_view bytes);

}  // namespace bulletix
