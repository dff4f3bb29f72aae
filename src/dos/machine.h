// The rest of the machine: today's date, the free space of the current drive,
// the program's own path, the environment, the current directory, and
// waiting.
#pragma once

#include <cstdint>
#include <string>

namespace bulletix {

// Today's date, from the local clock. Test builds can fix it.
struct CalendarDate {
  std::uint16_t year;
  std::uint16_t month;
  std::uint16_t day;
};

CalendarDate LocalToday();

// Free space of the current drive, as DOS reports it: bytes in a signed 32-bit
// number, -1 when the drive cannot be asked.
//
// statvfs of the current directory: the blocks available to the user times
// their size, saturated at 2,147,483,647 so that a large disk never wraps into
// a small or negative number; -1 when statvfs fails.
std::int32_t FreeSpaceOfCurrentDrive();

// The running program's own full path, as the system reports it.
//
// /proc/self/exe; empty when the system does not tell.
std::string ProgramPath();

// The value of the environment variable `name`; null when it is not set.
const char* EnvironmentValue(const char* name);
// True when `name` is set to something other than an empty text (NO_COLOR).
bool EnvironmentHolds(const char* name);

// The host path of the process's current directory; empty when the system
// cannot tell it (it was removed).
std::string CurrentDirectory();

// A wait of a given number of milliseconds (the host start-up waits between
// its attempts to open a record another program holds).
void WaitMilliseconds(int milliseconds);

}  // namespace bulletix
