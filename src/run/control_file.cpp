/*
 * Fills the run settings from the control file. ReadControlFile chooses the file and hands its
 * lines one by one to ApplyControlLine, which looks for the table's keywords in each and lets the
 * matching entry store the rest of the line. Values are stored as soon as they are met, so a later
 * line for the same keyword replaces an earlier one, and a setting without a line keeps the value
 * it came in with.
 */
#include "run/control_file.h"

#include "platform/console.h"
#include "platform/run_end.h"
#include "platform/text_file.h"
#include "run/number_text.h"
#include "run/string_helpers.h"

namespace bulletix {

namespace {

// Text that doesn't parse gives 0, and a larger number keeps only its low eight bits: "300"
// becomes 44 and "-1" becomes 255.
std::uint8_t NumberValue(std::string_view value) {
  return static_cast<std::uint8_t>(ParseNumber(UpperCaseAscii(value)).value);
}

// Only the whole word counts, in either case: "yes" switches on, while "Y" or "YES" with a blank
// after it switches off.
bool SwitchValue(std::string_view value) { return UpperCaseAscii(value) == "YES"; }

// Storing a path doesn't enable the format; that takes the format's EXT keyword, in a line before
// or after this one.
void StorePath(RunSettings& settings, BulletinFormat format, std::string_view value) {
  settings.slot(format).path.assign(UpperCaseAscii(value), kPathSettingLength);
}

// clang-format off
constexpr ControlKeyword kKeywords[] = {
  {"SYSOP",          ValueHandling::kAsWritten,  [](RunSettings& s, std::string_view v) { s.SYSOP.assign(v, kSysopLength); }},
  {"BBSNAME",        ValueHandling::kAsWritten,  [](RunSettings& s, std::string_view v) { s.BBSNAME.assign(v, kBbsNameLength); }},
  {"ANSPATH",        ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { StorePath(s, BulletinFormat::ANS, v); }},
  {"ASCPATH",        ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { StorePath(s, BulletinFormat::ASC, v); }},
  {"ASLPATH",        ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { StorePath(s, BulletinFormat::ASL, v); }},
  {"AVTPATH",        ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { StorePath(s, BulletinFormat::AVT, v); }},
  {"RIPPATH",        ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { StorePath(s, BulletinFormat::RIP, v); }},
  {"NEWSPATH",       ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { s.NEWSPATH.assign(UpperCaseAscii(v), kNewsPathLength); }},
  {"ANSEXT",         ValueHandling::kEnables,    [](RunSettings& s, std::string_view) { s.slot(BulletinFormat::ANS).enabled = true; }},
  {"ASCEXT",         ValueHandling::kEnables,    [](RunSettings& s, std::string_view) { s.slot(BulletinFormat::ASC).enabled = true; }},
  {"ASLEXT",         ValueHandling::kEnables,    [](RunSettings& s, std::string_view) { s.slot(BulletinFormat::ASL).enabled = true; }},
  {"AVTEXT",         ValueHandling::kEnables,    [](RunSettings& s, std::string_view) { s.slot(BulletinFormat::AVT).enabled = true; }},
  {"RIPEXT",         ValueHandling::kDisables,   [](RunSettings& s, std::string_view) { s.slot(BulletinFormat::RIP).enabled = false; }},
  {"USECLEAR",       ValueHandling::kSwitch,     [](RunSettings& s, std::string_view v) { s.USECLEAR = SwitchValue(v); }},
  {"USEUSDATE",      ValueHandling::kSwitch,     [](RunSettings& s, std::string_view v) { s.USEUSDATE = SwitchValue(v); }},
  {"RUNMAINT",       ValueHandling::kSwitch,     [](RunSettings& s, std::string_view v) { s.RUNMAINT = SwitchValue(v); }},
  {"TITLESTR",       ValueHandling::kTitle,      [](RunSettings& s, std::string_view v) {
     s.TITLESTR.assign(v, kTitleLength);
     // The name is put in at once, so the BBSNAME line must come before the TITLESTR line; a later
     // BBSNAME doesn't change a title already stored.
     ReplaceAll("@bbs@", s.BBSNAME, s.TITLESTR, kTitleLength);
   }},
  {"PAUSESTR",       ValueHandling::kAsWritten,  [](RunSettings& s, std::string_view v) { s.PAUSESTR.assign(v, kPauseTextLength); }},
  {"PAUSECODE",      ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { s.PAUSECODE.assign(UpperCaseAscii(v), kPauseCodeLength); }},
  {"SEPARATOR",      ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { s.SEPARATOR.assign(UpperCaseAscii(v), kSeparatorLength); }},
  {"STYLE",          ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.STYLE = NumberValue(v); }},
  {"PAUSEFGCOLOUR",  ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.PAUSEFGCOLOUR = NumberValue(v); }},
  {"BOXCOLOUR",      ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.BOXCOLOUR = NumberValue(v); }},
  {"LINE1BGCOLOUR",  ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.LINE1BGCOLOUR = NumberValue(v); }},
  {"LINE2BGCOLOUR",  ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.LINE2BGCOLOUR = NumberValue(v); }},
  {"HEADERCOLOUR",   ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.HEADERCOLOUR = NumberValue(v); }},
  {"TITLECOLOUR",    ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.TITLECOLOUR = NumberValue(v); }},
  {"MAINTEXTCOLOUR", ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.MAINTEXTCOLOUR = NumberValue(v); }},
};
// clang-format on

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const ControlKeyword> ControlKeywords() { return kKeywords; }

