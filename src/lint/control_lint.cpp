/*
 * Checks a control file by applying each of its lines to a RunSettings and reporting what each
 * line really did. LintControlFile reads the bytes twice: once whole, split into physical lines,
 * and once line by line for ControlLinter. For each line, line() applies the text, then match(),
 * noKeyword() and ownKeywordLost() explain the outcome. Those calls also build up the settings and
 * the list of lines that gave each keyword. finish() judges the settings as a whole and needs both
 * complete, so it runs after the last line. Findings gather in one FileFindings and are written at
 * the end.
 */
#include "lint/control_lint.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/drives.h"
#include "dos/host_path.h"
#include "dos/shown_text.h"
#include "files/file_ops.h"
#include "files/open_file.h"
#include "files/text_file.h"
#include "lint/file_bytes.h"
#include "lint/line_checks.h"
#include "news/news_maintenance.h"
#include "settings/control_file.h"
#include "settings/text_helpers.h"
#include "writers/bulletin_layout.h"
#include "writers/terminal_codes.h"

namespace bulletix::lint {

namespace {

// Enough for any line: the keyword tests cut it to 80 themselves, exactly as
// a read of 80 characters does, and the rest tells how long the line was.
constexpr std::size_t kWholeLine = BoundedText::kMaxLength;

// The index is a pointer difference, so `keyword` must point into the ControlKeywords() table
// itself, never at a copy of an entry. FindKeyword and the matches give such pointers.
std::size_t IndexOf(const ControlKeyword* keyword) {
  return static_cast<std::size_t>(keyword - ControlKeywords().data());
}

const ControlKeyword* FindKeyword(std::string_view name) {
  for (const ControlKeyword& keyword : ControlKeywords())
    if (keyword.keyword == name) return &keyword;
  return nullptr;
}

// Only the blank character counts: a TAB at the end stays, which is why ReadNumberValue tests for
// TABs apart. The result is a view into `text` and lives no longer than it does.
std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The first word of the line: from its first non-blank up to a blank.
std::string_view FirstWord(std::string_view line) {
  // For "  YES ; on" the start is 2 and the stop is 5, giving "YES". A TAB does not end a word,
  // and a line of blanks alone gives an empty view.
  std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  std::size_t stop = line.find(' ', start);
  return line.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
}

// A text shorter than the prefix is safe to pass: substr then returns the whole text, which cannot
// equal the longer prefix.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The optimal string alignment distance: the fewest insertions, deletions,
// replacements and swaps of two neighbours that make one text the other.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i characters of `a` and the first j of `b`; the
  // extra row and column stand for the empty beginnings.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  // Against an empty text, each character costs one deletion here, or one insertion in the row
  // below.
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t replace = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, replace});
      // Two neighbours swapped cost 1 instead of two replacements: STLYE against STYLE reaches
      // d[4][4] = d[2][2] + 1 = 1. The tests on i and j come first because the indexes reach back
      // by two.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The keyword a misspelt word most likely means: one slip away, or two for
// the keywords longer than six letters; nullptr when none is that close.
const ControlKeyword* NearestKeyword(std::string_view word) {
  // `best` means something only once `nearest` is set, so the null test has to come before the
  // comparison.
  const ControlKeyword* nearest = nullptr;
  std::size_t best = 0;
  for (const ControlKeyword& keyword : ControlKeywords()) {
    std::size_t distance = EditDistance(word, keyword.keyword);
    // STYLE, with five letters, allows one slip, and NEWSPATH, with eight, allows two. A short
    // keyword with two slips allowed would match unrelated words.
    std::size_t allowed = keyword.keyword.size() > 6 ? 2 : 1;
    // The comparison is strict, so of two equally close keywords the one earlier in the table is
    // kept.
    if (distance <= allowed && (nearest == nullptr || distance < best)) {
      nearest = &keyword;
      best = distance;
    }
  }
  return nearest;
}

