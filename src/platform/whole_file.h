// Reading a host file whole, for the companion programs that look at a file's
// bytes as they stand rather than at its lines.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace bulletix {

inline constexpr std::size_t kNoSizeLimit = std::numeric_limits<std::size_t>::max();

// Opens `path`, refuses a directory and reads the file to its end into
// `bytes`. Returns 0, or the errno of what failed: EISDIR for a directory,
// EFBIG when the file holds more than `limit` bytes. When `info` is given it
// gets the file's status.
int ReadHostFile(const std::string& path, std::string& bytes, struct stat* info = nullptr,
                 std::size_t limit = kNoSizeLimit);

// Reads a small file of the program's own (the maintenance journal) without
// following a link: 0 and its bytes, or the errno of what failed (ELOOP for a
// link, EFBIG past `limit`, EISDIR or EINVAL for anything but a regular file).
// `ownedByUser` tells whether the running user owns it.
int ReadOwnFile(const std::string& path, std::string& bytes, std::size_t limit, bool& ownedByUser);

// Creates the new file `path` (no link followed; an existing one is EEXIST)
// holding `bytes`, on the disk with its directory entry before it returns:
// 0 or the errno of what failed, which leaves no such file.
int WriteNewFileDurably(const std::string& path, std::string_view bytes);

// Reads the open file `fd` from its first byte to its end into `bytes`,
// leaving the descriptor's position where it was. Returns 0 or the errno of
// the read that failed.
int ReadFromStart(int fd, std::string& bytes);

}  // namespace bulletix
