/*
 * Turns a control file into RunSettings through a table that pairs each keyword with one function
 * storing its value and one reading the setting back. ReadControlFile picks the file and feeds its
 * lines one by one to ApplyControlLine, which tries the whole table on a line and carries the
 * edited line from test to test. The order of the table is therefore part of the behaviour. So is
 * the order of the lines: a later line overwrites an earlier one for the same setting. Nothing is
 * reset first, so a setting that no line stores keeps what the caller put there.
 */
#include "settings/control_file.h"

#include <iterator>
#include <string>

#include "files/text_file.h"
#include "runtime/console.h"
#include "runtime/run_end.h"
#include "settings/text_helpers.h"

namespace bulletix {

namespace {

// The number is wrapped to 8 bits, not limited: 300 is stored as 44 and -1 as 255. Text that does
// not parse stores 0, because ParseNumber then returns the value 0 and its ok flag is not looked
// at.
std::uint8_t NumberValue(std::string_view value) {
  return static_cast<std::uint8_t>(ParseNumber(UpperCaseAscii(value)).value);
}

// The whole value must match, so YES with a blank behind it, or a plain Y, switches the setting
// off.
bool SwitchValue(std::string_view value) { return UpperCaseAscii(value) == "YES"; }

// Serves the five path keywords, with the format choosing the slot. It leaves the enable flag
// alone, so a path by itself does not switch a format on.
void StorePath(RunSettings& settings, BulletinFormat format, std::string_view value) {
  settings.slot(format).path.assign(UpperCaseAscii(value), kPathSettingLength);
}

// How each kind of setting reads back as text.
template <BoundedText RunSettings::*kField>
BoundedText StoredText(const RunSettings& settings) {
  // The member is a template argument because ControlKeyword::stored is a plain function pointer:
  // each instantiation is a function of its own and needs no captured state.
  return settings.*kField;
}
BoundedText YesNo(bool on) { return BoundedText(on ? "YES" : "NO"); }
template <bool RunSettings::*kField>
BoundedText StoredSwitch(const RunSettings& settings) {
  return YesNo(settings.*kField);
}
template <std::uint8_t RunSettings::*kField>
BoundedText StoredNumber(const RunSettings& settings) {
  // The 8-bit value is promoted to int, so 44 reads back as the two digits "44" and not as one
  // character.
  return BoundedText(std::to_string(settings.*kField));
}
template <BulletinFormat kFormat>
BoundedText StoredPath(const RunSettings& settings) {
  return settings.slot(kFormat).path;
}
template <BulletinFormat kFormat>
BoundedText StoredEnabled(const RunSettings& settings) {
  return YesNo(settings.slot(kFormat).enabled);
}

// clang-format off
constexpr ControlKeyword kKeywords[] = {
  {"SYSOP",          ValueHandling::kAsWritten,  [](RunSettings& s, std::string_view v) { s.SYSOP.assign(v, kSysopLength); }, StoredText<&RunSettings::SYSOP>},
  {"BBSNAME",        ValueHandling::kAsWritten,  [](RunSettings& s, std::string_view v) { s.BBSNAME.assign(v, kBbsNameLength); }, StoredText<&RunSettings::BBSNAME>},
  {"ANSPATH",        ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { StorePath(s, BulletinFormat::ANS, v); }, StoredPath<BulletinFormat::ANS>},
  {"ASCPATH",        ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { StorePath(s, BulletinFormat::ASC, v); }, StoredPath<BulletinFormat::ASC>},
  {"ASLPATH",        ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { StorePath(s, BulletinFormat::ASL, v); }, StoredPath<BulletinFormat::ASL>},
  {"AVTPATH",        ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { StorePath(s, BulletinFormat::AVT, v); }, StoredPath<BulletinFormat::AVT>},
  {"RIPPATH",        ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { StorePath(s, BulletinFormat::RIP, v); }, StoredPath<BulletinFormat::RIP>},
  {"NEWSPATH",       ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { s.NEWSPATH.assign(UpperCaseAscii(v), kNewsPathLength); }, StoredText<&RunSettings::NEWSPATH>},
  {"ANSEXT",         ValueHandling::kEnables,    [](RunSettings& s, std::string_view) { s.slot(BulletinFormat::ANS).enabled = true; }, StoredEnabled<BulletinFormat::ANS>},
  {"ASCEXT",         ValueHandling::kEnables,    [](RunSettings& s, std::string_view) { s.slot(BulletinFormat::ASC).enabled = true; }, StoredEnabled<BulletinFormat::ASC>},
  {"ASLEXT",         ValueHandling::kEnables,    [](RunSettings& s, std::string_view) { s.slot(BulletinFormat::ASL).enabled = true; }, StoredEnabled<BulletinFormat::ASL>},
  {"AVTEXT",         ValueHandling::kEnables,    [](RunSettings& s, std::string_view) { s.slot(BulletinFormat::AVT).enabled = true; }, StoredEnabled<BulletinFormat::AVT>},
  {"RIPEXT",         ValueHandling::kDisables,   [](RunSettings& s, std::string_view) { s.slot(BulletinFormat::RIP).enabled = false; }, StoredEnabled<BulletinFormat::RIP>},
  {"USECLEAR",       ValueHandling::kSwitch,     [](RunSettings& s, std::string_view v) { s.USECLEAR = SwitchValue(v); }, StoredSwitch<&RunSettings::USECLEAR>},
  {"USEUSDATE",      ValueHandling::kSwitch,     [](RunSettings& s, std::string_view v) { s.USEUSDATE = SwitchValue(v); }, StoredSwitch<&RunSettings::USEUSDATE>},
  {"RUNMAINT",       ValueHandling::kSwitch,     [](RunSettings& s, std::string_view v) { s.RUNMAINT = SwitchValue(v); }, StoredSwitch<&RunSettings::RUNMAINT>},
  {"TITLESTR",       ValueHandling::kTitle,      [](RunSettings& s, std::string_view v) {
     // The cut comes before the replacement, so an "@bbs@" that runs past column 80 loses its end
     // and stays as plain text.
     s.TITLESTR.assign(v, kTitleLength);
     // BBSNAME is taken as it stands now, so its line has to come before the TITLESTR line;
     // otherwise the mark is replaced by the value from before. A name of 35 characters lengthens
     // the title by 30 for each mark, hence the second bound of 80.
     ReplaceAll("@bbs@", s.BBSNAME, s.TITLESTR, kTitleLength);
   }, StoredText<&RunSettings::TITLESTR>},
  {"PAUSESTR",       ValueHandling::kAsWritten,  [](RunSettings& s, std::string_view v) { s.PAUSESTR.assign(v, kPauseTextLength); }, StoredText<&RunSettings::PAUSESTR>},
  {"PAUSECODE",      ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { s.PAUSECODE.assign(UpperCaseAscii(v), kPauseCodeLength); }, StoredText<&RunSettings::PAUSECODE>},
  {"SEPARATOR",      ValueHandling::kUpperCased, [](RunSettings& s, std::string_view v) { s.SEPARATOR.assign(UpperCaseAscii(v), kSeparatorLength); }, StoredText<&RunSettings::SEPARATOR>},
  {"STYLE",          ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.STYLE = NumberValue(v); }, StoredNumber<&RunSettings::STYLE>},
  {"PAUSEFGCOLOUR",  ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.PAUSEFGCOLOUR = NumberValue(v); }, StoredNumber<&RunSettings::PAUSEFGCOLOUR>},
  {"BOXCOLOUR",      ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.BOXCOLOUR = NumberValue(v); }, StoredNumber<&RunSettings::BOXCOLOUR>},
  {"LINE1BGCOLOUR",  ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.LINE1BGCOLOUR = NumberValue(v); }, StoredNumber<&RunSettings::LINE1BGCOLOUR>},
  {"LINE2BGCOLOUR",  ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.LINE2BGCOLOUR = NumberValue(v); }, StoredNumber<&RunSettings::LINE2BGCOLOUR>},
  {"HEADERCOLOUR",   ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.HEADERCOLOUR = NumberValue(v); }, StoredNumber<&RunSettings::HEADERCOLOUR>},
  {"TITLECOLOUR",    ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.TITLECOLOUR = NumberValue(v); }, StoredNumber<&RunSettings::TITLECOLOUR>},
  {"MAINTEXTCOLOUR", ValueHandling::kNumber,     [](RunSettings& s, std::string_view v) { s.MAINTEXTCOLOUR = NumberValue(v); }, StoredNumber<&RunSettings::MAINTEXTCOLOUR>},
};
// clang-format on
static_assert(std::size(kKeywords) == kControlKeywordCount);

}  // namespace

