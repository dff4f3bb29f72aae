// What the micro-benchmarks read and write: news files of a chosen shape in a
// scratch directory of their own, removed when the benchmarks end, and the
// settings of a board that makes every bulletin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/run_settings.h"

namespace bulletix::bench {

enum class LineEnd { kCrLf, kLfOnly };

// A file of `bytes` bytes or a little more made of lines of `minLength` to
// `maxLength` characters of words, each ended by `lineEnd`. Returns its path.
std::string LineFile(const std::string& name, std::size_t bytes, std::size_t minLength, std::size_t maxLength,
                     LineEnd lineEnd);

// A file of `items` news items as the whole-program benchmark makes them: 4 to
// 20 body lines each, half of 55 to 79 characters, half of 100 to 260, ending
// with "*****". Returns its path.
std::string NewsFile(const std::string& name, std::size_t items);

// A file holding `text` as it stands. Returns its path.
std::string FileWith(const std::string& name, const std::string& text);

std::size_t FileSize(const std::string& path);

// `count` times `each`, as the benchmark library counts bytes and items.
inline std::int64_t Times(std::int64_t count, std::size_t each) { return count * static_cast<std::int64_t>(each); }

// Every bulletin enabled, the usual texts and colours, SEPARATOR "*****".
RunSettings BenchSettings();

}  // namespace bulletix::bench
