// What `list` prints of the news file's items: one line per item, or a JSON
// array for scripts. The texts are code page 437 in the file and UTF-8 here.
#pragma once

#include <string>

#include "news/date_key.h"
#include "news/news_items.h"

namespace bulletix::news_tool {

// "  1  03-06-1996  2027-01-31  live     New file areas are online", a line
// each, in file order: the number, the shown date line, the expiry date
// (YYYY-MM-DD, or never), its state on `today` (live, expired, or unknown
// with the clock wrong), and the heading.
std::string ItemsAsLines(const NewsFileItems& found, DateKey today, bool usDate);

// [{"number": 1, "shown": "03-06-1996", "expires": "2027-01-31" (or null),
//   "state": "live" (or "expired"), "heading": "...", "body": ["...", ...]}, ...]
std::string ItemsAsJson(const NewsFileItems& found, DateKey today, bool usDate);

}  // namespace bulletix::news_tool
