#include "news/news_items.h"

#include <algorithm>

#include "files/physical_lines.h"
#include "news/news_split.h"

namespace bulletix {

namespace {

// The place right after a line, its line end included.
std::size_t AfterLine(const PhysicalLine& line) { return line.offset + line.text.size() + line.endLength; }

std::string_view LineEndOf(const PhysicalFile& file) {
  for (const PhysicalLine& line : file.lines) {
    if (line.endLength == 2) return "\r\n";
    if (line.endLength == 1) return file.unixLines ? "\n" : "\r";
  }
  return "\r\n";
}

// The item's lines with `lineEnd` after each, the separator line last.
std::string ItemText(const NewItem& item, std::string_view separator, std::string_view lineEnd) {
  std::string text;
  auto line = [&](std::string_view part) {
    text.append(part);
    text.append(lineEnd);
  };
  line(item.shownDate);
  line(item.expiryDate);
  line(item.heading);
  for (const std::string& body : item.body) line(body);
  line(separator);
  return text;
}

}  // namespace

NewsFileItems FindNewsItems(std::string_view bytes, std::string_view separator) {
  PhysicalFile file = SplitPhysicalLines(bytes);
  NewsFileItems found;
  found.lineEnd = LineEndOf(file);
  // Maintenance reads on while a line that is not empty remains.
  std::size_t remaining = file.count();
  while (remaining > 0 && file.lines[remaining - 1].text.empty()) --remaining;
  std::size_t next = 0;
  while (next < remaining) {
    FileItem item;
    item.begin = file.lines[next].offset;
    item.shownDate = file.lines[next].text;
    std::size_t last = next++;
    if (next < remaining) {
      item.expiryDate = file.lines[next].text;
      last = next++;
      while (next < remaining) {
        last = next;
        std::string_view line = file.lines[next++].text;
        if (EndsMaintainedItem(line, separator)) {
          item.endsAtSeparator = true;
          break;
        }
        if (!item.hasHeading) {
          item.heading = line;
          item.hasHeading = true;
        } else {
          item.body.push_back(line);
        }
      }
    }
    item.end = AfterLine(file.lines[last]);
    item.endsWithLineEnd = file.lines[last].endLength > 0;
    found.textEnd = item.end;
    found.items.push_back(std::move(item));
  }
  return found;
}

std::string WithItemAdded(std::string_view bytes, const NewsFileItems& found, const NewItem& item,
                          std::string_view separator, bool atEnd) {
  std::string text = ItemText(item, separator, found.lineEnd);
  std::size_t place = 0;
  if (atEnd && !found.items.empty()) {
    const FileItem& last = found.items.back();
    place = last.end;
    if (!last.endsWithLineEnd) text.insert(0, found.lineEnd);
  }
  // Where a lone CR ends the lines, an LF right after the item would join
  // the CR of its last line as a CR LF, and the LF would go from the line
  // after it: the item's last line ends with CR LF then.
  if (found.lineEnd == "\r" && place < bytes.size() && bytes[place] == '\n') text.push_back('\n');
  std::string result;
  result.reserve(bytes.size() + text.size());
  result.append(bytes.substr(0, place));
  result.append(text);
  result.append(bytes.substr(place));
  return result;
}

std::string WithItemsRemoved(std::string_view bytes, const NewsFileItems& found,
                             const std::vector<std::size_t>& numbers) {
  std::vector<bool> removed(found.items.size(), false);
  for (std::size_t number : numbers) removed[number - 1] = true;
  std::string result;
  result.reserve(bytes.size());
  std::size_t kept = 0;  // the bytes before this place are in the result, or removed
  for (std::size_t i = 0; i < found.items.size(); ++i) {
    if (!removed[i]) continue;
    result.append(bytes.substr(kept, found.items[i].begin - kept));
    kept = found.items[i].end;
  }
  result.append(bytes.substr(kept));
  return result;
}

ItemState StateOn(const FileItem& item, DateKey today, bool usDate) {
  std::string_view expiry = item.expiryDate.substr(0, kMaintenanceLineLength);
  if (today == kNoDateKey && DateTextToKey(expiry, usDate) != kNoDateKey) return ItemState::kUnknown;
  return IsCurrentItem(expiry, today, usDate) ? ItemState::kLive : ItemState::kExpired;
}

}  // namespace bulletix
