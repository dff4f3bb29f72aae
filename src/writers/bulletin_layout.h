// What one news item looks like in a bulletin, in every format: style 1 is
// tractor-feed paper with sprocket holes in both margins of a 69-column field,
// styles 2 to 7 put the heading in a folder tab drawn with one of six box
// sets. Full rows are 79 columns wide; no row is ever wider.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "news/news_reader.h"
#include "platform/bounded_text.h"
#include "settings/run_settings.h"

namespace bulletix {

inline constexpr std::size_t kRowWidth = 79;
inline constexpr std::size_t kContentWidth = 69;
// The tab's inside plus what stands beside it: 79 columns less its two sides.
inline constexpr std::size_t kTabWidth = 77;

using BulletinStyle = std::uint8_t;

inline bool IsTractorFeedStyle(BulletinStyle style) { return style == 1; }
inline bool IsFolderTabStyle(BulletinStyle style) { return style >= 2 && style <= 7; }

struct BoxSet {
  char topLeft;
  char horizontal;
  char topRight;
  char vertical;
  char bottomLeft;
  char bottomRight;
  char junction;  // the tee on the tab heading row, from which the line runs to the right edge
};

// The box set of a folder-tab style, 2 to 7.
const BoxSet& BoxSetOfStyle(BulletinStyle style);
// Style 6's set: "+", "-" and "|" only.
const BoxSet& PlainBoxSet();

// Style 1's margins, five characters each side.
struct Margins {
  std::string_view left;
  std::string_view right;
};
inline constexpr Margins kPlainMargins{"   | ", " |   "};
inline constexpr Margins kPunchedMargins{" o | ", " | o "};
inline constexpr Margins kPlainRuleEnds{"---|-", "-|---"};
inline constexpr Margins kPunchedRuleEnds{"-o-|-", "-|-o-"};

// Odd values of the sprocket counter are punched rows.
inline bool IsPunchedRow(std::size_t sprocketCounter) { return sprocketCounter % 2 == 1; }
inline const Margins& BodyMargins(std::size_t sprocketCounter) {
  return IsPunchedRow(sprocketCounter) ? kPunchedMargins : kPlainMargins;
}
// The bottom rule after the body: the counter then stands at the body rows + 1.
inline const Margins& BottomRuleEnds(std::size_t sprocketCounter) {
  return IsPunchedRow(sprocketCounter) ? kPunchedRuleEnds : kPlainRuleEnds;
}

// A rule drawn as four characters each side around one run of 71 dashes
// ("---|", 71 dashes, "|---"): the same 79 columns as the five-character ends
// around 69 dashes, with every dash in one run, which the .AVT bulletin sends
// as one repeat code.
inline constexpr std::size_t kRuleDashRun = kContentWidth + 2;
inline constexpr Margins ShortRuleEnds(const Margins& ruleEnds) {
  return {ruleEnds.left.substr(0, 4), ruleEnds.right.substr(1)};
}

// A style 1 text centred in the 69-column field: the text itself, cut to 69
// characters, and the blanks in front of it and behind it, which together
// fill the field.
struct CentredField {
  BoundedText text;
  std::size_t leading;
  std::size_t trailing;
};
// TITLESTR, a blank and the date line.
CentredField TractorTitleField(const RunSettings& settings, const NewsItem& item);
CentredField TractorHeadingField(const NewsItem& item);
// The blanks in front of PAUSESTR on the pause row.
std::size_t PauseIndent(const RunSettings& settings);

// The texts of the three tab rows, cut so that each row is at most 79
// columns: the heading to 77 characters, TITLESTR and the date line to what
// is left beside the tab.
struct TabTexts {
  std::string_view heading;
  std::string_view title;
  std::string_view date;
  std::size_t titleGap;  // blanks between the tab's top right corner and TITLESTR
  std::size_t lineRun;   // the line from the junction to the right edge
  std::size_t dateGap;   // blanks between the tab's bottom right corner and the date
};
TabTexts FitTabTexts(const RunSettings& settings, const NewsItem& item);

// Reads an item's body for a writer: each call gives the next line to show,
// or false when the body has ended. The body ends at a line equal to the
// separator (not shown), after a line holding it (shown), and at the end of
// the file; empty lines with nothing after them but the end of the file are
// not part of the item. Only lines read for this item take part.
class BodyReading {
 public:
  enum class End { kNotYet, kSeparatorLine, kLineHoldingSeparator, kEndOfFile };

  explicit BodyReading(NewsReader& news) : news_(news) {}
  bool next(BodyLine& line);
  // What ended the body, once next() has said so.
  End end() const { return end_; }

 private:
  NewsReader& news_;
  End end_ = End::kNotYet;
};

}  // namespace bulletix
