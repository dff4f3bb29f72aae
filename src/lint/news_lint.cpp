/*
 * Checks a news file by reading it once as the bulletins do and once as news maintenance does, and
 * warns where the two readings or the written text would surprise the sysop. LintNewsFile first
 * reads the bytes itself, to report an unreadable file plainly and to split it into numbered
 * lines. ReadAsBulletins and ReadAsMaintenance then turn the file into items with line ranges, and
 * NewsLinter compares these with the split lines. All three readings must see the same file, or
 * the line numbers no longer fit. Findings are gathered first, then written in line order before a
 * summary.
 */
#include "lint/news_lint.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "dos/dos_error.h"
#include "dos/shown_text.h"
#include "files/text_file.h"
#include "lint/file_bytes.h"
#include "lint/line_checks.h"
#include "news/date_key.h"
#include "news/news_maintenance.h"
#include "news/news_reader.h"
#include "news/news_split.h"
#include "settings/text_helpers.h"
#include "writers/bulletin_layout.h"

namespace bulletix::lint {

namespace {

constexpr std::size_t kDateTextLength = 10;

// Why an expiry date never comes: the date text does not give a date in the
// layout USEUSDATE selects, or names no day of the calendar, or lies outside
// the years a DateKey holds. Empty when the date is one maintenance can reach.
std::string ExpiryNeverComes(std::string_view expiryDate, bool usDate) {
  // The conversion to a key decides first; the tests below only find the reason, from the coarsest
  // to the finest, and the last message is reached only by a real calendar date.
  if (DateTextToKey(expiryDate, usDate) != kNoDateKey) return "";
  std::string_view text = expiryDate.substr(0, kDateTextLength);
  const char* layout = usDate ? "MM-DD-YYYY" : "DD-MM-YYYY";
  const char* setting = usDate ? "USEUSDATE YES" : "USEUSDATE NO";
  std::string never = ": the item never expires";
  if (text.empty()) return "expiry date line is empty" + never;
  std::string quoted = "expiry date " + Quoted(text);
  DateFields date = ReadDateFields(text, usDate);
  if (!date.ok)
    return quoted + " is not a date in the " + layout + " layout (" + (usDate ? "month and day" : "day and month") +
           " of two digits, a year of four)" + never;
  if (!IsValidDate(date.year, date.month, date.day)) {
    // Tries the day and month swapped. With USEUSDATE YES, 31-12-2024 reads as month 31, day 12;
    // swapped it is a date, so the other setting is named. 02-30-2024 fails both ways and names no
    // day.
    if (PackDateKey(date.year, date.day, date.month) != kNoDateKey)
      return quoted + " is not a date in the " + layout + " layout that " + setting +
             " selects (it would be one with " + (usDate ? "USEUSDATE NO" : "USEUSDATE YES") + ")" + never;
    return quoted + " names no day of the calendar" + never;
  }
  return quoted + " lies outside the years 1980 to 2107" + never;
}

constexpr NewsReadSites kBulletinSites{io_site::kLintPassOpen, io_site::kLintPassRead, io_site::kLintPassEnd};
constexpr NewsReadSites kMaintenanceSites{io_site::kLintMaintenanceOpen, io_site::kLintMaintenanceRead,
                                          io_site::kLintMaintenanceEnd};

// One item as a bulletin pass reads it. Lines are numbered from 1.
struct BulletinItem {
  std::size_t first = 0;        // the date line
  std::size_t headerLines = 0;  // 3, or fewer when the file ends inside the header
  std::size_t bodyFirst = 0;    // the first body line
  std::size_t bodyEnd = 0;      // after the last body line shown
  BodyReading::End end = BodyReading::End::kNotYet;
  NewsItem header;
};

// One item as news maintenance reads it.
struct MaintainedItem {
  std::size_t first = 0;
  std::size_t last = 0;
  std::size_t expiryLine = 0;  // 0: the file ended after the date line
  bool endedAtSeparator = false;
  BoundedText expiryDate;
};

// How many lines the reads of `wanted` lines take when `next` is the first
// unread one: a read at the end of the file takes none.
std::size_t LinesTaken(std::size_t next, std::size_t wanted, std::size_t count) {
  // With 5 lines and next = 4, a header of 3 takes min(3, 2) = 2. The first test is needed because
  // count - next + 1 is unsigned and would wrap to a huge number once next passes count + 1.
  return next > count ? 0 : std::min(wanted, count - next + 1);
}

std::vector<BulletinItem> ReadAsBulletins(const RunSettings& settings, std::size_t lineCount) {
  std::vector<BulletinItem> items;
  NewsReader news(settings.SEPARATOR);
  news.openPass(settings.NEWSPATH, kBulletinSites);
  std::size_t next = 1;
  while (!news.onlyEmptyLinesRemain()) {
    BulletinItem item;
    item.first = next;
    news.readHeader(item.header);
    item.headerLines = LinesTaken(next, 3, lineCount);
    next += item.headerLines;
    item.bodyFirst = next;
    BodyReading body(news);
    BodyLine line;
    while (body.next(line)) ++next;
    item.bodyEnd = next;
    item.end = body.end();
    // body.next returns no line for an exact separator, so it is counted here; a line that merely
    // holds the separator was shown and counted already.
    if (item.end == BodyReading::End::kSeparatorLine) ++next;
    items.push_back(item);
  }
  news.close(io_site::kLintPassClose);
  return items;
}

// Every line after the expiry date is tested as a possible end, the heading included, whereas the
// bulletin reading takes the heading as part of the header. That is one way the two readings can
// give different items.
std::vector<MaintainedItem> ReadAsMaintenance(const RunSettings& settings) {
  std::vector<MaintainedItem> items;
  NewsReader news(settings.SEPARATOR);
  news.openPass(settings.NEWSPATH, kMaintenanceSites);
  std::size_t next = 1;
  BoundedText line;
  while (!news.onlyEmptyLinesRemain()) {
    MaintainedItem item;
    item.first = next;
    news.readLine(line, kMaintenanceLineLength);
    ++next;
    // A file that ends after the date line leaves expiryLine at 0, the mark that there is no
    // expiry date to check.
    if (!news.onlyEmptyLinesRemain()) {
      news.readLine(item.expiryDate, kMaintenanceLineLength);
      item.expiryLine = next++;
      while (!news.onlyEmptyLinesRemain()) {
        news.readLine(line, kMaintenanceLineLength);
        ++next;
        if (EndsMaintainedItem(line, settings.SEPARATOR)) {
          item.endedAtSeparator = true;
          break;
        }
      }
    }
    item.last = next - 1;
    items.push_back(item);
  }
  news.close(io_site::kLintMaintenanceClose);
  return items;
}

// Blanks and tabs are allowed too: with the separator "---", the line "-----" followed by blanks
// passes and "a --- b" does not.
bool OnlyCharactersOf(std::string_view text, std::string_view allowed) {
  for (char c : text)
    if (c != ' ' && c != '\t' && allowed.find(c) == std::string_view::npos) return false;
  return true;
}

// Holds references and a view into settings.SEPARATOR, so the settings, lines and findings must
// outlive it. maintained_ is null until bulletinItems sets it, and nextItemLine_ is valid only for
// the item being checked.
class NewsLinter {
 public:
  NewsLinter(const RunSettings& settings, const PhysicalFile& physical, FileFindings& findings)
      : settings_(settings), separator_(settings.SEPARATOR), physical_(physical), findings_(findings) {}

