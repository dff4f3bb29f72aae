// Reading one host record: the whole record at once, waiting while another
// program holds the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/io_sites.h"

namespace bulletix {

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
