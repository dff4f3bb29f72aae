// The operation codes of the I/O failure report: distinct, and all in the
// manual with what they mean.
#include "dos/io_sites.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "runtime/run_end.h"
#include "runtime/run_end_for_tests.h"

namespace bulletix {
namespace {

// Gives the form the failure report prints, so area 0x0001 with operation 0x0010 becomes
// "0001:0010".
std::string Code(const IoSite& site) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", site.area, site.operation);
  return text;
}

TEST(IoSites, EveryOperationHasItsOwnCode) {
  std::set<std::string> codes;
  // The insert's second is false once the set holds the code, so the later of two sites sharing
  // one is named.
  for (const IoSite& site : AllIoSites()) EXPECT_TRUE(codes.insert(Code(site)).second) << Code(site);
}

TEST(IoSites, TheManualListsEveryCodeWithItsMeaning) {
  std::ifstream in(BULLETIX_SOURCE_DIR "/docs/runtime-errors.md");
  ASSERT_TRUE(in) << "docs/runtime-errors.md is missing";
  std::stringstream manual;
  manual << in.rdbuf();
  for (const IoSite& site : AllIoSites()) {
    // The row is searched for byte for byte, so rewording a site's text fails here until the
    // manual's row matches.
    std::string row = "| `" + Code(site) + "` | " + site.what + " |";
    EXPECT_NE(manual.str().find(row), std::string::npos) << "missing row: " << row;
  }
}

TEST(IoFailureReport, IsThreeDigitsAndEightUpperCaseHexDigits) {
  EXPECT_EQ(IoFailureReport(2, io_site::kControlFileOpen), "Runtime error 002 at 0001:0010.\r\n");
  // Hex letters show the upper case, which the all-digit code above cannot.
  EXPECT_EQ(IoFailureReport(101, IoSite{0xABCD, 0x00EF, ""}), "Runtime error 101 at ABCD:00EF.\r\n");
}

}  // namespace
}  // namespace bulletix