  void bulletinItems(const std::vector<BulletinItem>& items, const std::vector<MaintainedItem>& maintained) {
    maintained_ = &maintained;
    for (std::size_t i = 0; i < items.size(); ++i) {
      nextItemLine_ = i + 1 < items.size() ? items[i + 1].first : 0;
      item(items[i]);
    }
    std::size_t next = items.empty() ? 1 : items.back().bodyEnd;
    if (!items.empty() && items.back().end == BodyReading::End::kSeparatorLine) ++next;
    if (next <= physical_.count()) {
      std::size_t empty = physical_.count() - next + 1;
      findings_.warn(next, Counted(empty, "empty line", "empty lines") + " at the end of the file: bulletix drops " +
                               (empty == 1 ? "it" : "them") +
                               ", but an empty line anywhere else starts an item; end the file with the last "
                               "separator line");
    }
  }

  void maintainedItems(const std::vector<MaintainedItem>& items) {
    for (const MaintainedItem& m : items) {
      if (m.expiryLine == 0) continue;
      std::string never = ExpiryNeverComes(m.expiryDate, settings_.USEUSDATE);
      if (!never.empty()) findings_.warn(m.expiryLine, never);
    }
  }

 private:
  void item(const BulletinItem& item) {
    dateLine(item);
    if (item.headerLines < 3) {
      findings_.warn(item.first, item.headerLines == 1
                                     ? "item is cut off by the end of the file after its date line: it has no expiry "
                                       "date and no heading"
                                     : "item is cut off by the end of the file after its expiry date line: it has no "
                                       "heading");
      // The heading's line number would lie past the end of the file, and there is no body.
      return;
    }
    heading(item);
    for (std::size_t line = item.bodyFirst; line < item.bodyEnd; ++line) {
      bodyLine(line);
      if (line + 1 == item.bodyEnd && item.end == BodyReading::End::kLineHoldingSeparator) holdsSeparator(line);
    }
    // Looks for a lost separator. Two neighbouring body lines, say 8 and 9, that pass the two date
    // tests are reported at 8, and the search goes on at 10. The bound line + 1 < bodyEnd keeps
    // the second line inside the body.
    for (std::size_t line = item.bodyFirst; line + 1 < item.bodyEnd; ++line) {
      if (!StartsWithDateText(physical_.text(line), settings_.USEUSDATE) ||
          !IsBareDateText(physical_.text(line + 1), settings_.USEUSDATE))
        continue;
      std::string missing = separator_.empty() ? "the empty line" : "the separator line " + Quoted(separator_);
      findings_.warn(line, "body line and the next read as a shown date and an expiry date, as if " + missing +
                               " before them were missing: the bulletins show them as body lines of the item of "
                               "line " +
                               std::to_string(item.first) +
                               ", and news maintenance keeps or archives them with that item");
      ++line;  // a third date line in a row is the same slip
    }
    if (item.end == BodyReading::End::kEndOfFile) {
      std::string missing = separator_.empty() ? "no empty line ends it (SEPARATOR is not set)"
                                               : "no separator line " + Quoted(separator_) + " ends it";
      findings_.warn(item.first, "item is cut off by the end of the file: " + missing +
                                     ", so bulletix closes it after line " + std::to_string(item.bodyEnd - 1));
    }
  }

