// The news as an Atom 1.0 feed, for a board's web page and its callers' feed
// readers: one entry per live item, in the news file's order.
#pragma once

#include <cstdint>
#include <string>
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

// The feed document, UTF-8.
std::string AtomFeed(const FeedRequest& request);

}  // namespace bulletix::news_tool
