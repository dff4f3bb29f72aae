#include "news_tool/atom_feed.h"

#include <cstdio>
#include <map>

#include "news/date_key.h"
#include "news_tool/name_uuid.h"
#include "os/cp437.h"

namespace bulletix::news_tool {

namespace {

// The namespace of the names every board's feed and entries are identified by.
constexpr Uuid kFeedSpace = {0xfb, 0x56, 0x79, 0xe4, 0x6e, 0x9a, 0x41, 0x9e,
                             0x99, 0x44, 0x1b, 0x8a, 0x5d, 0xbb, 0x7e, 0xbb};

constexpr char32_t kReplacementCharacter = 0xFFFD;

// A character as the document holds it: the five that mark XML up as
// references, a control character but the tab as its screen symbol.
void AppendXml(std::string& xml, char32_t c) {
  switch (c) {
    case '&':
      xml += "&amp;";
      return;
    case '<':
      xml += "&lt;";
      return;
    case '>':
      xml += "&gt;";
      return;
    case '"':
      xml += "&quot;";
      return;
    case '\'':
      xml += "&apos;";
      return;
    default:
      break;
  }
  if (c != '\t' && (c < 0x20 || c == 0x7F)) c = Cp437Glyph(static_cast<unsigned char>(c));
  AppendUtf8(xml, c);
}

std::string XmlFromCp437(std::string_view cp437) {
  std::string xml;
  for (char c : cp437) {
    auto byte = static_cast<unsigned char>(c);
    AppendXml(xml, byte == '\t' ? char32_t{'\t'} : Cp437Glyph(byte));
  }
  return xml;
}

// A text given in UTF-8 (--title, --link); a byte that starts no UTF-8
// character is the replacement character.
std::string XmlFromUtf8(std::string_view utf8) {
  std::string xml;
  for (std::size_t at = 0; at < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte < 0x80) {
      AppendXml(xml, byte);
      ++at;
      continue;
    }
    Utf8Character character = DecodeUtf8(utf8, at);
    AppendXml(xml, character.length == 0 ? kReplacementCharacter : character.codePoint);
    at += character.length == 0 ? 1 : character.length;
  }
  return xml;
}

std::string Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string DateTime(std::int64_t year, unsigned month, unsigned day, std::int64_t second) {
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(year), month, day,
                static_cast<long long>(second / 3600), static_cast<long long>(second / 60 % 60),
                static_cast<long long>(second % 60));
  return text;
}

// Seconds since 1970 as a UTC date-time, by the proleptic Gregorian calendar
// (the days counted in eras of 400 years, each from 1 March); a time before
// year 1 or after 9999 is held at the first or the last second of those years.
std::string UtcDateTime(std::int64_t seconds) {
  constexpr std::int64_t kDay = 86'400;
  constexpr std::int64_t kFirst = -62'135'596'800;  // 0001-01-01T00:00:00Z
  constexpr std::int64_t kLast = 253'402'300'799;   // 9999-12-31T23:59:59Z
  if (seconds < kFirst) seconds = kFirst;
  if (seconds > kLast) seconds = kLast;
  std::int64_t days = seconds / kDay;
  std::int64_t second = seconds % kDay;
  if (second < 0) {
    second += kDay;
    --days;
  }
  days += 719'468;  // from 0000-03-01
  std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
  std::int64_t dayOfEra = days - era * 146'097;
  std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  auto day = static_cast<unsigned>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  auto month = static_cast<unsigned>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return DateTime(year, month, day, second);
}

// The midnight of the shown date when the line is a date of the board's
// layout that the calendar has, else `otherwise`.
std::string ShownDateTime(std::string_view shownDate, bool usDate, const std::string& otherwise) {
  if (!IsBareDateText(shownDate, usDate)) return otherwise;
  DateFields date = ReadDateFields(shownDate, usDate);
  // IsValidDate takes every fourth year for a leap year, as the board's
  // dates do; the feed's calendar leaves out 29 February of 1900, 2100 ...
  bool leapDay = date.month == 2 && date.day == 29;
  bool leapYear = date.year % 4 == 0 && (date.year % 100 != 0 || date.year % 400 == 0);
  if (date.year < 1 || !IsValidDate(date.year, date.month, date.day) || (leapDay && !leapYear)) return otherwise;
  return DateTime(date.year, date.month, date.day, 0);
}