  void dateLine(const BulletinItem& item) {
    std::string_view date = physical_.text(item.first);
    if (date.empty()) {
      findings_.warn(item.first,
                     "item starts with an empty line: an empty line between items is read as the next "
                     "item's date line");
    } else if (!separator_.empty() && date == separator_) {
      findings_.warn(item.first, "item starts with the separator line " + Quoted(separator_) +
                                     ": a doubled separator line is read as the next item's date line");
    }
    if (date.size() > kShownDateLength)
      findings_.warn(item.first, "date line is " + std::to_string(date.size()) +
                                     " characters: the bulletins show only its first 10, " +
                                     Quoted(date.substr(0, kShownDateLength)));
    if (IsTractorFeedStyle(settings_.STYLE)) {
      // A TITLESTR of 60 characters, the blank and a date of 10 make 71, two more than the row
      // holds. The cut text comes from TractorTitleField, so the message quotes what the row
      // shows.
      std::size_t full = settings_.TITLESTR.size() + 1 + item.header.shownDate.size();
      if (full > kContentWidth)
        findings_.warn(item.first, "TITLESTR, a blank and the date make " + std::to_string(full) +
                                       " characters, more than style 1's 69: the title row shows " +
                                       Quoted(TractorTitleField(settings_, item.header).text));
    }
  }

  void heading(const BulletinItem& item) {
    std::size_t line = item.first + 2;
    std::size_t length = physical_.text(line).size();
    std::vector<std::string> cuts;
    if (IsTractorFeedStyle(settings_.STYLE) && length > kContentWidth)
      cuts.emplace_back("style 1 shows only its first 69");
    if (IsFolderTabStyle(settings_.STYLE) && length > kTabWidth)
      cuts.emplace_back("the folder tab shows only its first 77, with nothing beside it");
    if (!cuts.empty()) {
      std::string text = "heading is " + std::to_string(length) + " characters: ";
      for (std::size_t i = 0; i < cuts.size(); ++i) text += (i == 0 ? "" : ", and ") + cuts[i];
      findings_.warn(line, text);
    }
    // A longer heading was reported above as leaving nothing beside the tab, so only one that fits
    // is tried. FitTabTexts gives the texts as laid out; one shorter than its source was cut.
    if (IsFolderTabStyle(settings_.STYLE) && length <= kTabWidth) {
      TabTexts tab = FitTabTexts(settings_, item.header);
      bool titleCut = tab.title.size() < settings_.TITLESTR.size();
      bool dateCut = tab.date.size() < item.header.shownDate.size();
      if (titleCut || dateCut) {
        std::string text = "heading of " + std::to_string(item.header.heading.size()) + " characters leaves " +
                           std::to_string(tab.lineRun) + " columns beside the folder tab: ";
        if (titleCut) text += "TITLESTR is cut to " + Quoted(tab.title);
        if (titleCut && dateCut) text += " and the date to " + Quoted(tab.date);
        if (!titleCut) text += "the date is cut to " + Quoted(tab.date);
        findings_.warn(line, text);
      }
    }
    if (!separator_.empty() && physical_.text(line) == separator_)
      findings_.warn(line, "heading is the separator line " + Quoted(separator_) +
                               ": news maintenance ends the item here, while the bulletins read the lines after it "
                               "as its body");
  }

