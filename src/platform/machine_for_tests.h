// The free space's arithmetic, for the tests that try disks larger than the
// machine's.
#pragma once

#include <cstdint>

namespace bulletix {

// `blocks` times `blockSize`, saturated at 2,147,483,647.
std::int32_t SaturatedFreeBytes(std::uint64_t blocks, std::uint64_t blockSize);

}  // namespace bulletix
