// The host records every run needs (CONFIG.XEB and CONSTANT.XEB in the host's
// system directory). By default a test's runs find them in one system
// directory shared by the whole test process, which XEB names; the boards
// themselves hold no host files. Tests of the host start-up opt out and set up
// XEB, TASK and the records themselves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bulletix::testing {

enum class HostRecords {
  kShared,  // runs get XEB naming the shared system directory
  kNone,    // runs get no XEB and no records from the support
};

inline constexpr std::size_t kConfigRecordBytes = 6144;
inline constexpr std::size_t kConstantRecordBytes = 1610;

// A system directory holding CONFIG.XEB and CONSTANT.XEB, made on first use.
const std::string& SharedHostDirectory();
// The XEB value naming it whatever drive C: is mapped to ("Z:" + host path).
std::string SharedHostXeb();

// A record of `size` bytes that starts with `tag` (a file's own name, so that
// a test can tell which file a run read) and is zero after it.
std::string HostRecordBytes(std::string_view tag, std::size_t size);
// Writes CONFIG.XEB and CONSTANT.XEB, each tagged with its name, into the host
// directory `directory`.
void WriteHostRecords(const std::string& directory);

}  // namespace bulletix::testing
