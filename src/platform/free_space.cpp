/*
 * Asks statvfs about the current directory and turns its block count into a byte count that fits
 * 32 bits.
 */
#include "platform/free_space.h"

#include <limits>

#include "platform/os_calls.h"

namespace bulletix {

std::int32_t SaturatedFreeBytes(std::uint64_t blocks, std::uint64_t blockSize) {
  constexpr std::uint64_t kMost = std::numeric_limits<std::int32_t>::max();
  if (blockSize == 0) return 0;
  // Dividing first keeps the product from overflowing: with 4096-byte blocks, 524287 blocks give
  // 2147479552, and 524288 saturate.
  if (blocks > kMost / blockSize) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(blocks * blockSize);
}

std::int32_t FreeSpaceOfCurrentDrive() {
  struct statvfs info {};
  if (os::Statvfs(".", &info) != 0) return -1;
  // f_bavail counts fragments of f_frsize bytes; old file systems leave it 0.
  std::uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  return SaturatedFreeBytes(info.f_bavail, unit);
}

}  // namespace bulletix
