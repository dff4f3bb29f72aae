// What one news item looks like in a bulletin, in every format: style 1 is
// tractor-feed paper with sprocket holes in both margins of a 69-column field,
// styles 2 to 7 put the heading in a folder tab drawn with one of six box
// sets. Full rows are 79 columns wide; no row is ever wider.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dos/bounded_text.h"
#include "news/news_reader.h"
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

// A few bytes of a row, kept in a record of sixteen: a margin, the end of a
// rule or of a row, a control code (never more than twelve bytes). The pens
// copy the record as one block. The room for sixteen also makes it larger
// than two registers, so that a builder hands it back through memory: put
// together byte by byte in registers, it stalled the processor on every code.
struct RowPiece {
  static constexpr std::size_t kCapacity = 16;
  std::array<char, kCapacity> bytes{};
  std::uint8_t size = 0;

  constexpr RowPiece() = default;
  constexpr explicit RowPiece(std::string_view text) { append(text); }
  // What does not fit the capacity is dropped.
  constexpr void append(std::string_view text) {
    for (char c : text) append(c);
  }
  constexpr void append(char c) {
    if (size < kCapacity) bytes[size++] = c;
  }
  constexpr std::string_view view() const { return {bytes.data(), size}; }
  // NOLINTNEXTLINE(google-explicit-constructor): handed straight to the row writers.
  constexpr operator std::string_view() const { return view(); }
};

// Every row ends with CR LF.
inline constexpr RowPiece kRowEnd{"\r\n"};

// Style 1's margins, five characters each side.
struct Margins {
  RowPiece left;
  RowPiece right;
};
inline constexpr Margins kPlainMargins{RowPiece("   | "), RowPiece(" |   ")};
inline constexpr Margins kPunchedMargins{RowPiece(" o | "), RowPiece(" | o ")};

// A rule: "---|", a run of 71 dashes and "|---", the margins' columns around
// the field's; punched, "-o-|" and "|-o-". Every dash is in the one run, which
// the .AVT bulletin sends as one repeat code.
inline constexpr std::size_t kRuleDashRun = kContentWidth + 2;
inline constexpr Margins kPlainRuleEnds{RowPiece("---|"), RowPiece("|---")};
inline constexpr Margins kPunchedRuleEnds{RowPiece("-o-|"), RowPiece("|-o-")};

// Odd values of the sprocket counter are punched rows.
inline bool IsPunchedRow(std::size_t sprocketCounter) { return sprocketCounter % 2 == 1; }
inline const Margins& BodyMargins(std::size_t sprocketCounter) {
  return IsPunchedRow(sprocketCounter) ? kPunchedMargins : kPlainMargins;
}
// The bottom rule after the body: the counter then stands at the body rows + 1.
inline const Margins& BottomRuleEnds(std::size_t sprocketCounter) {
  return IsPunchedRow(sprocketCounter) ? kPunchedRuleEnds : kPlainRuleEnds;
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
