// The items of a news file as its bytes hold them, for a program that changes
// the file item by item (bulletix-news): where each item starts and ends,
// found by the rules maintenance splits the file with (news_split.h), so that
// an item taken out or put in moves whole and every other byte of the file
// stays as it was: its line ends, its other items, and whatever follows a
// final Ctrl-Z.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "news/date_key.h"

namespace bulletix {

// One item: its date lines, its heading and its body as the file holds them
// (without line ends), and its place in the bytes.
struct FileItem {
  std::size_t begin = 0;  // its first byte
  std::size_t end = 0;    // after the line end of its last line
  std::string_view shownDate;
  std::string_view expiryDate;
  std::string_view heading;
  std::vector<std::string_view> body;  // the lines after the heading, the separator line not among them
  bool hasHeading = false;             // false: the file ends inside its header
  bool endsAtSeparator = false;        // false: the file ends inside it
  bool endsWithLineEnd = true;         // false: its last line is the last of the file, with no line end
};

struct NewsFileItems {
  std::vector<FileItem> items;
  // Where the text of the items ends: what follows (empty lines, a Ctrl-Z and
  // anything after it) is no item.
  std::size_t textEnd = 0;
  // The line end the file's lines have: that of its first line (CR LF for a
  // file with none).
  std::string_view lineEnd = "\r\n";
};

// `bytes` must outlive the result. An item ends at a line that equals
// `separator` (an empty separator: at an empty line), or at the end of the
// text; empty lines with nothing after them are no item.
NewsFileItems FindNewsItems(std::string_view bytes, std::string_view separator);

// An item to be written, in code page 437, without line ends.
struct NewItem {
  std::string shownDate;
  std::string expiryDate;
  std::string heading;
  std::vector<std::string> body;
};

// The file's bytes with `item` first, or after the last item (`atEnd`): its
// lines, the separator line last, each with the file's own line end (a last
// line of the file without one gets it first). The last item must end at
// its separator line for an item to go after it.
std::string WithItemAdded(std::string_view bytes, const NewsFileItems& found, const NewItem& item,
                          std::string_view separator, bool atEnd);

// The file's bytes without the items numbered `numbers` (1 = the first;
// each must be a number of an item), every other byte as it was.
std::string WithItemsRemoved(std::string_view bytes, const NewsFileItems& found,
                             const std::vector<std::size_t>& numbers);

// An item's state on `today`, as maintenance judges it; with no today (a
// clock outside the years the dates can express) an item that has an
// expiry date is of no known state.
enum class ItemState { kLive, kExpired, kUnknown };
ItemState StateOn(const FileItem& item, DateKey today, bool usDate);

}  // namespace bulletix
