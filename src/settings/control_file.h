// The control file: keyword lines that fill RunSettings. A keyword is looked
// for anywhere in a line, in the fixed order of the keyword table; on a match
// the first N characters of the line are removed (N being the keyword's
// length, wherever the keyword was found), the value is the rest without its
// leading blanks, and the edited line goes on to the next test. These rules
// are the file format sysops' control files rely on.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/run_state.h"
#include "settings/command_line.h"
#include "settings/run_settings.h"

namespace bulletix {

inline constexpr std::size_t kControlLineLength = 80;

enum class ValueHandling {
  kAsWritten,   // the value, cut at the setting's bound
  kUpperCased,  // a to z made upper case, cut at the bound
  kEnables,     // the keyword alone switches its format on
  kDisables,    // the keyword alone switches its format off
  kSwitch,      // on when the value is YES in any case, off otherwise
  kTitle,       // as written, cut at 80, then "@bbs@" replaced by BBSNAME
  kNumber,      // a whole number, of which the setting keeps the low 8 bits
};

struct ControlKeyword {
  std::string_view keyword;
  ValueHandling handling;
  void (*store)(RunSettings& settings, std::string_view value);
  // The setting as it stands, as text: a text as it is, a switch or an enable
  // flag as YES or NO, a number in decimal.
  BoundedText (*stored)(const RunSettings& settings);
};

// The keywords in the order they are tested.
inline constexpr std::size_t kControlKeywordCount = 28;
std::span<const ControlKeyword> ControlKeywords();

// What one keyword test did to a control line. Tools that show how a control
// file reads ask ApplyControlLine for these; the run itself never does.
struct KeywordMatch {
  const ControlKeyword* keyword = nullptr;
  std::size_t position = 0;  // where it was found in lineBefore, from 0
  BoundedText lineBefore;    // the line as the earlier tests left it
  BoundedText lineAfter;     // after the cut of the keyword's length from column 1
  BoundedText value;         // what the setting was given: lineAfter without its leading blanks
  BoundedText stored;        // the setting afterwards (ControlKeyword::stored)
};

// Runs the keyword tests on `text`, one line (at most 80 characters) of the
// control file. A line starting with ";" is a comment. When `matches` is given, every
// keyword that matched is appended to it, in the order of the tests.
void ApplyControlLine(std::string_view text, RunSettings& settings, std::vector<KeywordMatch>* matches = nullptr);

// A -CFG value without a "." (an empty one too) names no file: the run then
// shows the value in upper case followed by kNoControlFileText, and stops.
bool NamesNoControlFile(const BulletixCommandLine& line);
inline constexpr std::string_view kNoControlFileText = " MUST contain a filename. Please include a filename";

// Finds the control file (the -CFG option of the command line, else
// bulletix.ctl in the current directory) and reads it into `settings`, or
// ends the run.
void ReadControlFile(RunState& run, RunSettings& settings);

}  // namespace bulletix
