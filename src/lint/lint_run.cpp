/*
 * Works out from the arguments whether to show the help or version, convert a file to code page
 * 437, or check a board's files, and returns the exit status. LintMain brackets the work with
 * BeginRun and LeaveRun; LintArguments picks the branch. A conversion has its own small argument
 * parser, while a check uses the command line reader it shares with bulletix. Lint then goes from
 * command line to control file to news file, since the control file's settings name the news file.
 * The shared LintOutput carries the quiet flag and the warning count through these steps.
 */
#include "lint/lint_run.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "dos/shown_text.h"
#include "lint/control_lint.h"
#include "lint/cp437_convert.h"
#include "lint/news_lint.h"
#include "runtime/run_end.h"
#include "runtime/run_state.h"
#include "runtime/standard_streams.h"
#include "settings/command_line.h"
#include "settings/command_texts.h"
#include "settings/control_file.h"
#include "settings/text_helpers.h"

namespace bulletix::lint {

namespace {

constexpr const char* kHelp =
    "Usage: bulletix-lint [-CFG<file> | -CFG <file>] [-N<node>] [-q]\n"
    "       bulletix-lint --to-cp437 IN OUT\n"
    "       bulletix-lint --to-cp437 --in-place FILE\n"
    "       bulletix-lint --help | --version\n"
    "\n"
    "Reads the control file (bulletix.ctl, or the -CFG file) exactly as bulletix\n"
    "does and shows, line by line, which keyword matched and what was stored;\n"
    "then reads the news file as the bulletins and news maintenance read it, and\n"
    "warns wherever what is written is not what bulletix makes of it.\n"
    "\n"
    "Options:\n"
    "  -CFG<file>, -CFG <file>\n"
    "               the control file, as bulletix takes it\n"
    "  -N<node>     accepted and ignored, so bulletix's own command line works; an\n"
    "               argument bulletix would warn about gets the same warning\n"
    "  -q, --quiet  only the warnings and the summary, not the keyword report\n"
    "  --to-cp437   convert a UTF-8 file to code page 437; never writes over IN\n"
    "               unless --in-place, and then through a temporary file; IN or\n"
    "               OUT may be - (standard input or output; a file named - is ./-)\n"
    "  --help, -h   show this text (-? and /? too)\n"
    "  --version    show the version\n"
    "\n"
    "Exit status: 0 nothing to warn about; 1 warnings; 2 a file cannot be read\n"
    "or written, or bad arguments.\n";

// The arguments lint takes itself besides bulletix's command line.
constexpr std::string_view kLintOptions[] = {"-q", "--quiet", "--in-place"};

// Returns the status as well, so a caller can report the problem and leave in one statement.
int Usage(LintOutput& output, const std::string& problem) {
  WritePlainError(output, UsageErrorLines("bulletix-lint", problem));
  return kStatusTrouble;
}

// Help and version text goes to the report text or standard output, even when reportOnErrorStream
// is set.
void Print(LintOutput& output, std::string_view text) {
  if (output.report != nullptr) {
    output.report->append(text);
  } else {
    WriteStandardOutput(text);
  }
}

// Collects file names and --in-place in any order, and stops at the first other option. A lone -
// has size 1 and so counts as a file name; -q gets "does not go with --to-cp437", and -x gets
// "unknown option".
int Convert(const std::vector<std::string>& arguments, LintOutput& output) {
  ConvertRequest request;
  std::vector<std::string> files;
  for (const std::string& argument : arguments) {
    if (argument == "--to-cp437") continue;
    if (argument == "--in-place") {
      request.inPlace = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      // lint's other options, and bulletix's, are no options of the conversion.
      bool known = std::find(std::begin(kLintOptions), std::end(kLintOptions), argument) != std::end(kLintOptions) ||
                   UpperCaseAscii(std::string_view(argument).substr(0, 4)) == "-CFG" ||
                   UpperCaseAscii(std::string_view(argument).substr(0, 2)) == "-N";
      return Usage(output, known ? "the option '" + argument + "' does not go with --to-cp437"
                                 : "unknown option '" + argument + "'");
    } else {
      files.push_back(argument);
    }
  }
  // The counts are checked before files[0] and files[1] are read below, so neither index can run
  // past the end.
  if (request.inPlace && files.size() != 1) return Usage(output, "--to-cp437 --in-place takes one file");
  if (!request.inPlace && files.size() != 2) return Usage(output, "--to-cp437 takes two files, IN and OUT");
  // "-" is a standard stream, which cannot be converted where it is.
  if (request.inPlace && files[0] == kStandardStreamName)
    return Usage(output, "--in-place converts a file where it is, and - is no file (a file named - is ./-)");
  request.input = files[0];
  if (!request.inPlace) request.output = files[1];
  return ConvertFileToCp437(request, output);
}

// The -CFG option as the sysop wrote it, for a message.
std::string ControlFileArgument(const BulletixCommandLine& line) {
  return std::string("-CFG") + (line.controlFileApart ? " " : "") + ShownHostPath(line.controlFile);
}

// Stops at the first file that cannot be read; the warnings written before that stay in the
// report, but the status is then 2, not 1.
int Lint(const BulletixCommandLine& line, LintOutput& output) {
  // What bulletix says of its command line, lint says too.
  FileFindings commandLine;
  // These findings have no line number, so they print as "command line: warning: ..."; they count
  // like any other, and one noted argument is enough for status 1 when the files themselves give
  // no warning.
  commandLine.file = "command line";
  for (const NotedArgument& noted : line.notes)
    commandLine.warn(0, ShownHostPath("bulletix: " + ArgumentNoteText(noted)));
  WriteFindings(output, commandLine);

  // The control file's name exactly as bulletix finds it.
  if (NamesNoControlFile(line))
    return Usage(output, ControlFileArgument(line) + ": the name has no \".\", and bulletix stops with \"" +
                             ShownText(UpperCaseAscii(line.controlFile)) + std::string(kNoControlFileText) + "\"");
  ControlLintResult control = LintControlFile(line.controlFileGiven ? line.controlFile.view() : "", output);
  // The settings are of use only when the control file was read; the news check takes its path,
  // separator and date layout from them.
  if (!control.read) return kStatusTrouble;
  if (!LintNewsFile(control.settings, output)) return kStatusTrouble;
  return output.warnings > 0 ? kStatusWarnings : kStatusClean;
}

int LintArguments(const std::vector<std::string>& arguments, LintOutput& output) {
  // Looked for before ReadCommandLine, which is given no --to-cp437 among lint's own options.
  if (std::find(arguments.begin(), arguments.end(), "--to-cp437") != arguments.end()) {
    // No option of the conversion takes a value: --help and --version are
    // answered wherever they stand, the first of them on the line.
    for (const std::string& argument : arguments) {
      if (AsksForHelp(argument)) {
        Print(output, kHelp);
        return kStatusClean;
      }
      if (argument == "--version") {
        Print(output, VersionLine("bulletix-lint"));
        return kStatusClean;
      }
    }
    return Convert(arguments, output);
  }
  // bulletix's command line, read as bulletix reads it: the first argument
  // that asks for the help, the version or an unknown option decides.
  BulletixCommandLine line = ReadCommandLine(arguments, kLintOptions);
  switch (line.answer) {
    case CommandLineAnswer::kRun:
      break;
    case CommandLineAnswer::kHelp:
      Print(output, kHelp);
      return kStatusClean;
    case CommandLineAnswer::kVersion:
      Print(output, VersionLine("bulletix-lint"));
      return kStatusClean;
    case CommandLineAnswer::kUnknownOption:
      return Usage(output, "unknown option '" + line.unknownOption + "'");
  }
  // ownOptions holds those of kLintOptions that were given; with --in-place turned away, only -q
  // and --quiet are left, and both mean quiet.
  for (const std::string& option : line.ownOptions) {
    if (option == "--in-place") return Usage(output, "--in-place goes with --to-cp437");
    output.quiet = true;
  }
  return Lint(line, output);
}

}  // namespace

int LintMain(const std::vector<std::string>& arguments, LintOutput& output) {
  RunState run;
  // A read that fails half-way through ends lint with its own status.
  run.ioFailureStatus = kStatusTrouble;
  BeginRun(run);
  int status = LintArguments(arguments, output);
  // LintArguments returns a status even for a usage error, so the run is left here in that case
  // too.
  LeaveRun(run);
  return status;
}

}  // namespace bulletix::lint
