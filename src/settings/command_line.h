// bulletix's command line, read once by one procedure for the run, the host
// start-up and bulletix-lint alike: what -CFG names, what -N says, whether the
// line asks for the help or the version instead of a run, and which arguments
// the run does not take as they stand, and why.
//
// The DOS rules stay: -CFG and -N in any case with the value right behind them
// (-CFGnight.ctl, -N2), the first of each counting. As a Linux program takes
// its options, a bare -CFG takes the next argument, whatever it is, as its
// value (-CFG night.ctl); a bare -CFG at the end keeps its DOS meaning, the
// default control file. -N takes no separate value.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/bounded_text.h"

namespace bulletix {

// The control file read when no -CFG option names one, in the current directory.
inline constexpr std::string_view kDefaultControlFile = "bulletix.ctl";

// What the command line asks for. The first argument that asks for something
// other than a run decides; the arguments after it are not read.
enum class CommandLineAnswer {
  kRun,
  kHelp,           // --help, -h (any case), -? or /?
  kVersion,        // --version
  kUnknownOption,  // any other argument that begins with "--"
};

// Why an argument is not taken as it stands. The run goes on in every case.
enum class ArgumentNote {
  kIgnored,            // a word the run has no use for
  kNoControlFileName,  // -CFG as the last argument: the default control file is read
  kSecondControlFile,  // a -CFG after the first (with its value when it is bare)
  kNoNodeNumber,       // -N with nothing behind it: the node stays TASK's
  kSecondNode,         // a -N after the first
  kNotANodeNumber,     // -Nx: the run takes node 1
  kNodeOutOfRange,     // -N0, -N999: the run takes the node that `node` says
};

struct NotedArgument {
  ArgumentNote note = ArgumentNote::kIgnored;
  // The argument, and for a bare second -CFG the value after it too.
  std::vector<std::string> arguments;
  std::uint8_t node = 0;  // the node the run takes (kNotANodeNumber, kNodeOutOfRange)
};

struct BulletixCommandLine {
  CommandLineAnswer answer = CommandLineAnswer::kRun;
  std::string unknownOption;  // the argument, with kUnknownOption

  // -CFG with a value; a bare -CFG at the end gives none. The value may be
  // empty (-CFG ""), and is then a name without a ".".
  bool controlFileGiven = false;
  bool controlFileApart = false;  // the value was the next argument
  BoundedText controlFile;

  // The first -N: the text behind it (empty for a bare -N, which changes
  // nothing), and the node it gives.
  bool nodeGiven = false;
  BoundedText nodeOption;
  std::uint8_t node = 0;  // 0: no node from the command line

  // A caller's own options (bulletix-lint's -q), where they stood.
  std::vector<std::string> ownOptions;
  std::vector<NotedArgument> notes;
};

// Reads the arguments (the program's name not among them). `ownOptions` are
// exact arguments that the caller takes itself; bulletix has none.
BulletixCommandLine ReadCommandLine(const std::vector<std::string>& arguments,
                                    std::span<const std::string_view> ownOptions = {});

// True for the arguments that ask for the help: --help, -h, -H, -? and /?.
bool AsksForHelp(std::string_view argument);

// The node a -N value gives: its number's low 8 bits, or 1 when it is no
// number or they are 0.
std::uint8_t NodeOptionNumber(std::string_view value);

// The words that name a noted argument, without the program's name:
// "ignored the argument 'tonight'".
std::string ArgumentNoteText(const NotedArgument& noted);

}  // namespace bulletix
