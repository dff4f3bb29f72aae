// FileExists: a directory search for one name, as DOS makes it, with its error
// code for the caller.

#include <gtest/gtest.h>

#include <string>

#include "dos/directory_search.h"
#include "dos/directory_search_for_tests.h"
#include "support/scratch_dir.h"

namespace bulletix {
namespace {

using testing::ScopedCurrentDirectory;
using testing::ScratchDir;

struct SearchCase {
  const char* name;
  bool found;
  int error;
};

TEST(FileExists, SearchesLikeADirectorySearch) {
  ScratchDir dir;
  dir.write("config.xeb", "");
  dir.write(".hidden", "");
  dir.makeDirectory("sys/node1");
  dir.write("sys/CONFIG.12", "");
  ScopedCurrentDirectory inDir(dir.path());

  const SearchCase cases[] = {
      {"CONFIG.XEB", true, 0},  // any case of the name
      {"config.xeb", true, 0},
      {".HIDDEN", true, 0},  // hidden entries count
      {"SYS", true, 0},      // and so do directories
      {"sys\\node1", true, 0},
      {"SYS/CONFIG.12", true, 0},
      {"CONFIG.1", false, 2},  // the directory exists, the name does not
      {"SYS\\CONFIG.1", false, 2},
      {"NOWHERE\\CONFIG.XEB", false, 3},     // a directory on the way is missing
      {"CONFIG.XEB\\CONFIG.XEB", false, 3},  // a file is no directory
      {"CONF*.XEB", true, 0},                // wildcards in the last step
      {"sys\\config.?2", true, 0},
      {"sys\\CONFIG.?", false, 18},
      {"*.ZZZ", false, 18},
      {"NOWHERE\\*.*", false, 3},
      {"SYS\\", false, 2},  // a directory text names no entry
      {"", false, 2},
  };
  for (const SearchCase& c : cases) {
    Failure error = kFileNotOpen;
    EXPECT_EQ(FileExists(c.name, &error), c.found) << c.name;
    EXPECT_EQ(error.code, c.error) << c.name;
  }
}

TEST(FileExists, NameIsCutAt79Characters) {
  ScratchDir dir;
  std::string name(79, 'n');
  dir.write(name, "");
  ScopedCurrentDirectory inDir(dir.path());
  EXPECT_TRUE(FileExists(name + ".XEB"));
  EXPECT_FALSE(FileExists(std::string(78, 'n') + ".XEB"));
}

TEST(MatchesWildcard, StarAndQuestionMarkIgnoringCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"CONFIG.XEB", "*", true},
      {"CONFIG.XEB", "config.*", true},
      {"CONFIG.XEB", "*.xeb", true},
      {"CONFIG.XEB", "C*G.X?B", true},
      {"CONFIG.XEB", "*X*E*B*", true},
      {"CONFIG.XEB", "CONFIG.XE", false},
      {"CONFIG.XEB", "?CONFIG.XEB", false},
      {"CONFIG.1", "CONFIG.??", false},
      {"", "*", true},
      {"", "?", false},
      {"CONFIG", "CONFIG.*", true},
      {"CONFIG", "*.*", true},
      {"CONFIG.", "*.*", true},
      {"CONFIG", "CONFIG?", false},
      {"a*b", "a?b", true},
      {"\x8E.TXT", "\x84.TXT", false},  // only a to z have a case
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

}  // namespace
}  // namespace bulletix
