// The news as an Atom 1.0 feed (RFC 4287), for a board's web page and its
// callers' feed readers: one entry per live item, in the news file's order.
//
// The feed's id is made from BBSNAME and --link, and each entry's from the
// feed's id and the item's shown date line, expiry date line and heading, as
// the file holds them, with the count of the same three lines among the items
// before it (two items alike in all three lines are the first and the second
// of them). So an item is the same entry from run to run while those lines
// stay as they are: an edit of its body keeps its id, and a new heading or
// date makes it a new entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bulletix::news_tool {

// One item as the news file holds it, in code page 437, without line ends.
struct FeedItem {
  std::string shownDate;
  std::string expiryDate;
  std::string heading;
  std::vector<std::string> body;
};

struct FeedRequest {
  std::vector<FeedItem> items;    // the live items, in file order
  std::string boardName;          // BBSNAME, code page 437
  std::string title;              // --title, UTF-8; empty: BBSNAME and "News"
  std::string link;               // --link, or empty
  bool usDate = false;            // the layout of the date lines (USEUSDATE)
  std::int64_t fileModified = 0;  // the news file's time, seconds since 1970 (UTC)
};

// The feed document, UTF-8. Its texts are the items' code page 437
// characters; a control byte shows as its screen symbol (XML cannot hold
// them), but the tab, which stays. An entry's `updated` is the midnight (UTC)
// of its shown date when that line is a date in the board's layout, else the
// news file's time, as is the feed's.
std::string AtomFeed(const FeedRequest& request);

// What is wrong with a --link value, in words, or "" when it is an absolute
// URL (a scheme, "://" and more) of UTF-8 text without blanks or control
// characters.
std::string LinkProblem(std::string_view link);

}  // namespace bulletix::news_tool