  void bodyLine(std::size_t line) {
    std::string_view text = physical_.text(line);
    if (text.size() > kContentWidth)
      findings_.warn(
          line, "body line is " + std::to_string(text.size()) + " characters: bulletin rows show only its first 69");
    if (IsSeparatorInOtherLetters(text, separator_))
      findings_.warn(line, "line " + Quoted(text) + " is the separator in other letters: separator lines must be " +
                               Quoted(separator_) + " exactly, so bulletix reads it as a body line");
  }

  // The bulletins end an item at a line that contains the separator, maintenance only at an exact
  // one, so the same line splits the file for one and not for the other. The message depends on
  // whether the rest of the line looks like a mistyped separator or like ordinary text.
  void holdsSeparator(std::size_t line) {
    std::string_view text = physical_.text(line);
    std::string reach = MaintenanceReach(line);
    if (OnlyCharactersOf(text, separator_)) {
      findings_.warn(line, "separator line " + Quoted(text) +
                               " has extra characters: it ends the item in the bulletins, where it shows as a body "
                               "row, but news maintenance ends an item only at a line that is exactly " +
                               Quoted(separator_) + " and reads on " + reach);
      return;
    }
    std::string next =
        nextItemLine_ != 0 ? " and read line " + std::to_string(nextItemLine_) + " as the next item's date line" : "";
    findings_.warn(line, "body line holds the separator text " + Quoted(separator_) +
                             ": the bulletins end the item after showing this line" + next +
                             "; news maintenance reads on " + reach);
  }

  std::string MaintenanceReach(std::size_t line) const {
    for (const MaintainedItem& m : *maintained_) {
      if (line < m.first || line > m.last) continue;
      if (m.endedAtSeparator) return "to line " + std::to_string(m.last);
      break;
    }
    return "to the end of the file";
  }

