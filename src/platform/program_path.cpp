/*
 * Reads the /proc/self/exe link and builds the string from the returned length, since readlink
 * adds no terminator.
 */
#include "platform/program_path.h"

#include <climits>

#include "platform/os_calls.h"

namespace bulletix {

std::string ProgramPath() {
  char path[PATH_MAX];
  ssize_t length = os::ReadLink("/proc/self/exe", path, sizeof path);
  if (length <= 0) return {};
  return std::string(path, static_cast<std::size_t>(length));
}

}  // namespace bulletix
