/*
 * Keeps one process-wide argument list that each set call replaces whole.
 */
#include "platform/command_line.h"

#include <utility>

namespace bulletix {

namespace {
std::vector<std::string> arguments;
}

void SetCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> list;
  // Starts after argv[0], the program's name, so list index 0 holds argument 1.
  for (int i = 1; i < argc; ++i) list.emplace_back(argv[i]);
  SetCommandLine(std::move(list));
}

void SetCommandLine(std::vector<std::string> list) { arguments = std::move(list); }

const std::vector<std::string>& CommandLineArguments() { return arguments; }

}  // namespace bulletix
