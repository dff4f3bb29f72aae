// bulletix-news's Atom feed as a document: its escaping and its code page 437
// texts in UTF-8, the ids that stay the same for the same item and differ for
// others, the times of the feed and its entries in both date layouts, the
// title and author, and the --link check; and the SHA-1 and name-based UUIDs
// the ids are made of, against published values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "news_tool/atom_feed.h"
#include "news_tool/name_uuid.h"

namespace bulletix::news_tool {
namespace {

// The texts of every element `name` in the document, in order.
std::vector<std::string> Texts(const std::string& xml, const std::string& name) {
  std::vector<std::string> texts;
  std::string open = "<" + name;
  std::string close = "</" + name + ">";
  for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    char after = xml[at + open.size()];
    if (after != '>' && after != ' ') continue;
    std::size_t begin = xml.find('>', at) + 1;
    texts.push_back(xml.substr(begin, xml.find(close, begin) - begin));
  }
  return texts;
}

// The ids of the entries (the first id is the feed's).
std::vector<std::string> EntryIds(const std::string& xml) {
  std::vector<std::string> ids = Texts(xml, "id");
  ids.erase(ids.begin());
  return ids;
}

FeedItem Item(std::string shown, std::string expiry, std::string heading, std::vector<std::string> body = {}) {
  return FeedItem{std::move(shown), std::move(expiry), std::move(heading), std::move(body)};
}

FeedRequest Request(std::vector<FeedItem> items) {
  FeedRequest request;
  request.items = std::move(items);
  request.boardName = "Night Owl BBS";
  request.link = "https://bbs.example/";
  request.fileModified = 1'798'761'599;  // 2026-12-31T23:59:59Z
  return request;
}

std::string Hex(const Sha1Digest& digest) {
  std::string hex;
  for (std::uint8_t byte : digest) {
    constexpr char kDigits[] = "0123456789abcdef";
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

TEST(NameUuid, Sha1AndVersion5MatchThePublishedValues) {
  struct Case {
    std::string bytes;
    const char* digest;
  };
  // Empty, one block, the 56 bytes that push the length into a second block,
  // and many blocks.
  const Case cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1'000'000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Sha1(c.bytes)), c.digest) << c.bytes.size() << " bytes";

  // RFC 4122's DNS namespace.
  constexpr Uuid kDns = {0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1,
                         0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
  EXPECT_EQ(UuidUrn(NameBasedUuid(kDns, "python.org")), "urn:uuid:886313e1-3b8a-5372-9b90-0c9aee199e5d");
}

TEST(AtomFeed, TextsAreEscapedUtf8AndControlBytesTheirScreenSymbols) {
  FeedRequest request =
      Request({Item("01-01-2027", "31-12-2027", "Caf\x82 <new> & \"old\" 'files'",
                    {"tab\there", std::string("\x01\x1b[1m\x7f\0|", 8), "", "\xc9\xcd\xbb \xb0\xdb"})});
  std::string xml = AtomFeed(request);
  EXPECT_EQ(Texts(xml, "title")[1], "Café &lt;new&gt; &amp; &quot;old&quot; &apos;files&apos;");
  EXPECT_EQ(Texts(xml, "content")[0], "tab\there\n☺←[1m⌂ |\n\n╔═╗ ░█");
  // Nothing XML 1.0 refuses, even as a reference: no control byte but the
  // tab and the line feeds between the body's lines.
  for (char c : xml) {
    auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 || byte == '\t' || byte == '\n') << "byte " << int(byte);
  }
  EXPECT_EQ(xml.find("&#"), std::string::npos);

  // The title and the link as given in UTF-8: a byte of no UTF-8 character
  // is the replacement character, a control character its symbol.
  request.title = "Nachrichten \xc3\xbc \xff\x07";
  request.link = "https://bbs.example/?a=1&b=\"2\"";
  xml = AtomFeed(request);
  EXPECT_EQ(Texts(xml, "title")[0], "Nachrichten ü �•");
  EXPECT_NE(xml.find("<link rel=\"alternate\" href=\"https://bbs.example/?a=1&amp;b=&quot;2&quot;\"/>"),
            std::string::npos);
}

TEST(AtomFeed, AnItemKeepsItsIdAndEveryOtherItemHasItsOwn) {
  std::vector<FeedItem> items = {
      Item("01-01-2027", "31-01-2027", "Node 2 is down"),
      Item("01-01-2027", "31-01-2027", "Node 2 is down"),  // an exact twin
      Item("02-01-2027", "31-01-2027", "Node 2 is down"),
      Item("01-01-2027", "01-02-2027", "Node 2 is down"),
      Item("01-01-2027", "31-01-2027", "Node 3 is down"),
  };
  std::vector<std::string> ids = EntryIds(AtomFeed(Request(items)));
  ASSERT_EQ(ids.size(), items.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(ids[i].rfind("urn:uuid:", 0), 0u) << ids[i];
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]) << "items " << j + 1 << " and " << i + 1;
  }
  // The same run again, a body written anew, and the items in another order
  // with one removed: every item keeps its id.
  EXPECT_EQ(EntryIds(AtomFeed(Request(items))), ids);
  std::vector<FeedItem> edited = {items[4], items[0], items[1], items[3]};
  edited[0].body = {"Back up at noon."};
  EXPECT_EQ(EntryIds(AtomFeed(Request(edited))), (std::vector<std::string>{ids[4], ids[0], ids[1], ids[3]}));

  // Another board, or the same board at another link, is another feed with
  // other ids.
  std::string feedId = Texts(AtomFeed(Request(items)), "id")[0];
  for (auto change : {+[](FeedRequest& r) { r.boardName = "Night Owl BBS 2"; },
                      +[](FeedRequest& r) { r.link = "https://other.example/"; }}) {
    FeedRequest other = Request(items);
    change(other);
    std::string xml = AtomFeed(other);
    EXPECT_NE(Texts(xml, "id")[0], feedId);
    EXPECT_NE(EntryIds(xml)[0], ids[0]);
  }
}

