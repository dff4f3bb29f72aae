// bulletix-lint --to-cp437: UTF-8 text to code page 437, what it reports,
// and how it writes the result (never over the input unless asked, and then
// through a temporary file renamed over it).
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "lint/cp437_convert.h"
#include "lint/cp437_convert_for_tests.h"
#include "lint/lint_run.h"
#include "os/fault_injector.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace bulletix {
namespace {

using testing::ScratchDir;

struct Converted {
  std::string cp437;
  std::vector<std::string> reports;  // "line:column: text"
};

Converted Convert(std::string_view utf8) {
  lint::FileFindings findings;
  lint::Conversion conversion = lint::ConvertUtf8ToCp437(utf8, findings);
  Converted result{conversion.cp437, {}};
  for (const lint::Finding& f : findings.findings)
    result.reports.push_back(std::to_string(f.line) + ":" + std::to_string(f.column) + ": " + f.text);
  return result;
}

TEST(ToCp437, CharactersWithACodePage437FormAreWrittenSilently) {
  struct Case {
    const char* utf8;
    const char* cp437;
  };
  for (const Case& c : {
           Case{"caf\xC3\xA9 na\xC3\xAFve \xC3\x89t\xC3\xA9", "caf\x82 na\x8Bve \x90t\x82"},  // accents
           Case{"Stra\xC3\x9F"
                "e \xC2\xBD \xC2\xB0",
                "Stra\xE1"
                "e \xAB \xF8"},                                                                             // ß ½ °
           Case{"\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x94\x80\xE2\x94\x82", "\xC9\xCD\xBB \xC4\xB3"},  // boxes
           Case{"\xE2\x95\xAD\xE2\x94\x81\xE2\x95\xAE", "\xDA\xC4\xBF"},               // rounded and heavy lines
           Case{"\xE2\x80\x9Cquoted\xE2\x80\x9D it\xE2\x80\x99s", "\"quoted\" it's"},  // curly quotes
           Case{"a \xE2\x80\x93 b \xE2\x80\x94 c\xE2\x80\xA6", "a - b - c..."},        // dashes, ellipsis
           Case{"\xEF\xBB\xBFno\xC2\xA0"
                "break \xE2\x80\xA2 dot",
                "no\xFF"
                "break \xF9 dot"},  // BOM, nbsp, bullet
           Case{"plain ASCII\r\nstays\r\n", "plain ASCII\r\nstays\r\n"},
       }) {
    Converted converted = Convert(c.utf8);
    EXPECT_EQ(converted.cp437, c.cp437) << c.utf8;
    EXPECT_EQ(converted.reports, std::vector<std::string>{}) << c.utf8;
  }
}

TEST(ToCp437, EveryCharacterWithoutAFormIsReportedWithItsLineAndColumn) {
  Converted converted =
      Convert("S\xC3\xA3o Paulo\n\xC5\x92uvre 5\xE2\x82\xAC\r\n\xC2\xA7 1 \xF0\x9F\x98\x80 \x82\rcafe\xCC\x81");
  EXPECT_EQ(converted.cp437, "Sao Paulo\nOEuvre 5EUR\r\n? 1 ? \x82\rcafe");
  EXPECT_EQ(converted.reports, (std::vector<std::string>{
                                   "1:2: U+00E3 \xC3\xA3 has no code page 437 form: written as \"a\"",
                                   "2:1: U+0152 \xC5\x92 has no code page 437 form: written as \"OE\"",
                                   "2:8: U+20AC \xE2\x82\xAC has no code page 437 form: written as \"EUR\"",
                                   "3:1: U+00A7 \xC2\xA7 has no code page 437 form: written as \"?\"",
                                   "3:5: U+1F600 \xF0\x9F\x98\x80 has no code page 437 form: written as \"?\"",
                                   "3:7: byte 0x82 is not UTF-8: kept as it is (code page 437 \"\xC3\xA9\")",
                                   "4:5: U+0301 (combining accent) has no code page 437 form: dropped",
                               }));
}

std::string LintBinary() { return BULLETIX_LINT_BINARY; }

testing::ProgramResult RunLintBinary(const ScratchDir& dir, std::vector<std::string> args) {
  return testing::RunProgram(LintBinary(), {std::move(args), dir.path(), {}});
}

#if defined(_WIN32)
// The file's index on its volume: Windows's inode number.
std::uint64_t Inode(const std::string& path) {
  HANDLE file = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info{};
  bool known = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  return known ? (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow : 0;
}
#else
ino_t Inode(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}
#endif

std::vector<std::string> Entries(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ToCp437Binary, WritesOutAndReportsWithExitStatus) {
  ScratchDir dir;
  dir.write("in.txt", "caf\xC3\xA9\r\n");
  testing::ProgramResult clean = RunLintBinary(dir, {"--to-cp437", "in.txt", "out.txt"});
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(dir.read("out.txt"), "caf\x82\r\n");
  EXPECT_EQ(dir.read("in.txt"), "caf\xC3\xA9\r\n");
  EXPECT_EQ(clean.out, "in.txt: note: 1 character converted to code page 437; written to out.txt\n");

  dir.write("in.txt", "5\xE2\x82\xAC\r\n");
  testing::ProgramResult reported = RunLintBinary(dir, {"--to-cp437", "in.txt", "out.txt"});
  EXPECT_EQ(reported.status, 1);
  EXPECT_EQ(reported.out,
            "in.txt:1:2: warning: U+20AC \xE2\x82\xAC has no code page 437 form: written as \"EUR\"\n"
            "in.txt: note: 0 characters converted to code page 437, 1 without a code page 437 form; "
            "written to out.txt\n");
  EXPECT_EQ(dir.read("out.txt"), "5EUR\r\n");

  EXPECT_EQ(RunLintBinary(dir, {"--to-cp437", "missing.txt", "out.txt"}).status, 2);
  EXPECT_EQ(RunLintBinary(dir, {"--to-cp437", "in.txt"}).status, 2);
  EXPECT_EQ(RunLintBinary(dir, {"--to-cp437", "--in-place", "in.txt", "out.txt"}).status, 2);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"in.txt", "out.txt"}));
}

