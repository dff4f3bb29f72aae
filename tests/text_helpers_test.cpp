/*
 * Pins down the text helpers for settings with small tables of inputs and exact results: trimming,
 * centring, padding, upper-casing, replacing and number parsing. The cases sit mostly at the
 * edges, such as empty text, a width shorter than the text, bytes outside ASCII and the ends of
 * the 32-bit range.
 */
#include "settings/text_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bulletix {
namespace {

TEST(TrimLeadingBlanks, RemovesOnlyLeadingCharacter32) {
  EXPECT_EQ(TrimLeadingBlanks("   abc").view(), "abc");
  EXPECT_EQ(TrimLeadingBlanks("\tabc").view(), "\tabc");
  EXPECT_EQ(TrimLeadingBlanks("").view(), "");
  EXPECT_EQ(TrimLeadingBlanks("    ").view(), "");
  EXPECT_EQ(TrimLeadingBlanks(" a b ").view(), "a b ");
}

TEST(CentreText, PutsHalfTheFreeWidthInFrontAndNothingBehind) {
  struct Case {
    const char* text;
    std::size_t width;
    const char* centred;
  };
  // The blanks in front are half the free width, rounded down: "ABC" in 10 leaves 7 and gets 3,
  // the same as in 9, which leaves 6. Text wider than the field is cut at the right.
  for (const Case& c : {Case{"ABC", 10, "   ABC"}, Case{"ABC", 9, "   ABC"}, Case{"ABC", 3, "ABC"},
                        Case{"ABC", 2, "AB"}, Case{"ABC", 0, ""}, Case{"", 5, "  "}}) {
    EXPECT_EQ(CentreText(c.text, c.width).view(), c.centred) << c.text << " in " << c.width;
  }
  std::string banner(41, 'x');
  EXPECT_EQ(CentreText(banner, 80).view(), std::string(19, ' ') + banner);
}

TEST(PadRight, FillsUpToTheWidthOrCuts) {
  EXPECT_EQ(PadRight("ABC", '.', 6).view(), "ABC...");
  EXPECT_EQ(PadRight("ABC", '.', 2).view(), "AB");
  EXPECT_EQ(PadRight("", '\xC4', 80).view(), std::string(80, '\xC4'));
}

TEST(UpperCaseAscii, ChangesOnlyAtoZ) {
  EXPECT_EQ(UpperCaseAscii("c:\\bbs\\news").view(), "C:\\BBS\\NEWS");
  // The other bytes tried below are the neighbours of the letter ranges: "`" and "{" enclose a to
  // z, and "@" comes just before A.
  EXPECT_EQ(UpperCaseAscii("\x82").view(), "\x82");  // an accented e stays
  EXPECT_EQ(UpperCaseAscii("az{`@").view(), "AZ{`@");
}

TEST(ReplaceAll, ReplacesEveryOccurrenceIgnoringCaseOnce) {
  BoundedText target("Welcome to @BBS@ and @bbs@!");
  ReplaceAll("@bbs@", "Night Owl", target, 80);
  EXPECT_EQ(target.view(), "Welcome to Night Owl and Night Owl!");

  target = BoundedText("Welcome to @BBS@ and @bbs@!");
  // The replacement matches the search text itself, so a search that started again inside what it
  // had just inserted would never end.
  ReplaceAll("@bbs@", "@BBS@", target, 80);
  EXPECT_EQ(target.view(), "Welcome to @BBS@ and @BBS@!");

  target = BoundedText("Welcome to @BBS@!");
  // An empty search text leaves the target as it is.
  ReplaceAll("", "x", target, 80);
  EXPECT_EQ(target.view(), "Welcome to @BBS@!");

  target = BoundedText("@bbs@@bbs@");
  // Two replacements of 50 characters would make 100; the result stops at the limit of 80.
  ReplaceAll("@bbs@", std::string(50, 'n'), target, 80);
  EXPECT_EQ(target.view(), std::string(80, 'n'));

  target = BoundedText("aaaa");
  ReplaceAll("aa", "b", target, 80);
  EXPECT_EQ(target.view(), "bb");  // no overlapping occurrences
}

TEST(ParseNumber, AcceptsDecimalAndDollarHexWithinSigned32Bits) {
  struct Case {
    const char* text;
    std::int32_t value;
    bool ok;
  };
  // The sign comes before the dollar, so "-$10" is -16. The negative end reaches one further than
  // the positive: -2147483648 parses, while 2147483648 and the same number as $80000000 fail. A
  // failed parse also gives the value 0, so only `ok` tells it from a real zero.
  for (const Case& c : {
           Case{"3", 3, true},
           Case{"  7", 7, true},
           Case{"+12", 12, true},
           Case{"-1", -1, true},
           Case{"$0F", 15, true},
           Case{"$ff", 255, true},
           Case{"-$10", -16, true},
           Case{"2147483647", 2147483647, true},
           Case{"-2147483648", INT32_MIN, true},
           Case{"2147483648", 0, false},
           Case{"$80000000", 0, false},
           Case{"3 ", 0, false},  // a trailing blank makes the parse fail
           Case{"7 ; comment", 0, false},
           Case{"", 0, false},
           Case{"   ", 0, false},
           Case{"+", 0, false},
           Case{"$", 0, false},
           Case{"12a", 0, false},
           Case{"\t3", 0, false},  // only character 32 is skipped
           Case{"0x10", 0, false},
           Case{"99999999999999999999", 0, false},
       }) {
    ParsedNumber parsed = ParseNumber(c.text);
    EXPECT_EQ(parsed.ok, c.ok) << '"' << c.text << '"';
    EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace bulletix
