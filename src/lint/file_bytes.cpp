/*
 * Gives lint a whole-file read with its own cause for an oversized file, and shortens paths by
 * comparing text alone.
 */
#include "lint/file_bytes.h"

#include "dos/dos_error.h"
#include "dos/machine.h"
#include "files/whole_file.h"

namespace bulletix::lint {

Failure ReadWholeFile(const TextFile& file, std::string& bytes) {
  Failure error = ReadFromStart(file.fd, bytes);
  if (error.cause == Cause::kFileTooLarge) return FailWith(kDiskReadError, Cause::kTooLargeToRead);
  return error;
}

std::string DisplayPath(const std::string& hostPath) {
  std::string prefix = CurrentDirectory();
  if (prefix.empty()) return hostPath;
  // The closing slash keeps /bbs from matching /bbs2/news; the root already has one. Under /bbs,
  // /bbs/news shows as news.
  if (prefix != "/") prefix.push_back('/');
  if (hostPath.size() > prefix.size() && hostPath.compare(0, prefix.size(), prefix) == 0)
    return hostPath.substr(prefix.size());
  return hostPath;
}

}  // namespace bulletix::lint
