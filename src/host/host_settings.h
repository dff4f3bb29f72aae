// The pure parts of the host start-up: the system path, the node number and
// the free-space rule, each from the values the start-up gathers.
#pragma once

#include <cstdint>
#include <string_view>

#include "dos/bounded_text.h"
#include "dos/drives.h"

namespace bulletix {

inline constexpr std::int32_t kFreeSpaceLimit = 256 * 1024;
inline constexpr std::uint8_t kHighestTaskNode = 250;

// The system directory from the value of XEB (empty when unset): the current
// directory when there is none, upper case, trailing blanks removed, a final
// backslash, then expanded to a full path on the current drive.
BoundedText SystemPathFrom(std::string_view xebValue, const DriveTable& drives);

// The node from the value of TASK (nullptr when unset) and the value of the -N
// option (empty when not given): TASK clamped to 1..250, then -N overriding
// without the upper clamp; a text that fails to parse, or 0, gives 1.
std::uint8_t NodeNumberFrom(const char* taskValue, std::string_view optionValue);

// False when the free space is known (not negative) and below 256K.
bool FreeSpaceIsEnough(std::int32_t freeBytes);

// The line shown when it is not.
BoundedText FreeSpaceMessage(std::string_view programPath);

}  // namespace bulletix
