/*
 * Settles whether bulletix answers its command line with a text or goes on to a run. The answer
 * kind from ReadCommandLine selects a case, which fills the exit status and one of the two texts.
 * Nothing is printed here; the caller has to send each text to its stream. The two line builders
 * take the program's name as a parameter, so the wording is the same whichever program asks.
 */
#include "settings/command_texts.h"

#include "settings/command_line.h"
#include "settings/version.h"

namespace bulletix {

namespace {

// The option rules and statuses here are prose, not derived from the parser or the status
// constants, so a change there needs the matching line changed by hand.
constexpr std::string_view kBulletixHelp =
    "Usage: bulletix [-CFG<file> | -CFG <file>] [-N<node>]\n"
    "       bulletix --help | --version\n"
    "\n"
    "Makes the board's bulletins (.ANS, .AVT, .ASC, .ASL) from its news file, and\n"
    "with RUNMAINT YES first moves the expired items to the .OLD archive. The\n"
    "control file says what to make; the report of the run goes to standard error.\n"
    "\n"
    "Options:\n"
    "  -CFG<file>, -CFG <file>\n"
    "              read the control file <file> instead of bulletix.ctl (the name\n"
    "              must contain a \".\"); -CFG as the last argument reads bulletix.ctl\n"
    "  -N<node>    the node number, 1 to 255, in place of TASK (no blank after -N)\n"
    "  --help, -h, -?, /?\n"
    "              show this text, and do nothing else\n"
    "  --version   show the version, and do nothing else\n"
    "\n"
    "The letters of -CFG, -N and -h may be in any case; the first -CFG and the\n"
    "first -N count. Any other argument is named in a warning on standard error\n"
    "and ignored, except one that begins with \"--\": that is a usage error.\n"
    "\n"
    "Exit status:\n"
    "  0    done, or stopped in order\n"
    "  1    the host start-up failed\n"
    "  2    a usage error (nothing was run), or a runtime error (below)\n"
    "  2 to 5, 100 to 105\n"
    "       a runtime error: a file operation failed, and its line is on\n"
    "       standard output\n"
    "  6    a stopped run could not undo its additions to the .OLD archive\n"
    "  7    the clock is outside 1980 to 2107: no maintenance, nothing changed\n"
    "  8    the run's journal could not be removed; the next run removes it\n"
    "  255  interrupted\n"
    "See bulletix(1) and bulletix.ctl(5).\n";

}  // namespace

std::string VersionLine(std::string_view program) {
  std::string line(program);
  line += ' ';
  line += kVersionText;
  line += '\n';
  return line;
}

std::string UsageErrorLines(std::string_view program, std::string_view problem) {
  std::string lines(program);
  lines += ": ";
  lines += problem;
  lines += "\nTry '";
  lines += program;
  lines += " --help'.\n";
  return lines;
}

BulletixAnswer AnswerInsteadOfRun(const std::vector<std::string>& arguments) {
  BulletixCommandLine line = ReadCommandLine(arguments);
  BulletixAnswer answer;
  // An enumerator without a case here would leave the status at -1 and so count as a run.
  switch (line.answer) {
    case CommandLineAnswer::kRun:
      break;
    case CommandLineAnswer::kHelp:
      answer.status = 0;
      answer.output = kBulletixHelp;
      break;
    case CommandLineAnswer::kVersion:
      answer.status = 0;
      answer.output = VersionLine("bulletix");
      break;
    case CommandLineAnswer::kUnknownOption:
      answer.status = kUsageErrorStatus;
      // For --foo the first line reads "bulletix: unknown option '--foo'", and the hint to try
      // --help follows on the second.
      answer.error = UsageErrorLines("bulletix", "unknown option '" + line.unknownOption + "'");
      break;
  }
  return answer;
}

}  // namespace bulletix