bool HasLowerCase(std::string_view text) {
  for (char c : text)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

// The stored value as the notes show it: texts quoted, switches, flags and
// numbers as they are.
std::string StoredShown(const KeywordMatch& match) {
  // The text kinds are quoted so that blanks at their ends can be seen in the note.
  switch (match.keyword->handling) {
    case ValueHandling::kAsWritten:
    case ValueHandling::kUpperCased:
    case ValueHandling::kTitle:
      return Quoted(match.stored);
    default:
      return match.stored.str();
  }
}

// ANSEXT gives "ANS". The result is a view into the argument, so the caller copies it into a
// string before the keyword goes.
std::string_view FormatOfExtensionKeyword(std::string_view keyword) { return keyword.substr(0, 3); }

// Why a number value reads as what it reads as; empty when it is a plain
// number of 0 to 255. `stored` is the setting as it reads back (in decimal).
struct NumberReading {
  std::string note;     // added to the note, in brackets
  std::string warning;  // empty: nothing to warn about
};

// Sorts a value into three cases: a number within 0 to 255, a number outside it, and a text that
// does not parse. A note explains what was stored; a warning is added only where the result is
// likely to surprise.
NumberReading ReadNumberValue(std::string_view keyword, std::string_view value, std::string_view stored) {
  ParsedNumber parsed = ParseNumber(UpperCaseAscii(value));
  std::string quoted = Quoted(value);
  std::string name(keyword);
  if (parsed.ok) {
    if (parsed.value >= 0 && parsed.value <= 255) {
      // A value in range whose spelling differs from the plain decimal number is harmless, so it
      // gets a note and no warning.
      if (value != std::to_string(parsed.value)) return {"from " + quoted, ""};
      return {};
    }
    // Only the low 8 bits fit the setting: 300 is stored as 300 - 256 = 44.
    return {
        "low 8 bits of " + quoted,
        name + " value " + quoted + " is outside 0 to 255: the setting keeps its low 8 bits, " + std::string(stored)};
  }
  std::string reason;
  // The reasons are tried from the most particular to the general one. "12 " parses once its last
  // blank is trimmed, "12 ; note" parses only by its first word, and "twelve" falls through to the
  // last reason.
  if (value.empty()) {
    return {"no value", name + " has no value: it reads as 0"};
  } else if (value.find('\t') != std::string_view::npos) {
    reason = "holds a TAB: only blanks are skipped, so it is no whole number";
  } else if (ParseNumber(UpperCaseAscii(TrimTrailingBlanks(value))).ok) {
    reason = "ends in a blank: it is no whole number";
  } else if (ParseNumber(UpperCaseAscii(FirstWord(value))).ok) {
    reason = "has text after the number: it is no whole number (a comment needs a line of its own)";
  } else {
    reason = "is no whole number";
  }
  return {quoted + " is no whole number", name + " value " + quoted + " " + reason + " and reads as 0"};
}

// Case does not matter, but the text must otherwise be exact. Every value other than YES reads as
// NO, so the warnings are for values that look like YES or like neither word.
NumberReading ReadSwitchValue(std::string_view keyword, std::string_view value) {
  BoundedText upper = UpperCaseAscii(value);
  std::string name(keyword);
  std::string quoted = Quoted(value);
  if (upper == "YES" || upper == "NO") return {};
  if (value.empty()) return {"no value", name + " has no value: it reads as NO"};
  // `trimmed` is a view into `upper`, which therefore has to stay a named local.
  std::string_view trimmed = TrimTrailingBlanks(upper);
  // "NO " is not an exact NO, yet it gives the same setting as NO, so a note is enough.
  if (trimmed == "NO") return {quoted + " is not YES", ""};
  if (trimmed == "YES")
    return {quoted + " is not YES",
            name + " value " + quoted + " ends in a blank: only YES exactly is on, so it reads as NO"};
  if (FirstWord(upper) == "YES")
    return {quoted + " is not YES", name + " value " + quoted +
                                        " has text after YES: only YES exactly is on, so it reads as NO (a comment "
                                        "needs a line of its own)"};
  return {quoted + " is not YES", name + " value " + quoted + " is neither YES nor NO: it reads as NO"};
}

// Keeps the settings as they stand after the lines seen so far. Call line() for the lines in file
// order, then finish() once. The findings and the physical lines are held by reference and must
// outlive the linter.
class ControlLinter {
 public:
  ControlLinter(FileFindings& findings, const PhysicalFile& physical) : findings_(findings), physical_(physical) {}

  // `number` counts from 1 and must be the number of the same physical line, because the raw
  // length is looked up by it.
  void line(std::size_t number, std::string_view text) {
    number_ = number;
    // The copy has to be taken before the line is applied: titleNote() needs the BBSNAME that was
    // in force before this line.
    RunSettings before = settings_;
    std::vector<KeywordMatch> matches;
    ApplyControlLine(text, settings_, &matches);

    // The tests below look at no more of the line than the keyword search does, so they work on
    // the cut text.
    BoundedText cut(text, kControlLineLength);
    if (!cut.empty() && cut[0] == ';') return;
    // The length comes from the physical line, since `text` is itself limited to kWholeLine and
    // could hide how long the line really was.
    std::size_t length = physical_.text(number).size();
    if (length > kControlLineLength && physical_.line(number).loneLineFeeds == 0)
      findings_.warn(number, "line is " + std::to_string(length) + " characters: bulletix reads only the first " +
                                 std::to_string(kControlLineLength));
    if (matches.empty()) {
      noKeyword(cut);
      return;
    }
    if (FirstWord(cut).substr(0, 1) == ";")
      findings_.warn(number,
                     "the \";\" is not in column 1, so this line is no comment: bulletix looks for keywords "
                     "in it");
    // The order matters: match() names matches[index - 1] as the keyword that cut the line before
    // this one.
    for (std::size_t i = 0; i < matches.size(); ++i) match(matches, i, before);
    if (matches.size() > 1) {
      std::string names;
      for (const KeywordMatch& m : matches) names += (names.empty() ? "" : ", ") + std::string(m.keyword->keyword);
      findings_.warn(number, "line matched more than one keyword (" + names +
                                 "): each keyword found cuts the line before the next is looked for");
    }
    ownKeywordLost(cut, matches);
  }

  void finish() {
    givenAgain();
    bool anyFormat = false;
    for (BulletinFormat format : kAllFormats) {
      const FormatSlot& slot = settings_.slot(format);
      if (!slot.enabled) continue;
      anyFormat = true;
      // The extension carries its dot, so ".ANS" without its first character gives the keywords
      // ANSPATH and ANSEXT.
      std::string extension(FormatExtension(format));
      std::string pathKeyword = std::string(extension.substr(1)) + "PATH";
      std::size_t enabledAt = lastLine(std::string(extension.substr(1)) + "EXT");
      if (slot.path.empty()) {
        findings_.warn(enabledAt, "the " + extension.substr(1) + " format is on, but " + pathKeyword +
                                      " is not set: bulletix stops with \"Error, file " + extension + " not found\"");
        // Without a path there is no file name to test, so the checks below are skipped for this
        // format.
        continue;
      }
      // The path setting is the bulletin's name without its extension; the extension is added to a
      // copy, leaving the setting as it was.
      BoundedText name = slot.path;
      name.append(extension);
      std::string cannotCreate = "bulletix stops with \"Error, file " + name.str() + " not found\"";
      // The two checks share one name and one intent and do not overlap: checkDirectory() speaks
      // when the path does not resolve, checkWritable() only when it does.
      checkDirectory(lastLine(pathKeyword), pathKeyword, slot.path, name, PathIntent::kCreate, cannotCreate);
      checkWritable(lastLine(pathKeyword), pathKeyword, slot.path, name, cannotCreate);
      if (AreSameFile(name, settings_.NEWSPATH)) {
        findings_.warn(lastLine(pathKeyword), pathKeyword + " " + Quoted(slot.path.view()) + ": " + name.str() +
                                                  " is the news file: bulletix will not empty it and stops with "
                                                  "\"Error, file " +
                                                  name.str() + " not found\"");
      }
    }
    avatarCtrlZ();
    if (!anyFormat)
      findings_.warn(0,
                     "no format is enabled: bulletix makes no bulletin (enable one with ANSEXT, ASCEXT, ASLEXT or "
                     "AVTEXT)");
    if (!settings_.NEWSPATH.empty()) {
      // With or without maintenance, the run ends with the error of the path
      // before any bulletin is replaced.
      std::string host;
      // Resolved here only for the error code in the message. checkDirectory() resolves the path
      // again and drops the message when the directory is there, even if the news file is not.
      Failure error = ResolveHostPath(settings_.NEWSPATH, PathIntent::kExisting, host);
      checkDirectory(lastLine("NEWSPATH"), "NEWSPATH", settings_.NEWSPATH, settings_.NEWSPATH, PathIntent::kExisting,
                     "bulletix ends with runtime error " + std::to_string(error.code));
    }
    if (settings_.RUNMAINT) {
      // The archive, copy and journal names are derived from NEWSPATH, so a badly chosen news file
      // name can coincide with one of them. The first that does is named; the hard link test runs
      // only when none does.
      MaintenanceNames names = MaintenanceFileNames(settings_.NEWSPATH);
      const char* own = AreSameFile(names.archive, settings_.NEWSPATH)   ? "archive"
                        : AreSameFile(names.copy, settings_.NEWSPATH)    ? "maintained copy"
                        : AreSameFile(names.journal, settings_.NEWSPATH) ? "maintenance journal"
                                                                         : nullptr;
      if (own != nullptr) {
        findings_.warn(lastLine("NEWSPATH"), "NEWSPATH " + Quoted(settings_.NEWSPATH.view()) + " is its own " + own +
                                                 ": news maintenance ends with runtime error 5 before writing "
                                                 "anything; give the news file another name (NEWS.TXT)");
      } else if (unsigned links = LinkCountOfName(settings_.NEWSPATH); links > 1) {
        findings_.warn(lastLine("NEWSPATH"), "NEWSPATH " + Quoted(settings_.NEWSPATH.view()) + " is one file with " +
                                                 std::to_string(links) +
                                                 " names (hard links): news maintenance ends with runtime error 5 "
                                                 "before writing anything; make the other names symbolic links");
      }
    }
    if (settings_.SEPARATOR.empty()) {
      std::size_t at = lastLine("SEPARATOR");
      findings_.warn(at, std::string(at == 0 ? "SEPARATOR is not set" : "SEPARATOR has no value") +
                             ": an empty line ends an item's body in the bulletins, and news maintenance ends an "
                             "item at its first empty line");
    }
    if (settings_.STYLE < 1 || settings_.STYLE > 7) {
      std::size_t at = lastLine("STYLE");
      findings_.warn(at, std::string(at == 0 ? "STYLE is not set" : "STYLE is " + std::to_string(settings_.STYLE)) +
                             ": only styles 1 to 7 draw an item, so the bulletins stay empty");
    }
  }

  const RunSettings& settings() const { return settings_; }

 private:
  // Gives the newest line that held the keyword, or 0 when there was none. Lines are added in file
  // order, so the last entry is the one in force.
  std::size_t lastLine(std::string_view keyword) const {
    const ControlKeyword* found = FindKeyword(keyword);
    if (found == nullptr || linesOf_[IndexOf(found)].empty()) return 0;
    return linesOf_[IndexOf(found)].back();
  }

  // Each setting is stored whole by every line that gives it, so only its
  // last line counts. The one exception: a BBSNAME line that the TITLESTR in
  // force read for its @BBS@.
  void givenAgain() {
    for (const ControlKeyword& keyword : ControlKeywords()) {
      const std::vector<std::size_t>& lines = linesOf_[IndexOf(&keyword)];
      for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (keyword.keyword == "BBSNAME" && lines[i] == bbsNameInTitle_) continue;
        std::string name(keyword.keyword);
        // These keywords carry no value, so the message must not speak of a later value being
        // kept.
        bool flag = keyword.handling == ValueHandling::kEnables || keyword.handling == ValueHandling::kDisables;
        findings_.warn(lines[i], name + " is given again on line " + std::to_string(lines.back()) + ": " +
                                     (flag ? "" : "bulletix keeps the later value, so ") + "this line's " + name +
                                     " has no effect");
      }
    }
  }

  // Looks for the likeliest reason that nothing matched, from the surest to the vaguest: wrong
  // case, COLOR for COLOUR, a near spelling, then no idea. Each answer returns, so a line gets one
  // warning at most.
  void noKeyword(std::string_view line) {
    std::string_view word = FirstWord(line);
    if (word.empty()) return;  // empty, or blanks only
    BoundedText upper = UpperCaseAscii(word);
    for (const ControlKeyword& keyword : ControlKeywords()) {
      // A prefix is enough because a value may follow the keyword without a blank: "Style3"
      // becomes "STYLE3", which starts with STYLE, and the warning quotes "Style".
      if (StartsWith(upper, keyword.keyword)) {
        findings_.warn(number_, Quoted(word.substr(0, keyword.keyword.size())) +
                                    " is not a keyword: keywords match only in capitals (" +
                                    std::string(keyword.keyword) + "), so bulletix ignores this line");
        return;
      }
      std::string spelling(keyword.keyword);
      // BOXCOLOR would also be found by NearestKeyword(), one letter away from BOXCOLOUR, but only
      // as a question. Testing this spelling first allows a definite answer.
      if (std::size_t colour = spelling.find("COLOUR"); colour != std::string::npos) {
        spelling.replace(colour, 6, "COLOR");
        if (upper == spelling) {
          findings_.warn(number_, Quoted(word) + " is not a keyword (the keyword is " + std::string(keyword.keyword) +
                                      "), so bulletix ignores this line");
          return;
        }
      }
    }
    if (const ControlKeyword* nearest = NearestKeyword(upper); nearest != nullptr) {
      findings_.warn(number_, Quoted(word) + " is not a keyword (did you mean " + std::string(nearest->keyword) +
                                  "?), so bulletix ignores this line");
      return;
    }
    findings_.warn(number_, "no keyword in this line: bulletix ignores it (a comment line starts with \";\")");
  }

  // The line's first word is a keyword that was never tested on it as
  // written: an earlier keyword in its value cut the line first.
  void ownKeywordLost(std::string_view line, const std::vector<KeywordMatch>& matches) {
    std::string_view word = FirstWord(line);
    for (const ControlKeyword& keyword : ControlKeywords()) {
      // The comparison is in the case as written, since a keyword in small letters would not have
      // matched anyway.
      if (!StartsWith(word, keyword.keyword)) continue;
      for (const KeywordMatch& m : matches)
        if (m.keyword == &keyword) return;
      std::string earlier;
      std::size_t count = 0;
      for (const KeywordMatch& m : matches) {
        // Both pointers lie in the keyword table, so the comparison gives the order of testing. A
        // keyword tested later cannot have cut the line before this one was tried, and is not
        // blamed.
        if (m.keyword > &keyword) continue;
        earlier += (earlier.empty() ? "" : " and ") + std::string(m.keyword->keyword);
        ++count;
      }
      findings_.warn(number_, std::string(keyword.keyword) + " is not read: " + earlier + ", tested first, " +
                                  (count == 1 ? "was" : "were") + " found in the line and cut it");
      return;
    }
  }

  // Records one match and explains it: a note on what was stored, with warnings where the line
  // does something unexpected. `before` holds the settings from before the whole line.
  void match(const std::vector<KeywordMatch>& matches, std::size_t index, const RunSettings& before) {
    const KeywordMatch& m = matches[index];
    std::string keyword(m.keyword->keyword);
    // Every match is recorded, even one inside another keyword's value, because it changed the
    // setting all the same.
    linesOf_[IndexOf(m.keyword)].push_back(number_);
    if (keyword == "TITLESTR") {
      bool usesName = UpperCaseAscii(m.value).view().find("@BBS@") != std::string_view::npos;
      // A later TITLESTR without @BBS@ puts this back to 0, and givenAgain() then treats the
      // earlier BBSNAME lines as having no effect.
      bbsNameInTitle_ = usesName ? lastLine("BBSNAME") : 0;
    }
    // The note comes first on its line, the warnings about the match after it.
    std::size_t noteIndex = findings_.findings.size();
    // The note is added empty to hold its place and gets its text at the end. It is found again by
    // index because warnings added meanwhile may move the list's elements.
    findings_.note(number_, "");
    std::string setting = keyword + " = " + StoredShown(m);
    std::string note;
    std::string_view value = m.value;

    // The cut takes the keyword's length from the start of the line, wherever the keyword stands.
    // In "  STYLE 3" the position is 2, shown as column 3; five characters, "  STY", go, and "LE
    // 3" is left as the value.
    if (m.position != 0) {
      std::string where = index == 0 ? keyword + " is not in column 1 (column " + std::to_string(m.position + 1) + ")"
                                     : keyword + " stands at column " + std::to_string(m.position + 1) + " after " +
                                           std::string(matches[index - 1].keyword->keyword) + " cut the line";
      findings_.warn(
          number_,
          where + ": bulletix cuts the first " + std::to_string(m.keyword->keyword.size()) + " characters, " +
              Quoted(m.lineBefore.view().substr(0, m.keyword->keyword.size())) + ", so " +
              (m.keyword->handling == ValueHandling::kEnables || m.keyword->handling == ValueHandling::kDisables
                   ? "the value is " + Quoted(value)
                   : setting));
    }

    switch (m.keyword->handling) {
      case ValueHandling::kAsWritten:
      case ValueHandling::kUpperCased:
        note = setting + textNote(m, keyword);
        break;
      case ValueHandling::kTitle:
        note = setting + titleNote(m, before);
        break;
      case ValueHandling::kEnables: {
        std::string format(FormatOfExtensionKeyword(keyword));
        note = keyword + ": the " + format + " format is on";
        if (!value.empty()) note += " (the text after the keyword is not used)";
        break;
      }
      case ValueHandling::kDisables:
        note = keyword + ": the RIP format stays off (bulletix makes no RIP bulletin)";
        break;
      case ValueHandling::kSwitch: {
        NumberReading reading = ReadSwitchValue(keyword, value);
        note = setting + (reading.note.empty() ? "" : " (" + reading.note + ")");
        if (!reading.warning.empty()) findings_.warn(number_, reading.warning);
        break;
      }
      case ValueHandling::kNumber: {
        NumberReading reading = ReadNumberValue(keyword, value, m.stored);
        note = setting + (reading.note.empty() ? "" : " (" + reading.note + ")");
        if (!reading.warning.empty()) findings_.warn(number_, reading.warning);
        break;
      }
    }
    if (m.position != 0) note = keyword + " at column " + std::to_string(m.position + 1) + ": " + note;
    findings_.findings[noteIndex].text = note;
  }

  std::string textNote(const KeywordMatch& m, const std::string& keyword) {
    std::string_view value = m.value;
    std::string note;
    // The value as it would be stored with no limit on its length; a shorter stored text means
    // that the setting cut it.
    BoundedText full = m.keyword->handling == ValueHandling::kUpperCased ? UpperCaseAscii(value) : BoundedText(value);
    if (m.stored.size() < full.size()) {
      note += " (cut at " + std::to_string(m.stored.size()) + " characters)";
      findings_.warn(number_, keyword + " value is " + std::to_string(value.size()) + " characters: " + keyword +
                                  " keeps only the first " + std::to_string(m.stored.size()));
    } else if (m.keyword->handling == ValueHandling::kUpperCased && HasLowerCase(value)) {
      note += " (upper-cased)";
    }
    if (!value.empty() && value[0] == '\t')
      findings_.warn(number_, keyword +
                                  " value starts with a TAB: only blanks are skipped after the keyword, so the "
                                  "TAB is part of " +
                                  keyword);
    if (keyword == "SEPARATOR" && HasLowerCase(value))
      findings_.warn(number_, "SEPARATOR " + Quoted(value) + " is stored upper-cased, " + Quoted(m.stored) +
                                  ": separator lines in the news file must be written " + Quoted(m.stored));
    // The length test keeps the subtraction from wrapping for short keywords. An empty path is
    // left out here, as it names no file.
    if (m.keyword->handling == ValueHandling::kUpperCased && keyword.size() > 4 &&
        keyword.substr(keyword.size() - 4) == "PATH" && !m.stored.empty())
      note += pathNote(keyword, m.stored);
    return note;
  }

  // Where bulletix will find the file, as the platform layer resolves it.
  std::string pathNote(const std::string& keyword, const BoundedText& stored) {
    BoundedText name = stored;
    // NEWSPATH is used as written and the file should be there already. A bulletin path first gets
    // its format's extension and is resolved as a file to create, since the bulletin may not exist
    // yet.
    PathIntent intent = PathIntent::kExisting;
    std::string what = "the news file";
    if (keyword != "NEWSPATH") {
      for (BulletinFormat format : kAllFormats) {
        if (keyword.substr(0, 3) != FormatExtension(format).substr(1)) continue;
        name.append(FormatExtension(format));
        what = "the " + std::string(FormatExtension(format)) + " bulletin";
      }
      intent = PathIntent::kCreate;
    }
    std::string host;
    // A path that does not resolve adds nothing to the note; warnings about directories belong to
    // finish(), which knows the final settings.
    if (ResolveHostPath(name, intent, host)) return "";
    return "; " + what + " is " + ShownHostPath(DisplayPath(host));
  }

  std::string titleNote(const KeywordMatch& m, const RunSettings& before) {
    std::string_view value = m.value;
    BoundedText pattern = UpperCaseAscii(value);
    if (pattern.view().find("@BBS@") == std::string_view::npos) return "";
    if (before.BBSNAME.empty()) {
      findings_.warn(number_, "TITLESTR uses @BBS@ before BBSNAME is set: the title reads " + Quoted(m.stored) +
                                  " (BBSNAME must come before TITLESTR)");
      return " (@BBS@ replaced by the empty BBSNAME)";
    }
    // Repeats the replacement with more room than the setting has, to learn the full length. Each
    // @BBS@ is 5 characters, so a 20-character name adds 15, and a title that fitted before may be
    // cut after.
    BoundedText full(value, kTitleLength);
    ReplaceAll("@bbs@", before.BBSNAME, full, BoundedText::kMaxLength);
    if (full.size() > m.stored.size())
      findings_.warn(number_, "TITLESTR with BBSNAME put in is " + std::to_string(full.size()) +
                                  " characters: TITLESTR keeps only the first " + std::to_string(kTitleLength));
    return " (@BBS@ replaced by BBSNAME)";
  }

  void checkDirectory(std::size_t at, const std::string& keyword, const BoundedText& setting, const BoundedText& name,
                      PathIntent intent, const std::string& consequence) {
    std::string host;
    Failure error = ResolveHostPath(name, intent, host);
    // A missing file is no problem here: the directory was found, and that is all this check is
    // about.
    if (!error || error.code == kFileNotFound) return;
    DosPath path;
    DriveTable drives = ReadDriveTable();
    std::string problem;
    // An unmapped drive also shows up as a path not found, so it is tested first to give the more
    // useful advice. The test on path.drive must come before it is used as an index.
    if (error.code == kPathNotFound && NormaliseDosPath(name, drives, path) && path.drive >= 0 &&
        drives.roots[static_cast<std::size_t>(path.drive)].empty()) {
      char letter = static_cast<char>('A' + path.drive);
      problem = std::string("drive ") + letter + ": is not mapped (set BULLETIX_DRIVE_" + letter + ")";
    } else if (error.code == kPathNotFound) {
      problem = "the directory of " + ShownText(name) + " does not exist";
    } else {
      problem = ShownText(name) + " cannot be used (" + FailureWords(error) + ")";
    }
    findings_.warn(at, keyword + " " + Quoted(setting) + ": " + problem + ": " + consequence);
  }

  // The colours as the .AVT writer sets them: style 1 lays the box, header,
  // title and body colours on the line backgrounds of its rows, the folder
  // tab styles use each colour alone, and the pause row of every style its
  // colour alone. An attribute byte of 26 is a Ctrl-Z in the bulletin.
  void avatarCtrlZ() {
    if (!settings_.slot(BulletinFormat::AVT).enabled) return;
    // Pointers to members let the tables below be constant while the values are read from the
    // settings in the loop.
    struct Pair {
      const char* foreground;
      std::uint8_t RunSettings::*foregroundValue;
      const char* background;  // nullptr: none
      std::uint8_t RunSettings::*backgroundValue;
    };
    const RunSettings& s = settings_;
    constexpr Pair kTractorFeed[] = {
        {"BOXCOLOUR", &RunSettings::BOXCOLOUR, "LINE1BGCOLOUR", &RunSettings::LINE1BGCOLOUR},
        {"BOXCOLOUR", &RunSettings::BOXCOLOUR, "LINE2BGCOLOUR", &RunSettings::LINE2BGCOLOUR},
        {"HEADERCOLOUR", &RunSettings::HEADERCOLOUR, "LINE1BGCOLOUR", &RunSettings::LINE1BGCOLOUR},
        {"TITLECOLOUR", &RunSettings::TITLECOLOUR, "LINE2BGCOLOUR", &RunSettings::LINE2BGCOLOUR},
        {"MAINTEXTCOLOUR", &RunSettings::MAINTEXTCOLOUR, "LINE1BGCOLOUR", &RunSettings::LINE1BGCOLOUR},
        {"MAINTEXTCOLOUR", &RunSettings::MAINTEXTCOLOUR, "LINE2BGCOLOUR", &RunSettings::LINE2BGCOLOUR},
        {"PAUSEFGCOLOUR", &RunSettings::PAUSEFGCOLOUR, nullptr, nullptr},
    };
    constexpr Pair kFolderTab[] = {
        {"BOXCOLOUR", &RunSettings::BOXCOLOUR, nullptr, nullptr},
        {"TITLECOLOUR", &RunSettings::TITLECOLOUR, nullptr, nullptr},
        {"HEADERCOLOUR", &RunSettings::HEADERCOLOUR, nullptr, nullptr},
        {"MAINTEXTCOLOUR", &RunSettings::MAINTEXTCOLOUR, nullptr, nullptr},
        {"PAUSEFGCOLOUR", &RunSettings::PAUSEFGCOLOUR, nullptr, nullptr},
    };
    // For a style in neither group the span stays empty and nothing is checked.
    std::span<const Pair> pairs;
    if (IsTractorFeedStyle(s.STYLE)) pairs = kTractorFeed;
    if (IsFolderTabStyle(s.STYLE)) pairs = kFolderTab;
    for (const Pair& pair : pairs) {
      std::uint8_t foreground = s.*pair.foregroundValue;
      std::uint8_t background = pair.background == nullptr ? 0 : s.*pair.backgroundValue;
      // Background 1 with foreground 10 gives 1 x 16 + 10 = 26. Background 9 gives 154, which also
      // becomes 26 once the top bit (128) is cleared. The attribute is the third byte of the
      // AVATAR code, hence index 2.
      if (AvatarAttribute(static_cast<std::uint8_t>(background * 16 + foreground)).view()[2] != '\x1a') continue;
      std::string colours = std::string(pair.foreground) + " " + std::to_string(foreground);
      if (pair.background != nullptr)
        colours += " on " + std::string(pair.background) + " " + std::to_string(background);
      findings_.warn(lastLine(pair.foreground),
                     colours +
                         " gives the AVATAR attribute byte 26 (background x 16 + foreground, top bit cleared): a board "
                         "may take that Ctrl-Z for the end of the .AVT bulletin");
    }
  }

  // A bulletin is written under a temporary name beside it and renamed into
  // place, so the user who runs bulletix must be able to write in its
  // directory; lint can only ask for the user running it.
  void checkWritable(std::size_t at, const std::string& keyword, const BoundedText& setting, const BoundedText& name,
                     const std::string& consequence) {
    std::string host;
    // checkDirectory() has already reported a path that does not resolve.
    if (ResolveHostPath(name, PathIntent::kCreate, host)) return;
    std::string directory = ParentDirectory(host);
    Failure error;
    if (MayWriteIn(directory, error)) return;
    findings_.warn(at, keyword + " " + Quoted(setting) + ": this user cannot write in " +
                           ShownHostPath(DisplayPath(directory)) + " (" + FailureWords(error) + "): " + consequence);
  }

  FileFindings& findings_;
  const PhysicalFile& physical_;
  RunSettings settings_;
  // The line being worked on, set by line() so that the helpers need no parameter for it.
  std::size_t number_ = 0;
  // For each keyword, by its place in the table, the lines that gave it, in ascending order.
  std::array<std::vector<std::size_t>, kControlKeywordCount> linesOf_{};
  std::size_t bbsNameInTitle_ = 0;  // the BBSNAME line whose value the last TITLESTR put in, or 0
};

}  // namespace

