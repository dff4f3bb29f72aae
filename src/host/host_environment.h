// The host BBS package the program runs beside: its system directory, the
// calling node, and its two configuration records, which the start-up checks
// for and reads before the run does anything of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "dos/bounded_text.h"
#include "runtime/run_state.h"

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

// Prepares the console, names the arguments the run does not take as they
// stand (ArgumentNoteText, one line each), checks the free space, finds the
// system directory and the node, and reads both records. Returns what it
// found, with the console cleared in attribute 7 (and nothing on it but those
// lines), or ends the run: status 1 with a message when the host is not there
// (for a missing record, a third line names the directory and the xebcfg
// command that creates it), the I/O failure report when a record cannot be
// read.
HostEnvironment StartHostEnvironment(RunState& run);

}  // namespace bulletix
