/*
 * Turns a request for a news item into the lines the news file would hold, or into a refusal in
 * words. The expiry date, shown date, heading and body are checked in that order, and the first
 * one refused ends the work; doubts that do not stop the item gather as warnings beside it. Text
 * is converted to code page 437 before it is checked, so lengths and separator comparisons apply
 * to the bytes of the item. Once all parts stand, the board's style is consulted for what its
 * bulletins would cut. The reverse helper at the end turns an expiry date line back into
 * YYYY-MM-DD.
 */
#include "news_tool/new_item.h"

#include <cstdio>

#include "dos/cp437_text.h"
#include "dos/shown_text.h"
#include "news/news_reader.h"
#include "news/news_split.h"
#include "writers/bulletin_layout.h"

namespace bulletix::news_tool {

namespace {

constexpr char kCtrlZ = '\x1a';

// Reads YYYY-MM-DD: four digits, two and two, apart by "-".
bool ReadIsoDate(std::string_view text, std::uint16_t& year, std::uint16_t& month, std::uint16_t& day) {
  // The length is tested first, so the indexes 4 and 7 exist. Only the shape is checked here:
  // 2027-02-31 passes, and the caller asks the calendar.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // At most four digits are read, so the value stays within 9999 and fits 16 bits.
  auto number = [&](std::size_t from, std::size_t length, std::uint16_t& value) {
    value = 0;
    for (std::size_t i = from; i < from + length; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = static_cast<std::uint16_t>(value * 10 + (text[i] - '0'));
    }
    return true;
  };
  return number(0, 4, year) && number(5, 2, month) && number(8, 2, day);
}

// What would end the news file or a line inside a text of one line.
std::string LineBreaker(std::string_view text) {
  for (char c : text) {
    if (c == '\r' || c == '\n') return "a line end";
    if (c == kCtrlZ) return "a Ctrl-Z (byte 26), which ends the news file";
    if (c == '\0') return "a NUL byte";
  }
  return "";
}

// Breaks a line longer than `width` at its last blank that leaves at most
// `width` characters before it; a word longer than the width is cut.
void Wrap(std::string_view line, std::size_t width, std::vector<std::string>& out) {
  while (line.size() > width) {
    // Looks at one character more than the width, so a blank right behind a full row counts: with
    // width 69, a blank at index 69 leaves a head of 69 characters.
    std::size_t blank = line.substr(0, width + 1).find_last_of(' ');
    // A blank at index 0 would cut nothing off and the loop would never end, so the line is cut at
    // the width instead.
    std::size_t cut = blank == std::string_view::npos || blank == 0 ? width : blank;
    std::string_view head = line.substr(0, cut);
    while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
    out.emplace_back(head);
    line.remove_prefix(cut);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  }
  // The remainder goes out even when it is empty, so an empty body line stays an empty line.
  out.emplace_back(line);
}

// Builds one item in made_, which the steps share. It keeps references to the request and the
// settings, and a view of the separator's text, so both must outlive it.
class ItemMaker {
 public:
  ItemMaker(const ItemRequest& request, const RunSettings& settings, DateKey today)
      : request_(request), settings_(settings), today_(today), separator_(settings.SEPARATOR.view()) {}

  MadeItem make() {
    // This must come before the body check: a search for an empty separator succeeds in every
    // line, so each body line would be refused for holding it.
    if (separator_.empty()) {
      return refuse(
          "SEPARATOR is not set in the control file, so an item has no line to end it: set SEPARATOR "
          "(for example SEPARATOR *****) and add the item again");
    }
    // Each step returns false only after storing a refusal. The layout check comes last because it
    // needs the finished heading and shown date.
    if (!expiry() || !shown() || !heading() || !body()) return made_;
    layout();
    return made_;
  }

 private:
  // Leaves the parts and warnings gathered so far in made_; the filled refusal is what marks the
  // item as not made.
  MadeItem& refuse(std::string words) {
    made_.refusal = std::move(words);
    return made_;
  }

  // Code page 437 of a text given in UTF-8; a character that code page 437
  // lacks refuses the item unless the converter's stand-in is asked for.
  bool convert(std::string_view text, std::string_view what, bool lines, std::string& cp437) {
    Cp437Conversion conversion = ConvertUtf8ToCp437(text);
    for (const ConversionNote& note : conversion.notes) {
      std::string where = std::string(what) + (lines ? ", line " + std::to_string(note.line) : "") + ", column " +
                          std::to_string(note.column);
      if (!request_.replace) {
        // Only the note's words before its first colon are used, or the whole note when it has
        // none; the advice on --replace follows them.
        refuse(where + ": " + note.text.substr(0, note.text.find(':')) +
               (note.codePoint == 0 ? ", and the text around it is UTF-8" : "") +
               ": write it otherwise, or add --replace to write it as " +
               (note.standIn.empty() ? std::string("nothing") : Quoted(note.standIn)));
        return false;
      }
      made_.warnings.push_back(where + ": " + note.text);
    }
    // Assigned only when no note refused the text, so a failed conversion leaves the caller's
    // string as it was.
    cp437 = std::move(conversion.cp437);
    return true;
  }