// "-" is standard input as IN and standard output as OUT: the converted text
// alone goes to standard output and the report to standard error; "./-" is a
// file of that name, and --in-place takes no stream.
TEST(ToCp437Binary, DashIsTheStandardStreams) {
  ScratchDir dir;
  const std::string utf8 = "5\xE2\x82\xAC caf\xC3\xA9\r\n";
  const std::string cp437 = "5EUR caf\x82\r\n";
  const std::string warning = ":1:2: warning: U+20AC \xE2\x82\xAC has no code page 437 form: written as \"EUR\"\n";
  const std::string note =
      ": note: 1 character converted to code page 437, 1 without a code page 437 form; written to ";
  dir.write("in.txt", utf8);
  struct Case {
    std::vector<std::string> args;
    std::string input;  // on standard input
    int status;
    std::string out;
    std::string err;
    std::string written;  // what the files "-" and out.txt hold afterwards, "" for none
  };
  const Case cases[] = {
      {{"--to-cp437", "in.txt", "-"}, "", 1, cp437, "in.txt" + warning + "in.txt" + note + "standard output\n", ""},
      {{"--to-cp437", "-", "out.txt"},
       utf8,
       1,
       "standard input" + warning + "standard input" + note + "out.txt\n",
       "",
       cp437},
      {{"--to-cp437", "-", "-"},
       "plain\r\n",
       0,
       "plain\r\n",
       "standard input: note: no line holds UTF-8 text, so the file reads as code page 437 already: copied unchanged "
       "to standard output\n",
       ""},
      {{"--to-cp437", "in.txt", "./-"}, "", 1, "in.txt" + warning + "in.txt" + note + "./-\n", "", cp437},
      {{"--to-cp437", "--in-place", "-"},
       utf8,
       2,
       "",
       "bulletix-lint: --in-place converts a file where it is, and - is no file (a file named - is ./-)\n"
       "Try 'bulletix-lint --help'.\n",
       ""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.file("-"));
    std::filesystem::remove(dir.file("out.txt"));
    testing::ProgramResult run = testing::RunProgramWithInput(LintBinary(), {c.args, dir.path(), {}}, c.input);
    std::string what = c.args[1] + " " + c.args[2];
    EXPECT_EQ(run.status, c.status) << what;
    EXPECT_EQ(run.out, c.out) << what;
    EXPECT_EQ(run.err, c.err) << what;
    EXPECT_EQ((dir.exists("-") ? dir.read("-") : "") + (dir.exists("out.txt") ? dir.read("out.txt") : ""), c.written)
        << what;
  }
  EXPECT_EQ(dir.read("in.txt"), utf8);
}

// Code page 437 box art can be valid UTF-8 by chance ("\xCD\xBB", "\xC4\xBF"):
// the converter judges each line as lint does, converts only the lines that
// hold UTF-8 text, and leaves a file that holds none exactly as it is.
TEST(ToCp437Binary, CodePage437IsNeverConvertedAgain) {
  ScratchDir dir;
  const std::string art = "\xC9\xCD\xCD\xBB \xDA\xC4\xC4\xBF\r\n\xBA caf\x82 \xBA\r\n";
  dir.write("news.txt", art);
#if !defined(_WIN32)  // modes
  ::chmod(dir.file("news.txt").c_str(), 0640);
#endif
  auto before = Inode(dir.file("news.txt"));
  testing::ProgramResult inPlace = RunLintBinary(dir, {"--to-cp437", "--in-place", "news.txt"});
  EXPECT_EQ(inPlace.status, 0) << inPlace.err;
  EXPECT_EQ(inPlace.out,
            "news.txt: note: no line holds UTF-8 text, so the file reads as code page 437 already: left as it "
            "is\n");
  EXPECT_EQ(dir.read("news.txt"), art);
  EXPECT_EQ(Inode(dir.file("news.txt")), before);  // not even rewritten

  testing::ProgramResult copied = RunLintBinary(dir, {"--to-cp437", "news.txt", "out.txt"});
  EXPECT_EQ(copied.status, 0) << copied.err;
  EXPECT_EQ(copied.out,
            "news.txt: note: no line holds UTF-8 text, so the file reads as code page 437 already: copied "
            "unchanged to out.txt\n");
  EXPECT_EQ(dir.read("out.txt"), art);

  // A line typed in a UTF-8 editor into such a file: only that line changes.
  dir.write("news.txt", art + "Andr\xC3\xA9\r\n");
  testing::ProgramResult mixed = RunLintBinary(dir, {"--to-cp437", "--in-place", "news.txt"});
  EXPECT_EQ(mixed.status, 0) << mixed.err;
  EXPECT_EQ(dir.read("news.txt"), art + "Andr\x82\r\n");
  EXPECT_EQ(mixed.out,
            "news.txt: note: 1 character converted to code page 437; 2 lines read as code page 437, kept as they "
            "are; written to news.txt\n");
}

