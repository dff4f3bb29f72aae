/*
 * Renders the items found in the news file as one text, either aligned lines or a JSON array, and
 * leaves the writing to the caller. Both forms number the items from 1 in the order found and take
 * expiry and state from the same helpers, so they agree with each other.
 */
#include "news_tool/news_listing.h"

#include <cstdio>

#include "dos/shown_text.h"
#include "news_tool/new_item.h"
#include "os/cp437.h"

namespace bulletix::news_tool {

namespace {

std::string_view StateName(ItemState state) {
  switch (state) {
    case ItemState::kLive:
      return "live";
    case ItemState::kExpired:
      return "expired";
    case ItemState::kUnknown:
      break;
  }
  return "unknown";
}

// A text as wide as the column or wider is returned whole, never cut; "live" padded to 7 gets
// three spaces.
std::string Padded(std::string text, std::size_t width) {
  // The texts are counted in characters on the screen, not in bytes.
  std::size_t shown = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: the two bytes C3 A9 count as
  // one character.
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++shown;
  if (shown < width) text.append(width - shown, ' ');
  return text;
}

// A code page 437 text as UTF-8, every byte as the character a caller sees
// for it, but for the control bytes, which are kept.
std::string Cp437ToUtf8(std::string_view cp437) {
  std::string utf8;
  for (char c : cp437) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8.push_back(c);
    } else {
      AppendUtf8(utf8, Cp437Glyph(byte));
    }
  }
  return utf8;
}

std::string JsonString(std::string_view cp437) {
  std::string utf8 = Cp437ToUtf8(cp437);
  std::string json = "\"";
  for (char c : utf8) {
    // Compared as unsigned: where char is signed, the bytes of a multi-byte character would be
    // negative and be escaped as control bytes.
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json.push_back('\\');
      json.push_back(c);
    } else if (c == '\t') {
      json += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
      json += escape;
    } else {
      json.push_back(c);
    }
  }
  json.push_back('"');
  return json;
}

}  // namespace

std::string ItemsAsLines(const NewsFileItems& found, DateKey today, bool usDate) {
  // The digits of the highest number: with 12 items the width is 2 and item 3 gets one leading
  // space. No number is longer, so the subtraction below cannot wrap.
  std::size_t width = std::to_string(found.items.size()).size();
  std::string text;
  for (std::size_t i = 0; i < found.items.size(); ++i) {
    const FileItem& item = found.items[i];
    std::string number = std::to_string(i + 1);
    std::string expiry = IsoExpiryDate(item.expiryDate, usDate);
    // 10 fits a YYYY-MM-DD date and 7 the longest state name; a longer shown date pushes its own
    // line to the right. The spaces an empty heading leaves at the end are trimmed afterwards.
    text += std::string(width - number.size(), ' ') + number + "  " + Padded(ShownText(item.shownDate), 10) + "  " +
            Padded(expiry.empty() ? "never" : expiry, 10) + "  " +
            Padded(std::string(StateName(StateOn(item, today, usDate))), 7) + "  " + ShownText(item.heading);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += "\n";
  }
  return text;
}

std::string ItemsAsJson(const NewsFileItems& found, DateKey today, bool usDate) {
  std::string json = "[";
  for (std::size_t i = 0; i < found.items.size(); ++i) {
    const FileItem& item = found.items[i];
    std::string expiry = IsoExpiryDate(item.expiryDate, usDate);
    // The comma goes before each item but the first, so none is left over at the end.
    json += i == 0 ? "\n" : ",\n";
    json += "  {\"number\": " + std::to_string(i + 1) + ", \"shown\": " + JsonString(item.shownDate) +
            ", \"expires\": " + (expiry.empty() ? std::string("null") : "\"" + expiry + "\"") + ", \"state\": \"" +
            std::string(StateName(StateOn(item, today, usDate))) + "\", \"heading\": " + JsonString(item.heading) +
            ", \"body\": [";
    for (std::size_t b = 0; b < item.body.size(); ++b) json += (b == 0 ? "" : ", ") + JsonString(item.body[b]);
    json += "]}";
  }
  // Without items the brackets close on the same line, as "[]".
  json += found.items.empty() ? "]\n" : "\n]\n";
  return json;
}

}  // namespace bulletix::news_tool
