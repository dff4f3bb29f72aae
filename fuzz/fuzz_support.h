// What the fuzz targets share: a scratch directory made once per process, a
// whole run in-process on it, small file helpers, and the way a target
// reports a broken invariant (it prints what broke and traps, so the fuzzer
// keeps the input).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bulletix::fuzz {

// A lower-case temporary directory for this process, made on first use and
// removed when the process ends.
const std::string& ProcessScratch();

void WriteBytes(const std::string& path, std::string_view bytes);
// The file's bytes; `exists` tells whether there was a file at all.
std::string ReadBytes(const std::string& path, bool* exists = nullptr);
void RemoveFile(const std::string& path);

struct WholeRun {
  int status = -1;
  std::string console;
  std::string report;
};

// A whole run of the program in `directory` (the host records come from the
// shared system directory of the test support).
WholeRun RunWholeRun(const std::string& directory, std::vector<std::string> args = {});

// Reports a broken invariant and traps.
[[noreturn]] void Violation(std::string_view what, std::string_view detail = {});

// The fuzzer's bytes as a text.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace bulletix::fuzz