// The table has static storage, so the span, and the keyword pointers kept in a KeywordMatch, stay
// valid for the whole run.
std::span<const ControlKeyword> ControlKeywords() { return kKeywords; }

// Keywords are found in exact case only. "ANSPATH c:\news" loses 7 characters and stores C:\NEWS.
// " STYLE 3" with its leading blank loses " STYL", which leaves "E 3"; that is no number, so STYLE
// becomes 0.
void ApplyControlLine(std::string_view text, RunSettings& settings, std::vector<KeywordMatch>* matches) {
  BoundedText line(text, kControlLineLength);
  // A ";" counts in the first column only; with a blank before it the line is still tested for
  // keywords.
  if (!line.empty() && line[0] == ';') return;
  // The loop does not stop at a match, so one line can change several settings. "SYSOP STYLE 7"
  // stores "STYLE 7" as SYSOP, then the later STYLE test finds its keyword in the remaining "
  // STYLE 7", cuts that to "E 7" and stores 0.
  for (const ControlKeyword& keyword : kKeywords) {
    std::size_t position = line.view().find(keyword.keyword);
    if (position == std::string_view::npos) continue;
    // Kept from before the cut, because position refers to this text.
    BoundedText before = line;
    // The cut always starts in the first column, wherever the keyword stands.
    line = BoundedText(line.view().substr(std::min(keyword.keyword.size(), line.size())));
    // Only the copy is trimmed; line keeps its blanks for the next test, where they count as
    // columns. A keyword with nothing behind it gives an empty value, which empties a text, sets a
    // number to 0 and turns a switch off.
    BoundedText value = TrimLeadingBlanks(line);
    keyword.store(settings, value);
    // The setting is read back after store has run, so the match shows what was kept and not what
    // was written.
    if (matches != nullptr) matches->push_back({&keyword, position, before, line, value, keyword.stored(settings)});
  }
}

