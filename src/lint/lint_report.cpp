/*
 * Turns collected findings, summaries and errors into coloured or plain lines and sends each to a
 * standard stream or into a string the caller gave. WriteFindings orders one file's findings,
 * counts its warnings and hands them to WriteLine, which builds the whole line before it is
 * written. Errors, and the report lines too when reportOnErrorStream is set, pass through
 * WritePlainError, so that one function decides where they end up.
 */
#include "lint/lint_report.h"

#include <algorithm>

#include "dos/machine.h"
#include "runtime/standard_streams.h"

namespace bulletix::lint {

namespace {

constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kWarningColour = "\x1b[1;35m";
constexpr std::string_view kNoteColour = "\x1b[1;36m";
constexpr std::string_view kErrorColour = "\x1b[1;31m";

void Put(std::string* capture, StandardStream stream, std::string_view text) {
  if (capture != nullptr) {
    capture->append(text);
    return;
  }
  WriteToStream(stream, text);
}

void WriteLine(LintOutput& output, std::string_view location, std::string_view label, std::string_view colour,
               std::string_view text) {
  // The colour flag must be that of the stream the line really goes to: one may be a terminal
  // while the other is a file.
  bool coloured = output.reportOnErrorStream ? output.errorColour : output.reportColour;
  std::string line;
  if (coloured) line.append(kBold);
  line.append(location);
  line.append(":");
  if (coloured) line.append(kReset);
  line.append(" ");
  if (coloured) line.append(colour);
  line.append(label);
  line.append(":");
  if (coloured) line.append(kReset);
  line.append(" ");
  line.append(text);
  line.append("\n");
  if (output.reportOnErrorStream) {
    WritePlainError(output, line);
  } else {
    Put(output.report, StandardStream::kOutput, line);
  }
}

bool ColourWanted(StandardStream stream) { return !EnvironmentHolds("NO_COLOR") && IsTerminal(stream); }

}  // namespace

void ChooseColours(LintOutput& output) {
  output.reportColour = ColourWanted(StandardStream::kOutput);
  output.errorColour = ColourWanted(StandardStream::kError);
}

void WriteFindings(LintOutput& output, const FileFindings& findings) {
  std::vector<const Finding*> order;
  for (const Finding& finding : findings.findings) order.push_back(&finding);
  auto key = [](const Finding* f) { return f->line == 0 ? static_cast<std::size_t>(-1) : f->line; };
  std::stable_sort(order.begin(), order.end(), [&key](const Finding* a, const Finding* b) { return key(a) < key(b); });
  for (const Finding* finding : order) {
    bool warning = finding->severity == Severity::kWarning;
    if (!warning && output.quiet) continue;
    std::string location = findings.file;
    if (finding->line != 0) location += ":" + std::to_string(finding->line);
    if (finding->column != 0) location += ":" + std::to_string(finding->column);
    if (warning) ++output.warnings;
    WriteLine(output, location, warning ? "warning" : "note", warning ? kWarningColour : kNoteColour, finding->text);
  }
}

// Does not pass through WriteFindings, so neither quiet nor the warning count touches it.
void WriteSummary(LintOutput& output, std::string_view file, std::string_view text) {
  WriteLine(output, file, "note", kNoteColour, text);
}

void WriteError(LintOutput& output, std::string_view text) {
  std::string line = "bulletix-lint: ";
  if (output.errorColour) line.append(kErrorColour);
  line.append("error:");
  if (output.errorColour) line.append(kReset);
  line.append(" ");
  line.append(text);
  line.append("\n");
  WritePlainError(output, line);
}

void WritePlainError(LintOutput& output, std::string_view text) {
  // When only the report is captured, errors join it in the order written instead of reaching the
  // real error stream.
  if (output.report != nullptr && output.errors == nullptr) {
    output.report->append(text);
    return;
  }
  Put(output.errors, StandardStream::kError, text);
}

}  // namespace bulletix::lint
