// Runs a program on a pseudo-terminal, as a sysop's terminal would see it, and
// reads back what its SGR colour sequences said about every character.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bulletix::testing {

struct TerminalResult {
  int status = -1;
  std::string output;  // everything written to the terminal
};

// `typed` is what the sysop types at the terminal, all of it at the start.
TerminalResult RunOnTerminal(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd,
                             const std::vector<std::pair<std::string, std::string>>& env = {},
                             const std::string& typed = "");

// One row of what the terminal shows: its characters (as the program wrote
// them) and the PC colour attribute of each.
struct ShownRow {
  std::string text;
  std::vector<std::uint8_t> attributes;
};

// Splits terminal output into rows at LF, following the SGR sequences
// (0 reset, 30..37 and 90..97 foreground, 40..47 background, 5 blink) and
// dropping every other control sequence and CR.
std::vector<ShownRow> ReadShownRows(const std::string& output);

}  // namespace bulletix::testing
