// The items bulletix-news writes into a news file. From the input come an
// item request (its title, body, shown line, expiry, the board's separator
// and date layout, first or --end) and a news file. Any item `add` accepts
// must read back as that item: the items found in the changed bytes hold it
// at its place, line for line, and every other item as it was; the bulletin
// pass (NewsReader's header and body reading, from the item's first line)
// reads its dates, heading and body as made, cut to the bulletins' bounds;
// and removing it gives the news file's bytes back. On any bytes, the items
// FindNewsItems finds are those maintenance's split (SplitNewsItems) makes,
// each of the same lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dos/machine.h"
#include "dos/machine_for_tests.h"
#include "fuzz_support.h"
#include "news/date_key.h"
#include "news/news_items.h"
#include "news/news_reader.h"
#include "news/news_split.h"
#include "news_tool/new_item.h"
#include "settings/run_settings.h"
#include "writers/bulletin_layout.h"

namespace {

using namespace bulletix;

constexpr std::string_view kSeparators[] = {"*****", "END", "-- end --", ""};
// Today on the fuzzed boards, for the states and the shown line's default.
constexpr CalendarDate kToday{2026, 12, 20};
DateKey FuzzToday() { return PackDateKey(kToday.year, kToday.month, kToday.day); }

std::string NewsPath() { return fuzz::ProcessScratch() + "/news.txt"; }

// The request's parts: the flags, two bytes of expiry, then the title, the
// shown line, the body and the news file apart by NUL bytes.
struct FuzzCase {
  news_tool::ItemRequest request;
  RunSettings settings;
  bool atEnd = false;
  std::string news;
};

std::string_view TakeUntilNul(std::string_view& rest) {
  std::size_t nul = rest.find('\0');
  std::string_view part = rest.substr(0, nul);
  rest.remove_prefix(nul == std::string_view::npos ? rest.size() : nul + 1);
  return part;
}

FuzzCase ReadCase(std::string_view input) {
  FuzzCase c;
  auto byte = [&input](std::size_t i) { return i < input.size() ? static_cast<unsigned char>(input[i]) : 0u; };
  unsigned flags = byte(0);
  c.settings.USEUSDATE = (flags & 1u) != 0;
  c.atEnd = (flags & 2u) != 0;
  c.request.shownGiven = (flags & 4u) != 0;
  c.request.replace = (flags & 8u) != 0;
  c.request.noWrap = (flags & 16u) != 0;
  c.settings.SEPARATOR = BoundedText(kSeparators[(flags >> 5) % std::size(kSeparators)]);
  c.settings.STYLE = static_cast<std::uint8_t>(1 + byte(1) % 7);
  if ((byte(1) & 0x80u) != 0) c.settings.TITLESTR = BoundedText("Owl BBS news");
  unsigned year = byte(2);
  unsigned monthDay = byte(3);
  if (year == 0) {
    c.request.expires = "never";
  } else {
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", 1975 + year % 140, monthDay % 13, 1 + monthDay / 8);
    c.request.expires = text;
  }
  std::string_view rest = input.substr(std::min<std::size_t>(input.size(), 4));
  c.request.title = std::string(TakeUntilNul(rest));
  c.request.shown = std::string(TakeUntilNul(rest));
  c.request.body = std::string(TakeUntilNul(rest));
  c.news = std::string(rest);
  return c;
}

bool SameFields(const FileItem& a, const FileItem& b) {
  return a.shownDate == b.shownDate && a.expiryDate == b.expiryDate && a.heading == b.heading &&
         a.hasHeading == b.hasHeading && a.body == b.body && a.endsAtSeparator == b.endsAtSeparator;
}

// The lines maintenance's split hands on, by item.
struct SplitRecorder {
  struct Line {
    std::size_t start;
    std::size_t length;
  };
  struct Item {
    bool current;
    std::vector<Line> lines;
  };
  std::vector<Item> items;

