/*
 * Turns the command line into one of three outcomes: a text printed at once (help or version), a
 * conversion to code page 437, or a check of the control file followed by the news file. LintMain
 * brackets the work with BeginRun and LeaveRun, LintArguments picks the outcome, and Convert or
 * Lint carries it out. The exit status travels back as the return value, while warnings gather in
 * the shared LintOutput, whose count settles the status of a check. The control file has to come
 * first, because the news check works from its settings.
 */
#include "lint/lint_run.h"

#include <string>
#include <string_view>

#include "lint/control_lint.h"
#include "lint/cp437_convert.h"
#include "lint/news_lint.h"
#include "lint/shown_text.h"
#include "platform/run_end.h"
#include "platform/run_state.h"
#include "platform/standard_streams.h"
#include "settings/command_texts.h"
#include "settings/control_file.h"
#include "settings/text_helpers.h"

namespace bulletix::lint {

namespace {

constexpr const char* kHelp =
    "Usage: bulletix-lint [-CFG<file>] [-q]\n"
    "       bulletix-lint --to-cp437 IN OUT\n"
    "       bulletix-lint --to-cp437 --in-place FILE\n"
    "\n"
    "Reads the control file (bulletix.ctl, or the -CFG file) exactly as bulletix\n"
    "does and shows, line by line, which keyword matched and what was stored;\n"
    "then reads the news file as the bulletins and news maintenance read it, and\n"
    "warns wherever what is written is not what bulletix makes of it.\n"
    "\n"
    "Options:\n"
    "  -CFG<file>   the control file, as bulletix takes it (no blank after -CFG)\n"
    "  -N<node>     accepted and ignored, so bulletix's own command line works\n"
    "  -q, --quiet  only the warnings and the summary, not the keyword report\n"
    "  --to-cp437   convert a UTF-8 file to code page 437; never writes over IN\n"
    "               unless --in-place, and then through a temporary file\n"
    "  --help       show this text\n"
    "  --version    show the version\n"
    "\n"
    "Exit status: 0 nothing to warn about; 1 warnings; 2 a file cannot be read\n"
    "or written, or bad arguments.\n";

// The prefix must be given in capitals, since the text alone is upper-cased. A text shorter than
// the prefix compares unequal: "-C" against "-CFG" is false.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return UpperCaseAscii(text.substr(0, prefix.size())) == prefix;
}

// Returns the trouble status so that a caller can report the problem and leave in one statement.
int Usage(LintOutput& output, const std::string& problem) {
  WritePlainError(output, UsageErrorLines("bulletix-lint", problem));
  return kStatusTrouble;
}

void Print(LintOutput& output, std::string_view text) {
  if (output.report != nullptr) {
    output.report->append(text);
  } else {
    WriteStandardOutput(text);
  }
}

// Goes through the arguments afresh, so the switches may stand before, between or after the file
// names. The options of a check, such as -q or -CFG, are refused here; a lone "-" counts as a file
// name.
int Convert(const std::vector<std::string>& arguments, LintOutput& output) {
  ConvertRequest request;
  std::vector<std::string> files;
  for (const std::string& argument : arguments) {
    if (argument == "--to-cp437") continue;
    if (argument == "--in-place") {
      request.inPlace = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return Usage(output, "unknown option for --to-cp437: " + argument);
    } else {
      files.push_back(argument);
    }
  }
  // These two counts must be checked before files is indexed: files[0] needs one name, and
  // files[1] is touched only when there are two.
  if (request.inPlace && files.size() != 1) return Usage(output, "--to-cp437 --in-place takes one file");
  if (!request.inPlace && files.size() != 2) return Usage(output, "--to-cp437 takes two files, IN and OUT");
  request.input = files[0];
  if (!request.inPlace) request.output = files[1];
  return ConvertFileToCp437(request, output);
}

int Lint(const std::vector<std::string>& arguments, LintOutput& output) {
  // The control file's name exactly as bulletix finds it.
  BoundedText option = ControlFileOption(arguments);
  if (NamesNoControlFile(option))
    return Usage(output, "-CFG" + ShownText(option) + ": the name has no \".\", and bulletix stops with \"" +
                             ShownText(UpperCaseAscii(option)) + std::string(kNoControlFileText) + "\"");
  ControlLintResult control = LintControlFile(option, output);
  if (!control.read) return kStatusTrouble;
  if (!LintNewsFile(control.settings, output)) return kStatusTrouble;
  // Both checks add to the same count, so one warning from either gives status 1. An unreadable
  // file has already returned 2 above, whatever was counted before it.
  return output.warnings > 0 ? kStatusWarnings : kStatusClean;
}

int LintArguments(const std::vector<std::string>& arguments, LintOutput& output) {
  // --help and --version are answered wherever they stand, the first of them
  // on the line; lint has no option that takes the next argument as its value.
  bool convert = false;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      Print(output, kHelp);
      return kStatusClean;
    }
    if (argument == "--version") {
      Print(output, VersionLine("bulletix-lint"));
      return kStatusClean;
    }
    if (argument == "--to-cp437") convert = true;
  }
  if (convert) return Convert(arguments, output);
  // Must run before the loop below, which would call "night.ctl" an unknown argument without
  // saying why. The bound is written i + 1 < size because size - 1 would wrap round on an empty
  // command line.
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    // "-CFG night.ctl": the option is empty, so bulletix takes its default.
    const std::string& name = arguments[i + 1];
    if (UpperCaseAscii(arguments[i]) == "-CFG" && !name.empty() && name[0] != '-')
      return Usage(output, arguments[i] + " " + ShownHostPath(name) +
                               ": the name must follow -CFG without a blank, as in " + arguments[i] +
                               ShownHostPath(name) + "; given so, bulletix reads " + std::string(kDefaultControlFile) +
                               " instead");
  }
  for (const std::string& argument : arguments) {
    if (argument == "-q" || argument == "--quiet") {
      output.quiet = true;
    } else if (!StartsWithIgnoringCase(argument, "-CFG") && !StartsWithIgnoringCase(argument, "-N")) {
      return Usage(output, "unknown argument: " + argument);
    }
  }
  return Lint(arguments, output);
}

}  // namespace

int LintMain(const std::vector<std::string>& arguments, LintOutput& output) {
  RunState run;
  // A read that fails half-way through ends lint with its own status.
  run.ioFailureStatus = kStatusTrouble;
  // The failure status is set before the run begins, so it is in place for the first file access.
  BeginRun(run);
  int status = LintArguments(arguments, output);
  LeaveRun(run);
  return status;
}

}  // namespace bulletix::lint