  const RunSettings& settings_;
  std::string_view separator_;
  const PhysicalFile& physical_;
  FileFindings& findings_;
  const std::vector<MaintainedItem>* maintained_ = nullptr;
  std::size_t nextItemLine_ = 0;
};

std::string Summary(const RunSettings& settings, std::size_t bulletinItems,
                    const std::vector<MaintainedItem>& maintained) {
  if (bulletinItems == 0 && maintained.empty()) return "no items";
  BoundedText today = TodayDateText(settings.USEUSDATE);
  DateKey todayKey = TodayKey(settings.USEUSDATE);
  std::size_t expired = 0;
  std::size_t never = 0;
  const MaintainedItem* nextExpiry = nullptr;
  // Starts as the upper bound for the search, which relies on kNoDateKey being greater than every
  // real key.
  DateKey nextKey = kNoDateKey;
  for (const MaintainedItem& m : maintained) {
    DateKey key = DateTextToKey(m.expiryDate, settings.USEUSDATE);
    if (!IsCurrentItem(m.expiryDate, todayKey, settings.USEUSDATE)) ++expired;
    // Keys of 90, 120 and 105 with today at 100 leave 105: the key must lie after today and below
    // the best so far. On equal keys the first item keeps its place, so its line is shown.
    if (key == kNoDateKey) {
      ++never;
    } else if (key > todayKey && key < nextKey) {
      nextKey = key;
      nextExpiry = &m;
    }
  }
  std::string text = Counted(bulletinItems, "item", "items");
  // The counts differ when, for example, a line that holds the separator ends an item for the
  // bulletins but not for maintenance.
  if (maintained.size() != bulletinItems)
    text += " (news maintenance reads " + Counted(maintained.size(), "item", "items") + ")";
  if (todayKey == kNoDateKey) {
    // bulletix's maintenance stops at once on such a clock: nothing expires.
    return text + "; none expires: " + ClockOutOfRangeText(settings.USEUSDATE) + " (with RUNMAINT YES bulletix stops " +
           "with status " + std::to_string(kClockOutOfRangeStatus) + ")";
  }
  text += "; " + std::to_string(expired) + (expired == 1 ? " expires" : " expire") + " today (" + today.str() +
          ") or earlier";
  text += "; " + std::to_string(never) + (never == 1 ? " never expires" : " never expire");
  if (nextExpiry != nullptr) {
    text += "; the next expiry date is " + ShownText(nextExpiry->expiryDate.view().substr(0, 10)) + " (line " +
            std::to_string(nextExpiry->expiryLine) + ")";
  } else {
    text += "; no item expires after today";
  }
  return text;
}

// What bulletix does when maintenance finds no news: it erases the old
// bulletins of the enabled formats (and an empty news file) and stops.
std::string NoNewsOutcome(const RunSettings& settings, bool emptyNewsFile) {
  std::vector<BulletinFormat> erased = OldBulletinsToErase(settings);
  std::string bulletins = erased.empty() ? ""
                                         : "the old " + std::string(erased.size() == 1 ? "bulletin " : "bulletins ") +
                                               BulletinList(settings, erased);
  if (emptyNewsFile)
    return "bulletix erases " + (bulletins.empty() ? "" : bulletins + " and ") +
           "the empty news file, and stops with status 0";
  if (bulletins.empty()) return "bulletix finds no news and stops with status 0; there is no old bulletin to erase";
  return "bulletix finds no news, erases " + bulletins + ", and stops with status 0";
}

// What bulletix does with a news file that cannot be opened, in brackets;
// empty when lint has nothing to add to the error.
std::string UnreadableNewsOutcome(const RunSettings& settings, const Failure& error) {
  // Only a missing file counts as no news here; after any other error the error's own words have
  // to do.
  if (error.code != kFileNotFound) return "";
  if (settings.RUNMAINT) return " (with RUNMAINT YES, " + NoNewsOutcome(settings, false) + ")";
  return " (bulletix ends with runtime error 2 as its first bulletin pass opens the news file; the old bulletins "
         "stay as they are)";
}

}  // namespace

// Returns false when there is no news file to read or reading it fails, which Lint turns into
// status 2; warnings do not change the result, as they are counted in output.
bool LintNewsFile(const RunSettings& settings, LintOutput& output) {
  if (settings.NEWSPATH.empty()) {
    WriteError(
        output,
        "NEWSPATH is not set: there is no news file to read" +
            std::string(settings.RUNMAINT ? " (with RUNMAINT YES, " + NoNewsOutcome(settings, false) + ")" : ""));
    return false;
  }
  std::string name = ShownText(settings.NEWSPATH);
  // The probe turns a failed open or read into an ordinary error message. The passes further down
  // open the file again through NewsReader.
  TextFile probe;
  if (Failure error = TryOpenForReading(probe, settings.NEWSPATH)) {
    WriteError(output,
               name + ": cannot read the news file: " + FailureWords(error) + UnreadableNewsOutcome(settings, error));
    return false;
  }
  std::string bytes;
  Failure error = ReadWholeFile(probe, bytes);
  std::string hostPath = probe.hostPath;
  TryClose(probe);
  if (error) {
    WriteError(output, name + ": cannot read the news file: " + FailureWords(error));
    return false;
  }

  PhysicalFile physical = SplitPhysicalLines(bytes);
  FileFindings findings;
  findings.file = ShownHostPath(DisplayPath(hostPath));
  // News maintenance measures the file: no byte at all means no news.
  if (bytes.empty() && settings.RUNMAINT)
    findings.warn(0, "news file is empty: with RUNMAINT YES, " + NoNewsOutcome(settings, true));
  // Both readings are needed before any item is checked, because holdsSeparator looks up in the
  // maintenance items how far that reading goes on.
  std::vector<BulletinItem> items = ReadAsBulletins(settings, physical.count());
  std::vector<MaintainedItem> maintained = ReadAsMaintenance(settings);

  NewsLinter linter(settings, physical, findings);
  linter.bulletinItems(items, maintained);
  linter.maintainedItems(maintained);
  // The order of these calls matters only for findings on the same line, since WriteFindings sorts
  // by line.
  CheckLineEnds(physical, findings);
  CheckCtrlZ(physical, findings);
  CheckUtf8(physical, findings);
  WriteFindings(output, findings);
  WriteSummary(output, findings.file, Summary(settings, items.size(), maintained));
  return true;
}

}  // namespace bulletix::lint
