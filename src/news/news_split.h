// How maintenance splits the news file into current and expired items: one
// procedure, over the place the items go. A run writes the expired items to
// the archive and the current ones to the maintained copy; the recovery of a
// stopped run follows the same split to learn which bytes that run was
// appending to the archive, and compares them with what the archive holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dos/bounded_text.h"
#include "news/date_key.h"
#include "news/news_reader.h"
#include "settings/text_helpers.h"

namespace bulletix {

// Maintenance reads the structure of an item from this many characters of a
// line; the lines are copied whole.
inline constexpr std::size_t kMaintenanceLineLength = 69;

// An item is current while its expiry date (the first 10 characters of the
// line) is later than today; an expiry date that is no valid date never comes,
// whatever `today` is.
bool IsCurrentItem(std::string_view expiryDate, DateKey today, bool usDate);
// Maintenance ends an item only at a line that equals the separator exactly.
inline bool EndsMaintainedItem(std::string_view line, std::string_view separator) { return line == separator; }
// A line that is the separator in other letters ("end" for the separator
// END): every comparison with the separator is case-sensitive, so it ends no
// item and reads as a body line.
inline bool IsSeparatorInOtherLetters(std::string_view line, std::string_view separator) {
  bool letters = false;
  for (char c : separator) letters = letters || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return letters && line != separator && UpperCaseAscii(line) == separator;
}

// What decides the split besides the news file's bytes.
struct SplitRules {
  DateKey today = kNoDateKey;
  bool usDate = false;
  std::string_view separator;
};

// Reads the news file's items from where `news` stands to the end of its text
// and hands each line to `destination`, which has:
//   void startItem(bool current);  before the first line of each item
//   void copyLine(NewsReader&, const BoundedText& line, FileOffset start, std::size_t length);
//       a line already read, its first characters in `line`, `length` in all from `start`
//   void readLineCopying(NewsReader&, BoundedText& line, std::size_t bound);
//       reads the next line, cut at `bound` in `line`, and takes it whole
//   bool stopped();  true when the rest of the split is not wanted
// Each line goes whole with a line end. Returns the number of expired items.
//
// The item structure is read from the first 69 characters of each line. An
// item ends at a line equal to the separator, or at the end of the file; its
// two date lines are read first, as the expiry date says where the item goes.
// Empty lines with nothing after them are no part of any item.
template <typename Destination>
std::uint16_t SplitNewsItems(NewsReader& news, const SplitRules& rules, Destination& destination) {
  std::uint16_t expired = 0;
  BoundedText shownDate;
  BoundedText expiryDate;
  BoundedText line;
  while (!destination.stopped() && !news.onlyEmptyLinesRemain()) {
    FileOffset shownStart = news.position();
    std::size_t shownLength = news.readLine(shownDate, kMaintenanceLineLength);
    bool hasExpiryDate = !news.onlyEmptyLinesRemain();
    expiryDate.clear();
    FileOffset expiryStart = news.position();
    std::size_t expiryLength = hasExpiryDate ? news.readLine(expiryDate, kMaintenanceLineLength) : 0;
    bool current = IsCurrentItem(expiryDate, rules.today, rules.usDate);
    destination.startItem(current);
    destination.copyLine(news, shownDate, shownStart, shownLength);
    if (hasExpiryDate) {
      destination.copyLine(news, expiryDate, expiryStart, expiryLength);
      while (!news.onlyEmptyLinesRemain()) {
        destination.readLineCopying(news, line, kMaintenanceLineLength);
        if (EndsMaintainedItem(line, rules.separator)) break;
      }
    }
    if (!current) ++expired;
  }
  return expired;
}

}  // namespace bulletix