// An empty `name` means the default control file. When the file cannot be opened or read, the
// error is written and the result is returned without its `read` mark or any settings from the
// file.
ControlLintResult LintControlFile(std::string_view name, LintOutput& output) {
  ControlLintResult result;
  std::string_view fileName = name.empty() ? kDefaultControlFile : name;
  TextFile file;
  if (Failure error = TryOpenForReading(file, fileName)) {
    WriteError(output, ShownText(fileName) + ": cannot read the control file: " + FailureWords(error));
    return result;
  }
  std::string bytes;
  if (Failure error = ReadWholeFile(file, bytes)) {
    WriteError(output, ShownText(fileName) + ": cannot read the control file: " + FailureWords(error));
    // The failed read has been reported by now, so what closing returns is not looked at.
    TryClose(file);
    return result;
  }
  // The raw lines keep what ReadLine does not pass on, such as the full length and the line ends;
  // the checks after the loop work on them.
  PhysicalFile physical = SplitPhysicalLines(bytes);
  FileFindings findings;
  findings.file = ShownHostPath(DisplayPath(file.hostPath));

  ControlLinter linter(findings, physical);
  BoundedText line;
  std::size_t number = 0;
  // As bulletix reads it: a line, then the end test.
  do {
    // The end is tested after the read, so an empty file still gives the linter one empty line,
    // number 1.
    ReadLine(file, line, kWholeLine, io_site::kLintControlRead);
    linter.line(++number, line);
  } while (!AtEnd(file, io_site::kLintControlEnd));
  CloseFile(file, io_site::kLintControlClose);
  // Has to come before WriteFindings(), as it adds findings of its own, also to lines already
  // passed.
  linter.finish();

  CheckLineEnds(physical, findings);
  CheckCtrlZ(physical, findings);
  CheckUtf8(physical, findings, ';');
  WriteFindings(output, findings);
  result.read = true;
  // Copied out, because settings() refers to a member of the linter, which ends with this
  // function.
  result.settings = linter.settings();
  return result;
}

}  // namespace bulletix::lint
