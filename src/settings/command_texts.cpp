/*
 * Builds the fixed answers a program gives about itself: usage text, version line and usage error.
 * The functions only return strings, line ends included, and leave the printing to the caller. For
 * bulletix the answer is chosen from the arguments, and an empty string means there is nothing to
 * print.
 */
#include "settings/command_texts.h"

#include "settings/version.h"

namespace bulletix {

namespace {

constexpr std::string_view kBulletixHelp =
    "Usage: bulletix [-CFG<file>] [-N<node>]\n"
    "       bulletix --help | --version\n"
    "\n"
    "Makes the board's bulletins (.ANS, .AVT, .ASC, .ASL) from its news file, and\n"
    "with RUNMAINT YES first moves the expired items to the .OLD archive. The\n"
    "control file says what to make; the report of the run goes to standard error.\n"
    "\n"
    "Options:\n"
    "  -CFG<file>  read the control file <file> instead of bulletix.ctl (no blank\n"
    "              after -CFG; the name must contain a \".\")\n"
    "  -N<node>    the node number, 1 to 255, in place of TASK\n"
    "  --help      show this text, and do nothing else\n"
    "  --version   show the version, and do nothing else\n"
    "\n"
    "The letters of -CFG and -N may be in any case; every other argument is\n"
    "ignored.\n"
    "\n"
    "Exit status: 0 done, or stopped in order; 1 the host start-up failed; 2 to 5\n"
    "and 100 to 105 a runtime error, whose line is on standard output; 255\n"
    "interrupted. See bulletix(1) and bulletix.ctl(5).\n";

}  // namespace

std::string VersionLine(std::string_view program) {
  std::string line(program);
  line += ' ';
  line += kVersionText;
  line += '\n';
  return line;
}

// The program name goes in twice: "bulletix" with "bad option" gives "bulletix: bad option" and
// then "Try 'bulletix --help'." on the next line.
std::string UsageErrorLines(std::string_view program, std::string_view problem) {
  std::string lines(program);
  lines += ": ";
  lines += problem;
  lines += "\nTry '";
  lines += program;
  lines += " --help'.\n";
  return lines;
}

// Only the exact lower-case spellings match and other arguments are passed over, so "-N2 --version
// --help" gives the version line.
std::string BulletixInfoAnswer(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help") return std::string(kBulletixHelp);
    if (argument == "--version") return VersionLine("bulletix");
  }
  return {};
}

}  // namespace bulletix