  void startItem(bool current) { items.push_back({current, {}}); }
  void copyLine(NewsReader&, const BoundedText&, FileOffset start, std::size_t length) {
    items.back().lines.push_back({static_cast<std::size_t>(start), length});
  }
  void readLineCopying(NewsReader& news, BoundedText& line, std::size_t bound) {
    auto start = static_cast<std::size_t>(news.position());
    std::size_t length = news.readLine(line, bound);
    items.back().lines.push_back({start, length});
  }
  bool stopped() const { return false; }
};

void CheckAgainstMaintenance(const std::string& bytes, const RunSettings& settings) {
  std::string_view separator = settings.SEPARATOR.view();
  fuzz::WriteBytes(NewsPath(), bytes);
  NewsReader news(separator);
  if (Failure error = news.tryOpenHostPass(NewsPath(), kBulletinPassSites))
    fuzz::Violation("the news file cannot be opened");
  SplitRecorder split;
  SplitNewsItems(news, SplitRules{FuzzToday(), settings.USEUSDATE, separator}, split);
  news.close(io_site::kNewsCloseAtEnd);

  NewsFileItems found = FindNewsItems(bytes, separator);
  if (found.items.size() != split.items.size()) fuzz::Violation("FindNewsItems finds another number of items");
  for (std::size_t i = 0; i < found.items.size(); ++i) {
    const FileItem& item = found.items[i];
    const SplitRecorder::Item& maintained = split.items[i];
    std::vector<std::string_view> lines = {item.shownDate};
    if (maintained.lines.size() > 1) lines.push_back(item.expiryDate);
    if (item.hasHeading) lines.push_back(item.heading);
    lines.insert(lines.end(), item.body.begin(), item.body.end());
    if (item.endsAtSeparator) lines.push_back(separator);
    if (lines.size() != maintained.lines.size()) fuzz::Violation("an item has other lines than maintenance's");
    if (item.begin != maintained.lines[0].start) fuzz::Violation("an item starts elsewhere than maintenance's");
    for (std::size_t l = 0; l < lines.size(); ++l)
      if (std::string_view(bytes).substr(maintained.lines[l].start, maintained.lines[l].length) != lines[l])
        fuzz::Violation("a line of an item is not maintenance's", lines[l]);
    if ((StateOn(item, FuzzToday(), settings.USEUSDATE) == ItemState::kLive) != maintained.current)
      fuzz::Violation("an item's state is not maintenance's");
  }
}

// The new item as the bulletin pass reads it from its first line.
void CheckBulletinReading(std::string_view bytes, const NewItem& made, std::string_view separator) {
  fuzz::WriteBytes(NewsPath(), bytes);
  NewsReader news(separator);
  if (Failure error = news.tryOpenHostPass(NewsPath(), kBulletinPassSites))
    fuzz::Violation("the news file cannot be opened");
  if (news.onlyEmptyLinesRemain()) fuzz::Violation("the bulletins find no item");
  NewsItem header;
  news.readHeader(header);
  auto cut = [](const std::string& text, std::size_t bound) { return std::string_view(text).substr(0, bound); };
  if (header.shownDate.view() != cut(made.shownDate, kShownDateLength) ||
      header.expiryDate.view() != cut(made.expiryDate, kExpiryDateLength) ||
      header.heading.view() != cut(made.heading, kHeadingLength))
    fuzz::Violation("the bulletins read another header", header.heading.view());
  BodyReading body(news);
  BodyLine line;
  for (const std::string& expected : made.body) {
    if (!body.next(line)) fuzz::Violation("the bulletins end the body early", expected);
    if (line.text != cut(expected, kBodyLineLength) || body.end() != BodyReading::End::kNotYet)
      fuzz::Violation("the bulletins read another body line", line.text);
  }
  if (body.next(line) || body.end() != BodyReading::End::kSeparatorLine)
    fuzz::Violation("the bulletins do not end the item at its separator line");
  news.close(io_site::kNewsCloseAtEnd);
}

void CheckAdded(const FuzzCase& c, const NewItem& made) {
  std::string_view separator = c.settings.SEPARATOR.view();
  NewsFileItems found = FindNewsItems(c.news, separator);
  std::string changed = WithItemAdded(c.news, found, made, separator, c.atEnd);
  NewsFileItems again = FindNewsItems(changed, separator);
  if (again.items.size() != found.items.size() + 1) fuzz::Violation("the file holds another number of items");
  std::size_t place = c.atEnd ? found.items.size() : 0;
  const FileItem& added = again.items[place];
  std::vector<std::string_view> body(made.body.begin(), made.body.end());
  if (added.shownDate != made.shownDate || added.expiryDate != made.expiryDate || added.heading != made.heading ||
      !added.hasHeading || added.body != body || !added.endsAtSeparator || !added.endsWithLineEnd)
    fuzz::Violation("the item added reads back otherwise", added.heading);
  for (std::size_t i = 0; i < found.items.size(); ++i) {
    const FileItem& before = found.items[i];
    const FileItem& after = again.items[i < place ? i : i + 1];
    // The last item of a file that ends without a line end gains one when an
    // item goes after it.
    bool gainedLineEnd = c.atEnd && i + 1 == found.items.size() && !before.endsWithLineEnd;
    if (!SameFields(before, after) ||
        (!gainedLineEnd && std::string_view(c.news).substr(before.begin, before.end - before.begin) !=
                               std::string_view(changed).substr(after.begin, after.end - after.begin)))
      fuzz::Violation("another item changed", before.heading);
  }
  CheckBulletinReading(std::string_view(changed).substr(added.begin), made, separator);

  std::string removed = WithItemsRemoved(changed, again, {place + 1});
  std::string original = c.news;
  if (c.atEnd && !found.items.empty() && !found.items.back().endsWithLineEnd)
    original.insert(found.items.back().end, found.lineEnd);
  if (removed != original) fuzz::Violation("removing the item gives other bytes than the file had");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool todaySet = (SetTodayForTesting(kToday), true);
  (void)todaySet;
  FuzzCase c = ReadCase(fuzz::AsText(data, size));
  CheckAgainstMaintenance(c.news, c.settings);
  news_tool::MadeItem made = news_tool::MakeItem(c.request, c.settings, FuzzToday());
  if (!made.refusal.empty()) return 0;
  // add refuses to put an item after one that its separator line does not end.
  NewsFileItems found = FindNewsItems(c.news, c.settings.SEPARATOR.view());
  if (c.atEnd && !found.items.empty() && !found.items.back().endsAtSeparator) return 0;
  CheckAdded(c, made.item);
  return 0;
}
