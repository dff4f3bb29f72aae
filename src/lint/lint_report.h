// What bulletix-lint tells the sysop, one line per finding, in the form
// compilers use so that editors and grep can take it:
//   bulletix.ctl:12: note: STYLE = 2
//   news.txt:40: warning: body line is 75 characters: ...
// Findings are collected per file and written in line order; those about the
// file as a whole (no line) come last. Only "warning:" lines count towards the
// exit status. On a terminal (and with NO_COLOR unset or empty) the labels are
// coloured; anywhere else the output is plain text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bulletix::lint {

enum class Severity { kNote, kWarning };

struct Finding {
  std::size_t line = 0;    // 0: the file as a whole
  std::size_t column = 0;  // 0: no column
  Severity severity = Severity::kNote;
  std::string text;
};

struct FileFindings {
  std::string file;  // as the report names it
  std::vector<Finding> findings;

  void note(std::size_t line, std::string text) { findings.push_back({line, 0, Severity::kNote, std::move(text)}); }
  void warn(std::size_t line, std::string text) { findings.push_back({line, 0, Severity::kWarning, std::move(text)}); }
  void warnAt(std::size_t line, std::size_t column, std::string text) {
    findings.push_back({line, column, Severity::kWarning, std::move(text)});
  }
};

struct LintOutput {
  // Where the report and the errors go: standard output and standard error,
  // or these texts when they are given (tests).
  std::string* report = nullptr;
  std::string* errors = nullptr;
  bool reportColour = false;
  bool errorColour = false;
  bool quiet = false;  // leave out the notes (the keyword report)
  // The report goes where the errors go, since standard output carries
  // something else (a file converted to standard output).
  bool reportOnErrorStream = false;
  std::size_t warnings = 0;
};

// Colour on a terminal only, and never with NO_COLOR set to something.
void ChooseColours(LintOutput& output);

// Writes the file's findings in line order and counts its warnings.
void WriteFindings(LintOutput& output, const FileFindings& findings);
// A summary line: "file: note: text", written even when quiet.
void WriteSummary(LintOutput& output, std::string_view file, std::string_view text);
// "bulletix-lint: error: text" on the error stream.
void WriteError(LintOutput& output, std::string_view text);
// The text as it stands on the error stream (a usage error's two lines).
void WritePlainError(LintOutput& output, std::string_view text);

}  // namespace bulletix::lint
