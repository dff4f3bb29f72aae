// What a maintenance run must make of a news file: the items as the reader
// cuts the file into them, and where each belongs afterwards. Shared by the
// maintenance fuzz targets.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "news/date_key.h"

namespace bulletix::fuzz {

// The separator of the fuzzed boards.
inline constexpr std::string_view kSeparator = "*****";

// Today on the fuzzed boards, and the control file that maintains them.
inline constexpr std::string_view kToday = "20-12-2026";
inline constexpr std::string_view kMaintainedControl =
    "ASCPATH news\r\nASCEXT\r\nNEWSPATH news.txt\r\nSTYLE 1\r\nSEPARATOR *****\r\n"
    "USEUSDATE NO\r\nRUNMAINT YES\r\n";

// The scratch board of the maintenance targets: its control file written and
// today fixed, once per process.
const std::string& MaintenanceBoard();

// The lines of a news file as its readers take them: a line ends at CR LF or
// a lone CR (at an LF in a text without any CR before its Ctrl-Z), a Ctrl-Z
// ends the text, and the empty lines with only the end of the file after them
// are no line of any item. Each line is whole, as it stands in the file.
struct NewsLines {
  std::vector<std::string_view> lines;
  std::string_view afterEnd;  // from the Ctrl-Z that ends the file on
};

NewsLines SplitLines(std::string_view input);

struct Item {
  std::string text;        // its lines as they are written: whole, each with CR LF
  std::string expiryDate;  // its second line; empty when it has none
};

struct ExpectedNews {
  std::vector<Item> items;
  std::string afterEnd;  // from the Ctrl-Z that ends the file on
};

// The items as maintenance reads them: a line ends at CR LF or a lone CR (at
// an LF in a text without any CR), and what it says is read from its first
// characters up to the maintenance line length; the first two lines are the
// dates, then lines up to and with one equal to the separator; empty lines
// with only the end of the file after them are no item.
ExpectedNews SplitItems(std::string_view input);

// Where each item must be after the run: the expired ones (an expiry date
// on or before today) in the archive, every other one in the news file, each
// in its order, and the bytes after a Ctrl-Z at the end of the news file.
struct ExpectedFiles {
  std::string news;
  std::string archive;  // what the run adds to it
  std::size_t expired = 0;
};

ExpectedFiles Route(const ExpectedNews& items, DateKey today);

}  // namespace bulletix::fuzz
