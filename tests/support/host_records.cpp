/*
 * Builds zero-filled records that start with their own file name and writes them to a system
 * directory. The shared directory is filled on first use, and its path becomes the XEB value given
 * to runs.
 */
#include "support/host_records.h"

#include <fstream>
#include <stdexcept>

#include "support/scratch_dir.h"

namespace bulletix::testing {

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::string HostRecordBytes(std::string_view tag, std::size_t size) {
  std::string bytes(size, '\0');
  // The tag is cut to the record's size, so the length never changes: "CONFIG.XEB" in 6144 bytes
  // leaves 6134 zeros after it.
  bytes.replace(0, std::min(tag.size(), size), tag.substr(0, size));
  return bytes;
}

void WriteHostRecords(const std::string& directory) {
  WriteFile(directory + "/CONFIG.XEB", HostRecordBytes("CONFIG.XEB", kConfigRecordBytes));
  WriteFile(directory + "/CONSTANT.XEB", HostRecordBytes("CONSTANT.XEB", kConstantRecordBytes));
}

const std::string& SharedHostDirectory() {
  static const ScratchDir shared;  // removed when the test process ends
  // A static initialiser runs once, so later calls do not rewrite the records; it must come after
  // the directory it fills.
  static const bool written = (WriteHostRecords(shared.path()), true);
  (void)written;
  return shared.path();
}

#if defined(_WIN32)
// Drive letters are the real drives: the directory's path names its drive.
std::string SharedHostXeb() { return SharedHostDirectory(); }
#else
std::string SharedHostXeb() { return "Z:" + SharedHostDirectory(); }
#endif

}  // namespace bulletix::testing
