// The host BBS package the program runs beside: its system directory, the
// calling node, and its two configuration records, which the start-up checks
// for and reads before the run does anything of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/bounded_text.h"
#include "platform/run_state.h"

namespace bulletix {

inline constexpr std::size_t kConstantRecordSize = 1610;
inline constexpr std::size_t kConfigRecordSize = 6144;

struct HostEnvironment {
  // The system directory as a full DOS path in upper case with a final
  // backslash (C:\BBS\).
  BoundedText systemPath;
  std::uint8_t nodeNumber = 1;
  // The records as raw blocks; their inner layout belongs to the host package.
  std::array<std::uint8_t, kConstantRecordSize> constantRecord{};
  std::array<std::uint8_t, kConfigRecordSize> configRecord{};
};

// Prepares the console, checks the free space, finds the system directory and
// the node, and reads both records. Returns what it found, with the console
// cleared in attribute 7, or ends the run: status 1 with a message when the
// host is not there, the I/O failure report when a record cannot be read.
HostEnvironment StartHostEnvironment(RunState& run);

// The configuration file to read for the base name ("CONFIG"): CONFIG.<node>
// in the system directory when it exists, else CONFIG.XEB in the current
// directory when it exists (the name is then relative), else the system
// directory's CONFIG.XEB, not searched for.
BoundedText HostConfigFileName(const HostEnvironment& host, std::string_view baseName);

}  // namespace bulletix