TEST(ToCp437Binary, NeverWritesOverTheInputUnlessAskedTo) {
  ScratchDir dir;
  const std::string utf8 = "caf\xC3\xA9\r\n";
  dir.write("news.txt", utf8);
  dir.makeDirectory("sub");
  for (const char* out : {"news.txt", "./news.txt", "sub/../news.txt"}) {
    testing::ProgramResult refused = RunLintBinary(dir, {"--to-cp437", "news.txt", out});
    EXPECT_EQ(refused.status, 2) << out;
    EXPECT_EQ(refused.err, std::string("bulletix-lint: error: ") + out +
                               " is the input file: --to-cp437 never writes over its input; use --in-place to "
                               "convert it where it is\n");
    EXPECT_EQ(dir.read("news.txt"), utf8);
  }
#if !defined(_WIN32)  // the mode the new file keeps
  ::chmod(dir.file("news.txt").c_str(), 0640);
#endif
  auto before = Inode(dir.file("news.txt"));
  testing::ProgramResult inPlace = RunLintBinary(dir, {"--to-cp437", "--in-place", "news.txt"});
  EXPECT_EQ(inPlace.status, 0) << inPlace.err;
  EXPECT_EQ(dir.read("news.txt"), "caf\x82\r\n");
  EXPECT_NE(Inode(dir.file("news.txt")), before);  // a new file renamed over the old one
#if !defined(_WIN32)                               // the mode the new file keeps
  struct stat info {};
  ::stat(dir.file("news.txt").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
#endif
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"news.txt", "sub"}));  // no temporary file left

#if !defined(_WIN32)  // symbolic links: a Windows user may not make them
  // Through a symbolic link, the file it names is converted and the link stays.
  dir.write("sub/real.txt", utf8);
  ASSERT_EQ(::symlink("sub/real.txt", dir.file("link.txt").c_str()), 0);
  EXPECT_EQ(RunLintBinary(dir, {"--to-cp437", "--in-place", "link.txt"}).status, 0);
  EXPECT_EQ(dir.read("sub/real.txt"), "caf\x82\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txt")));
#endif
}

// Whichever file operation fails, alone or with every one after it, the file
// converted in place is either as it was or completely converted, and a
// failure is reported with status 2; after a single failure no temporary
// file is left behind.
void ConvertInPlaceThroughEveryFailure(bool persistent) {
  const std::string utf8 = "caf\xC3\xA9 \xE2\x80\x94 ok\r\n";
  const std::string cp437 = "caf\x82 - ok\r\n";
  bool completed = false;
  for (long failAt = 1; failAt < 100 && !completed; ++failAt) {
    ScratchDir dir;
    dir.write("news.txt", utf8);
    lint::LintOutput output;
    std::string report;
    std::string errors;
    output.report = &report;
    output.errors = &errors;
    ArmFaultInjector(failAt, EIO, persistent);
    int status = lint::ConvertFileToCp437({dir.file("news.txt"), "", true}, output);
    completed = CountedFileOperations() < failAt;
    DisarmFaultInjector();
    std::string what = "operation " + std::to_string(failAt) + (persistent ? " and after" : " alone");
    std::string now = dir.read("news.txt");
    if (status == 2) {
      EXPECT_EQ(now, utf8) << what;
      EXPECT_NE(errors, "") << what;
    } else {
      EXPECT_EQ(status, 0) << what << errors;
      EXPECT_EQ(now, cp437) << what;
    }
    if (!persistent) {
      EXPECT_EQ(Entries(dir), std::vector<std::string>{"news.txt"}) << what;
    }
  }
  EXPECT_TRUE(completed) << "no conversion got past every fault";
}

TEST(ToCp437, InPlaceConversionSurvivesEveryFailure) {
  ConvertInPlaceThroughEveryFailure(false);
  ConvertInPlaceThroughEveryFailure(true);
}

}  // namespace
}  // namespace bulletix