void ApplyControlLine(std::string_view text, RunSettings& settings) {
  BoundedText line(text, kControlLineLength);
  // Only a semicolon in the first column makes a comment. After a leading blank the line is
  // searched for keywords, and a semicolon further along is part of the value.
  if (!line.empty() && line[0] == ';') return;
  // The search goes on after a match, in table order and on the line as already shortened. "SYSOP
  // STYLE" stores the name "STYLE", then matches STYLE in the remainder, and the "E" left after
  // that cut sets the style to 0. Reordering the table can therefore change what a line does.
  for (const ControlKeyword& keyword : kKeywords) {
    // The search is case-sensitive and finds the keyword anywhere in the line. "STYLE 3" leaves
    // "3" as the value, but "STYLE=3" leaves "=3", which doesn't parse and stores 0. With two
    // blanks in front, "STYLE 3" is cut to "LE 3", which also gives 0.
    if (line.view().find(keyword.keyword) == std::string_view::npos) continue;
    // The cut always starts in the first column, wherever the keyword stands.
    line = BoundedText(line.view().substr(std::min(keyword.keyword.size(), line.size())));
    keyword.store(settings, TrimLeadingBlanks(line));
  }
}

void ReadControlFile(RunSettings& settings) {
  BoundedText option = FindOption("-CFG");
  // An option value without a dot is taken as a missing file name, so a control file named here
  // needs a dot somewhere in its name or path. Without the option the default name is used.
  if (!option.empty() && option.view().find('.') == std::string_view::npos) {
    BoundedText message = UpperCaseAscii(option);
    message.append(" MUST contain a filename. Please include a filename");
    ConsoleWriteLine(message);
    ConsoleWriteLine("on the command line!");
    EndRun(0);
  }

  TextFile file;
  OpenForReading(file, option.empty() ? std::string_view("bulletix.ctl") : option.view(), io_site::kControlFileOpen);
  BoundedText line;
  // The end is tested after the read, so one line is read and applied even from an empty file; an
  // empty line contains no keyword and changes nothing.
  do {
    ReadLine(file, line, kControlLineLength, io_site::kControlFileRead);
    ApplyControlLine(line, settings);
  } while (!AtEnd(file, io_site::kControlFileEnd));
  CloseFile(file, io_site::kControlFileClose);
}

}  // namespace bulletix
