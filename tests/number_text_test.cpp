/*
 * Feeds ParseNumber a table of texts and compares both parts of each result. The value is checked
 * for rejected texts too, so a failed parse has to come back as 0 and not as the digits read so
 * far.
 */
#include "run/number_text.h"

#include <gtest/gtest.h>

namespace bulletix {
namespace {

TEST(ParseNumber, AcceptsDecimalAndDollarHexWithinSigned32Bits) {
  struct Case {
    const char* text;
    std::int32_t value;
    bool ok;
  };
  for (const Case& c : {
           // Both bounds are tried: 2147483647 passes and 2147483648 fails, yet -2147483648
           // passes. "$80000000" is 2147483648 as well and has to fail, not wrap to a negative
           // number.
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