TEST(AtomFeed, UpdatedIsTheShownDateWhenItIsOneElseTheFileTime) {
  constexpr const char* kFileTime = "2026-12-31T23:59:59Z";
  struct Case {
    const char* shown;
    bool usDate;
    const char* updated;
  };
  const Case cases[] = {
      {"03-06-1996", false, "1996-06-03T00:00:00Z"},
      {"06-03-1996", true, "1996-06-03T00:00:00Z"},
      {"03/06/1996  ", false, "1996-06-03T00:00:00Z"},  // other marks and trailing blanks
      {"29-02-2000", false, "2000-02-29T00:00:00Z"},
      {"29-02-2100", false, kFileTime},  // no leap day that year, though the board's dates take it
      {"13-06-1996", true, kFileTime},   // month 13 in the US layout
      {"31-06-1996", false, kFileTime},
      {"03-06-1996 noon", false, kFileTime},
      {"Summer 96", false, kFileTime},
      {"", false, kFileTime},
  };
  for (const Case& c : cases) {
    FeedRequest request = Request({Item(c.shown, "31-12-2099", "Heading")});
    request.usDate = c.usDate;
    std::vector<std::string> updated = Texts(AtomFeed(request), "updated");
    EXPECT_EQ(updated[0], kFileTime);
    EXPECT_EQ(updated[1], c.updated) << '"' << c.shown << "\" usDate " << c.usDate;
  }

  // The file's time as a UTC date-time, from the seconds alone.
  struct Time {
    std::int64_t seconds;
    const char* text;
  };
  const Time times[] = {
      {0, "1970-01-01T00:00:00Z"},
      {-1, "1969-12-31T23:59:59Z"},
      {951'782'400, "2000-02-29T00:00:00Z"},
      {4'102'444'800, "2100-01-01T00:00:00Z"},
      {253'402'300'800, "9999-12-31T23:59:59Z"},  // year 10000 has no four digits
  };
  for (const Time& t : times) {
    FeedRequest request = Request({});
    request.fileModified = t.seconds;
    EXPECT_EQ(Texts(AtomFeed(request), "updated")[0], t.text) << t.seconds;
  }
}

TEST(AtomFeed, TitleAuthorAndLinks) {
  FeedRequest request = Request({Item("01-01-2027", "31-12-2027", "One")});
  request.boardName = "  Night Owl BBS  ";
  std::string xml = AtomFeed(request);
  EXPECT_EQ(Texts(xml, "title")[0], "Night Owl BBS News");
  EXPECT_EQ(Texts(xml, "name"), std::vector<std::string>{"Night Owl BBS"});
  // The board's page, for the feed and for each entry.
  std::string link = "<link rel=\"alternate\" href=\"https://bbs.example/\"/>";
  std::size_t first = xml.find(link);
  ASSERT_NE(first, std::string::npos);
  EXPECT_GT(xml.find(link, first + 1), xml.find("<entry>"));
  EXPECT_NE(xml.find("<feed xmlns=\"http://www.w3.org/2005/Atom\">"), std::string::npos);
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u);

  // Without BBSNAME, and without a link: no link at all.
  request.boardName = "";
  request.link = "";
  xml = AtomFeed(request);
  EXPECT_EQ(Texts(xml, "title")[0], "News");
  EXPECT_EQ(Texts(xml, "name"), std::vector<std::string>{"Sysop"});
  EXPECT_EQ(xml.find("<link"), std::string::npos);

  // No items: a feed with no entry.
  xml = AtomFeed(Request({}));
  EXPECT_EQ(xml.find("<entry"), std::string::npos);
  EXPECT_EQ(Texts(xml, "updated").size(), 1u);
  EXPECT_EQ(xml.substr(xml.size() - 8), "</feed>\n");
}

TEST(AtomFeed, LinkMustBeAnAbsoluteUrlOfPlainText) {
  struct Case {
    const char* link;
    const char* problem;  // a word of it, or "" for none
  };
  const Case cases[] = {
      {"https://bbs.example/", ""},
      {"http://bbs.example:8080/news?x=1#top", ""},
      {"gopher+x.1://bbs.example", ""},
      {"https://b\xc3\xbc\x63her.example/", ""},  // an IRI's letters
      {"bbs.example/news", "absolute"},
      {"://bbs.example/", "absolute"},
      {"1http://bbs.example/", "absolute"},
      {"ht tp://bbs.example/", "absolute"},
      {"https://", "absolute"},
      {"", "absolute"},
      {"https://bbs.example/my news", "blank"},
      {"https://bbs.example/\tx", "control"},
      {"https://bbs.example/\x7f", "control"},
      {"https://bbs.example/\xe9", "UTF-8"},
  };
  for (const Case& c : cases) {
    std::string problem = LinkProblem(c.link);
    if (std::string(c.problem).empty()) {
      EXPECT_EQ(problem, "") << c.link;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.link << ": " << problem;
    }
  }
}

}  // namespace
}  // namespace bulletix::news_tool