// A "." anywhere is enough, even in a directory part: ..\NEWS passes. Without -CFG the answer is
// false, whatever controlFile holds.
bool NamesNoControlFile(const BulletixCommandLine& line) {
  return line.controlFileGiven && line.controlFile.view().find('.') == std::string_view::npos;
}

void ReadControlFile(RunState& run, RunSettings& settings) {
  BulletixCommandLine commandLine = ReadCommandLine(run.arguments);
  BoundedText option = commandLine.controlFileGiven ? commandLine.controlFile : BoundedText(kDefaultControlFile);
  if (NamesNoControlFile(commandLine)) {
    // Upper case is for the message; option itself stays unchanged for the open below.
    BoundedText message = UpperCaseAscii(option);
    message.append(kNoControlFileText);
    ConsoleWriteLine(run.console, message);
    ConsoleWriteLine(run.console, "on the command line!");
    // Ends with status 0, unlike an unknown "--" option, which gives kUsageErrorStatus.
    EndRun(0);
  }

  TextFile file;
  OpenForReading(file, option, io_site::kControlFileOpen);
  BoundedText line;
  // The end is tested after the read, so one line is read and applied even when the file is empty.
  do {
    ReadLine(file, line, kControlLineLength, io_site::kControlFileRead);
    ApplyControlLine(line, settings);
  } while (!AtEnd(file, io_site::kControlFileEnd));
  CloseFile(file, io_site::kControlFileClose);
}

}  // namespace bulletix
