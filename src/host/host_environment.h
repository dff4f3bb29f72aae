// The host BBS package the program runs beside: its system directory, the
// calling node, and its two configuration records, which the start-up checks
// for and reads before the run does anything of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/bounded_text.h"
#include "platform/io_sites.h"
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

// Prepares the console, names the arguments the run does not take as they
// stand (ArgumentNoteText, one line each), checks the free space, finds the
// system directory and the node, and reads both records. Returns what it
// found, with the console cleared in attribute 7 (and nothing on it but those
// lines), or ends the run: status 1 with a message when the host is not there
// (for a missing record, a third line names the directory and the xebcfg
// command that creates it), the I/O failure report when a record cannot be
// read.
HostEnvironment StartHostEnvironment(RunState& run);

// The configuration file to read for the base name ("CONFIG"): CONFIG.<node>
// in the system directory when it exists, else CONFIG.XEB in the current
// directory when it exists (the name is then relative), else the system
// directory's CONFIG.XEB, not searched for.
BoundedText HostConfigFileName(const HostEnvironment& host, std::string_view baseName);

// Reading one host record: the whole record at once, waiting while another
// program holds the file.
inline constexpr int kDeniedRetryWaitMilliseconds = 500;
// A denial that never clears (a directory of the record's name, a lock never
// released) ends the run after this many retries, about ten seconds.
inline constexpr int kDeniedRetryLimit = 20;

struct HostRecordSites {
  IoSite open;
  IoSite read;
  IoSite close;
};

// Fills `record` from the start of the file `name`. An open refused with
// access denied is tried again every 500 ms, up to 20 times, then ends the
// run with 5; any other failure, and a file shorter than the record (100),
// ends the run through the I/O failure report at once.
void ReadHostRecord(std::string_view name, std::span<std::uint8_t> record, const HostRecordSites& sites);

}  // namespace bulletix
