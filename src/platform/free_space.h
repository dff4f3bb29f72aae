// Free space of the current drive, as DOS reports it: bytes in a signed 32-bit
// number, -1 when the drive cannot be asked.
#pragma once

#include <cstdint>

namespace bulletix {

// statvfs of the current directory: the blocks available to the user times
// their size, saturated at 2,147,483,647 so that a large disk never wraps into
// a small or negative number; -1 when statvfs fails.
std::int32_t FreeSpaceOfCurrentDrive();

// `blocks` times `blockSize`, saturated at 2,147,483,647.
std::int32_t SaturatedFreeBytes(std::uint64_t blocks, std::uint64_t blockSize);

}  // namespace bulletix