  bool expiry() {
    // The values for "never": 31 December of kNeverYear, which skips the checks below and which
    // IsoExpiryDate reads back as no expiry.
    std::uint16_t year = kNeverYear;
    std::uint16_t month = 12;
    std::uint16_t day = 31;
    if (request_.expires != "never") {
      if (!ReadIsoDate(request_.expires, year, month, day)) {
        refuse("--expires " + ShownHostPath(request_.expires) + " is no date: write YYYY-MM-DD (2027-01-31), or never");
        return false;
      }
      if (!IsValidDate(year, month, day)) {
        refuse("--expires " + request_.expires + " names no day of the calendar");
        return false;
      }
      // Asked after the calendar check, so a day that does not exist gets its own message and what
      // is left here is a real day without a date key.
      if (PackDateKey(year, month, day) == kNoDateKey) {
        refuse("--expires " + request_.expires +
               " lies outside the years 1980 to 2107 that the news file's dates can express; never is an item "
               "that does not expire");
        return false;
      }
      DateKey key = PackDateKey(year, month, day);
      // Maintenance keeps an item only while its expiry date is later than today, so an item
      // expiring today is already warned about. Without a valid today there is nothing to compare.
      if (today_ != kNoDateKey && key <= today_)
        made_.warnings.push_back("the item expires on " + request_.expires +
                                 ", which is not after today: the next news maintenance moves it to the archive");
    }
    made_.item.expiryDate = DateText(year, month, day, settings_.USEUSDATE).str();
    return true;
  }

  bool shown() {
    if (!request_.shownGiven) {
      if (today_ == kNoDateKey) {
        refuse("today's date " + TodayDateText(settings_.USEUSDATE).str() +
               " is outside the years 1980 to 2107 that the news file's dates can express: the clock is wrong; give "
               "the date the item shows with --shown");
        return false;
      }
      made_.item.shownDate = TodayDateText(settings_.USEUSDATE).str();
      return true;
    }
    // A reference into the item: the conversion writes the shown date straight into its place, and
    // the checks below read it there. It is free text and need not be a date.
    std::string& text = made_.item.shownDate;
    if (!convert(request_.shown, "--shown", false, text)) return false;
    if (std::string breaker = LineBreaker(text); !breaker.empty()) {
      refuse("--shown holds " + breaker);
      return false;
    }
    if (text.empty()) {
      refuse("--shown is empty: an empty date line would read as the end of the news");
      return false;
    }
    if (text == separator_) {
      refuse("--shown is the separator line " + Quoted(separator_));
      return false;
    }
    warnIfReadAsUtf8(text, "--shown");
    // The line is kept whole in the item; only the reader of the bulletins cuts it at
    // kShownDateLength.
    if (text.size() > kShownDateLength)
      made_.warnings.push_back("--shown is " + std::to_string(text.size()) +
                               " characters: the bulletins show only its first 10, " +
                               Quoted(std::string_view(text).substr(0, kShownDateLength)));
    return true;
  }

  bool heading() {
    std::string& text = made_.item.heading;
    if (!convert(request_.title, "the TITLE", false, text)) return false;
    if (std::string breaker = LineBreaker(text); !breaker.empty()) {
      refuse("the TITLE holds " + breaker);
      return false;
    }
    if (text.find_first_not_of(' ') == std::string::npos) {
      refuse("the TITLE is empty");
      return false;
    }
    // Maintenance compares the lines after the two dates with the separator, the heading among
    // them, so an equal heading would end the item before its body.
    if (text == separator_) {
      refuse("the TITLE is the separator line " + Quoted(separator_) + ", which would end the item");
      return false;
    }
    warnIfReadAsUtf8(text, "the TITLE");
    return true;
  }