// A text as a part of a name: its length first, so that no two lists of
// texts make the same name.
std::string NamePart(std::string_view text) { return std::to_string(text.size()) + ":" + std::string(text); }

void Element(std::string& xml, std::string_view indent, std::string_view name, const std::string& text) {
  xml += std::string(indent) + "<" + std::string(name) + ">" + text + "</" + std::string(name) + ">\n";
}

}  // namespace

std::string AtomFeed(const FeedRequest& request) {
  std::string fileTime = UtcDateTime(request.fileModified);
  std::string board = Trimmed(request.boardName);
  std::string link = XmlFromUtf8(request.link);
  Uuid feedId = NameBasedUuid(kFeedSpace, NamePart(request.boardName) + NamePart(request.link));

  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
  Element(xml, "  ", "id", UuidUrn(feedId));
  std::string title = !request.title.empty() ? XmlFromUtf8(request.title)
                      : board.empty()        ? "News"
                                             : XmlFromCp437(board) + " News";
  xml += "  <title type=\"text\">" + title + "</title>\n";
  Element(xml, "  ", "updated", fileTime);
  xml += "  <author>\n";
  Element(xml, "    ", "name", board.empty() ? "Sysop" : XmlFromCp437(board));
  xml += "  </author>\n";
  if (!request.link.empty()) xml += "  <link rel=\"alternate\" href=\"" + link + "\"/>\n";
  Element(xml, "  ", "generator", "bulletix-news");

  std::map<std::string, int> seen;  // the items of each name so far
  for (const FeedItem& item : request.items) {
    std::string name = NamePart(item.shownDate) + NamePart(item.expiryDate) + NamePart(item.heading);
    int twin = seen[name]++;
    xml += "  <entry>\n";
    Element(xml, "    ", "id", UuidUrn(NameBasedUuid(feedId, name + NamePart(std::to_string(twin)))));
    xml += "    <title type=\"text\">" + XmlFromCp437(item.heading) + "</title>\n";
    Element(xml, "    ", "updated", ShownDateTime(item.shownDate, request.usDate, fileTime));
    if (!request.link.empty()) xml += "    <link rel=\"alternate\" href=\"" + link + "\"/>\n";
    std::string content;
    for (std::size_t i = 0; i < item.body.size(); ++i) content += (i == 0 ? "" : "\n") + XmlFromCp437(item.body[i]);
    xml += "    <content type=\"text\">" + content + "</content>\n";
    xml += "  </entry>\n";
  }
  xml += "</feed>\n";
  return xml;
}

std::string LinkProblem(std::string_view link) {
  std::size_t mark = link.find("://");
  bool scheme = mark != std::string_view::npos && mark > 0;
  for (std::size_t i = 0; scheme && i < mark; ++i) {
    auto c = static_cast<unsigned char>(link[i]);
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    scheme = letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
  }
  if (!scheme || mark + 3 == link.size())
    return "the link is no absolute URL: give the board's web page with its scheme, as https://bbs.example/";
  for (std::size_t at = 0; at < link.size();) {
    auto byte = static_cast<unsigned char>(link[at]);
    if (byte == ' ') return "the link holds a blank: write it as %20";
    if (byte < 0x20 || byte == 0x7F) return "the link holds a control character";
    if (byte < 0x80) {
      ++at;
      continue;
    }
    Utf8Character character = DecodeUtf8(link, at);
    if (character.length == 0) return "the link holds bytes that are no UTF-8 text";
    at += character.length;
  }
  return "";
}

}  // namespace bulletix::news_tool