  bool body() {
    std::string cp437;
    if (!convert(request_.body, "the body", true, cp437)) return false;
    // Empty lines at the end are dropped next, while those between other lines stay; a body of
    // empty lines only becomes an item without body lines.
    std::vector<EditorLine> lines = EditorLines(cp437);
    while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
    std::vector<std::string>& out = made_.item.body;
    for (std::size_t number = 1; number <= lines.size(); ++number) {
      std::string_view line = lines[number - 1].text;
      std::string where = "body line " + std::to_string(number);
      if (line.find(kCtrlZ) != std::string::npos || line.find('\0') != std::string::npos) {
        refuse(where + " holds " + LineBreaker(line));
        return false;
      }
      // Holding the separator anywhere is enough to refuse, not only being equal to it: the
      // bulletin reader marks an item's end at any body line that contains it. Checking before the
      // wrap covers the wrapped pieces too, as each is a part of this line.
      if (line.find(separator_) != std::string::npos) {
        refuse(where + " holds the separator text " + Quoted(separator_) +
               ", which ends an item: the lines after it would read as another item");
        return false;
      }
      if (IsSeparatorInOtherLetters(line, separator_))
        made_.warnings.push_back(where + " " + Quoted(line) +
                                 " is the separator in other letters: it stays a body line");
      // A line that fits passes through Wrap unchanged, so --no-wrap matters only for longer ones.
      if (line.size() <= kWrapWidth || !request_.noWrap) {
        Wrap(line, kWrapWidth, out);
      } else {
        made_.warnings.push_back(where + " is " + std::to_string(line.size()) +
                                 " characters: bulletin rows show only its first 69 (--no-wrap keeps it whole)");
        out.emplace_back(line);
      }
    }
    // Works on the wrapped lines, as those are what the file would hold. Writing i + 1 < size
    // keeps an empty body from wrapping the unsigned size below zero.
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
      if (StartsWithDateText(out[i], settings_.USEUSDATE) && IsBareDateText(out[i + 1], settings_.USEUSDATE))
        made_.warnings.push_back("body lines " + Quoted(out[i]) + " and " + Quoted(out[i + 1]) +
                                 " look like the date lines of another item to bulletix-lint");
    }
    // Stops at the first such line, so the body gives at most one of these warnings.
    for (const std::string& line : out)
      if (warnIfReadAsUtf8(line, "the body line")) break;
    return true;
  }

  // Code page 437 letters such as "ßñÅ" (bytes E1 A4 8F) are also a UTF-8
  // character, and bulletix-lint takes such a line for UTF-8 text.
  bool warnIfReadAsUtf8(const std::string& line, std::string_view what) {
    if (!HoldsUtf8Text(line)) return false;
    made_.warnings.push_back(std::string(what) + " " + Quoted(line) +
                             " reads as UTF-8 text to bulletix-lint, though it is code page 437");
    return true;
  }

  // What the layout of the board's STYLE shows of the heading and the date.
  void layout() {
    NewsItem header;
    // Cut at the lengths NewsReader::readHeader uses, so the fit is measured on the header a
    // bulletin would get; `length` below is that of the uncut heading.
    header.shownDate = BoundedText(made_.item.shownDate, kShownDateLength);
    header.expiryDate = BoundedText(made_.item.expiryDate, kExpiryDateLength);
    header.heading = BoundedText(made_.item.heading, kHeadingLength);
    std::size_t length = made_.item.heading.size();
    BulletinStyle style = settings_.STYLE;
    if (IsTractorFeedStyle(style)) {
      if (length > kContentWidth)
        made_.warnings.push_back("the TITLE is " + std::to_string(length) +
                                 " characters: style 1 shows only its first 69");
      // For example, a TITLESTR of 60 characters and a date of 10 make 60 + 1 + 10 = 71, which is
      // over 69.
      std::size_t full = settings_.TITLESTR.size() + 1 + header.shownDate.size();
      if (full > kContentWidth)
        made_.warnings.push_back("TITLESTR, a blank and the date make " + std::to_string(full) +
                                 " characters, more than style 1's 69: the title row shows " +
                                 Quoted(TractorTitleField(settings_, header).text));
    }
    if (IsFolderTabStyle(style)) {
      if (length > kTabWidth) {
        made_.warnings.push_back("the TITLE is " + std::to_string(length) +
                                 " characters: the folder tab shows only its first 77");
      } else {
        // A text that comes back shorter than it went in was cut to fit beside the tab.
        TabTexts tab = FitTabTexts(settings_, header);
        if (tab.title.size() < settings_.TITLESTR.size() || tab.date.size() < header.shownDate.size())
          made_.warnings.push_back("the TITLE of " + std::to_string(length) + " characters leaves " +
                                   std::to_string(tab.lineRun) +
                                   " columns beside the folder tab: TITLESTR or the date is cut");
      }
    }
  }

  const ItemRequest& request_;
  const RunSettings& settings_;
  DateKey today_;
  std::string_view separator_;
  MadeItem made_;
};

}  // namespace

MadeItem MakeItem(const ItemRequest& request, const RunSettings& settings, DateKey today) {
  // The maker lives only for this call, so its references to the arguments cannot outlast them.
  return ItemMaker(request, settings, today).make();
}

std::string IsoExpiryDate(std::string_view expiryDate, bool usDate) {
  DateFields date = ReadDateFields(expiryDate, usDate);
  // Two cases give an empty result: a line that yields no date key, and the 31 December of
  // kNeverYear that stands for "never". The fields are used only once both are ruled out.
  if (DateTextToKey(expiryDate, usDate) == kNoDateKey ||
      (date.year == kNeverYear && date.month == 12 && date.day == 31))
    return "";
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", static_cast<unsigned>(date.year),
                static_cast<unsigned>(date.month), static_cast<unsigned>(date.day));
  return text;
}

}  // namespace bulletix::news_tool
