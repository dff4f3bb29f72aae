// bulletix-view as a sysop runs it: its command line and exit statuses, the
// clear errors for what it cannot read or write, the warnings for bad codes,
// the terminal output (glyphs, colours on a terminal only unless asked, a
// form feed between screens), the pauses where a caller's screen is full,
// and --info with a SAUCE record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/cp437.h"
#include "support/run_program.h"
#include "support/sample_board.h"
#if !defined(_WIN32)  // pseudo-terminals
#include "support/terminal_run.h"
#endif
#include "view/bulletin_decoder.h"
#include "view/bulletin_decoder_for_tests.h"
#include "view/png_picture.h"
#include "view/terminal_pager.h"
#include "view/terminal_render.h"

namespace bulletix::view {
namespace {

using namespace std::string_literals;
using testing::Board;
using testing::ProgramResult;

ProgramResult View(const testing::ScratchDir& dir, std::vector<std::string> args,
                   std::vector<std::pair<std::string, std::string>> env = {}) {
  return testing::RunProgram(BULLETIX_VIEW_BINARY, testing::ProgramRun{std::move(args), dir.path(), std::move(env)});
}

std::string Utf8(const std::string& cp437) {
  std::string text;
  for (char c : cp437) AppendUtf8(text, Cp437Glyph(static_cast<unsigned char>(c)));
  return text;
}

// The sample board in a style, with its bulletins made.
void MakeBoard(const Board& board, const testing::SettingChanges& changes) {
  testing::CopySampleBoard(board, changes);
  ASSERT_EQ(board.run().status, 0);
}

TEST(ViewProgram, ErrorsAreClearAndEndWithStatus2) {
  Board board;
  board.write("news.ans", "ab");
  board.write("news.txt", "ab");
  board.makeDirectory("folder.ans");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
    {{}, "bulletix-view: no FILE given\nTry 'bulletix-view --help'.\n"},
    {{"--bogus", "news.ans"}, "bulletix-view: unknown option '--bogus'\nTry 'bulletix-view --help'.\n"},
    {{"--format", "rip", "news.ans"},
     "bulletix-view: unknown format 'rip' (use ans, avt, asc or asl)\nTry 'bulletix-view --help'.\n"},
    {{"news.ans", "--png"}, "bulletix-view: option --png needs a value\nTry 'bulletix-view --help'.\n"},
    {{"--html=", "news.ans"}, "bulletix-view: option --html needs a value\nTry 'bulletix-view --help'.\n"},
    {{"--png", "a.png", "news.ans", "news.ans"},
     "bulletix-view: --png and --html draw one FILE\nTry 'bulletix-view --help'.\n"},
    {{"missing.ans"}, "bulletix-view: missing.ans: no such file\n"},
    {{"folder.ans"}, "bulletix-view: folder.ans: is a directory\n"},
    {{"news.txt"},
     "bulletix-view: news.txt: cannot tell the format from the name; give --format ans, avt, asc or asl\n"},
#if BULLETIX_VIEW_PNG
    {{"--png", "out.png", "--font", "nofont.psf", "news.ans"}, "bulletix-view: font nofont.psf: no such file\n"},
    {{"--font=news.ans", "--png", "out.png", "news.ans"}, "bulletix-view: font news.ans: not a PSF font\n"},
#else
    // A build without PNG pictures refuses --png before it reads a font or a file.
    {{"--png", "out.png", "--font", "nofont.psf", "news.ans"},
     "bulletix-view: --png: PNG pictures are not in this build of bulletix-view\n"},
    {{"--png", "out.png", "missing.ans"},
     "bulletix-view: --png: PNG pictures are not in this build of bulletix-view\n"},
#endif
    {{"--html", "nodir/out.html", "news.ans"}, "bulletix-view: nodir/out.html: no such directory\n"},
  };
  for (const Case& c : cases) {
    ProgramResult run = View(board, c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
  }
  // The other files are still shown.
  ProgramResult run = View(board, {"missing.ans", "news.ans"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "==> news.ans <==\nab\n");
}

TEST(ViewProgram, BadCodesAreWarningsWithStatus1) {
  Board board;
  board.write("art.ans", "ab\x1b[?7hcd\x1b[1;");
  ProgramResult run = View(board, {"art.ans"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "art.ans: offset 2: warning: unknown escape sequence ESC[?7h; drawn as it stands\n"
            "art.ans: offset 9: warning: the picture ends inside an escape sequence: ESC[1;; drawn as it stands\n");
  EXPECT_EQ(run.out, Utf8("ab\x1b[?7hcd\x1b[1;") + "\n");
  EXPECT_EQ(View(board, {"--format", "asc", "art.ans"}).status, 1);

  board.write("many.asc", std::string(150, '\x02'));
  ProgramResult many = View(board, {"many.asc"});
  EXPECT_EQ(many.status, 1);
  EXPECT_NE(many.err.find("many.asc: warning: 50 more warnings not shown\n"), std::string::npos);
}

TEST(ViewProgram, TheWarningOfWhereThePictureEndsIsKeptPastTheHundred) {
  Board board;
  std::string rows;
  for (int i = 0; i < 5100; ++i) rows += "x\r\n";
  board.write("long.asc", std::string(120, '\x01') + "\r\n" + rows);
  ProgramResult run = View(board, {"--info", "long.asc"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(
      run.err.find("long.asc: offset 15116: warning: the picture is longer than 5000 rows; the rest is not drawn\n"
                   "long.asc: warning: 20 more warnings not shown\n"),
      std::string::npos)
      << run.err;
  EXPECT_EQ(run.out,
            "long.asc: text, 15422 bytes, 15116 drawn, 1 screen, 5000 rows, 121 warnings\nlong.asc: SAUCE: none\n");
}

TEST(ViewProgram, APipeGetsTheRowsAsPlainUtf8) {
  Board board;
  MakeBoard(board, {{"STYLE", "5"}});
  ProgramResult run = View(board, {"news.asc"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string expected;
  std::string asc = board.read("news.asc");
  for (std::size_t start = 0, end; (end = asc.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = asc.substr(start, end - start);
    line.erase(line.find_last_not_of(' ') + 1);
    expected += Utf8(line) + "\n";
  }
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.out.substr(0, 3), "\xE2\x95\x94");  // ╔, style 5's top left corner
}

TEST(ViewProgram, AFormFeedStartsANewScreen) {
  Board board;
  board.write("two.asc", "ab\r\n\fcd\r\n");
  board.write("one.asc", "ef");
  EXPECT_EQ(View(board, {"two.asc"}).out, "ab\n\f\ncd\n");
  EXPECT_EQ(View(board, {"two.asc", "one.asc"}).out, "==> two.asc <==\nab\n\f\ncd\n\f\n==> one.asc <==\nef\n");
}

#if !defined(_WIN32)  // a pseudo-terminal
TEST(ViewProgram, ColoursOnATerminalAreTheScreensColours) {
  Board board;
  MakeBoard(board, {{"STYLE", "1"}});
  testing::TerminalResult run = testing::RunOnTerminal(BULLETIX_VIEW_BINARY, {"--no-pause", "news.ans"}, board.path());
  EXPECT_EQ(run.status, 0);
  std::vector<testing::ShownRow> shown = testing::ReadShownRows(run.output);
  Picture picture = DecodeBulletin(ViewFormat::kAnsi, board.read("news.ans")).picture;
  const std::vector<Row>& rows = picture.screens.at(0).rows;
  ASSERT_EQ(shown.size(), rows.size() + 1);  // and the empty line after the last row's end
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::string text;
    std::vector<std::uint8_t> attributes;
    // Blanks on black at the end of a row are not sent.
    std::size_t end = kColumns;
    while (end > 0 && rows[r][end - 1].character == ' ' && rows[r][end - 1].background == 0) --end;
    for (std::size_t c = 0; c < end; ++c) {
      const Cell& cell = rows[r][c];
      std::size_t before = text.size();
      AppendUtf8(text, Cp437Glyph(cell.character));
      attributes.insert(attributes.end(), text.size() - before,
                        static_cast<std::uint8_t>(cell.foreground + 16 * cell.background + (cell.blink ? 128 : 0)));
    }
    EXPECT_EQ(shown[r].text, text) << "row " << r + 1;
    EXPECT_EQ(shown[r].attributes, attributes) << "row " << r + 1;
  }

  // NO_COLOR takes the colours away; --colour brings them back, on a pipe too.
  testing::TerminalResult plain =
      testing::RunOnTerminal(BULLETIX_VIEW_BINARY, {"--no-pause", "news.ans"}, board.path(), {{"NO_COLOR", "1"}});
  EXPECT_EQ(plain.output.find('\x1b'), std::string::npos);
  ProgramResult forced = View(board, {"--colour", "news.ans"}, {{"NO_COLOR", "1"}});
  EXPECT_EQ(forced.out.substr(0, 12), "\x1b[0;94;44m--");  // light blue on blue
  EXPECT_EQ(View(board, {"--no-colour", "news.ans"}).out.find('\x1b'), std::string::npos);
}
#endif

// What each kind of standard output is shown: a terminal that takes control
// sequences gets colours (unless NO_COLOR) and its screens cleared; a console
// that takes none (an old Windows console) gets plain text, even with
// --colour, and still pauses; a pipe gets colours and pauses only when asked.
TEST(ViewProgram, ThePagerShowsWhatStandardOutputTakes) {
  struct Case {
    TerminalOutput output;
    Choice colour;
    bool noColour;
    bool clears;
    bool pauses;
    bool colours;
  };
  const Case cases[] = {
      {TerminalOutput::kSequences, Choice::kAuto, false, true, true, true},
      {TerminalOutput::kSequences, Choice::kAuto, true, true, true, false},
      {TerminalOutput::kPlainText, Choice::kAuto, false, false, true, false},
      {TerminalOutput::kPlainText, Choice::kOn, false, false, true, false},
      {TerminalOutput::kNone, Choice::kAuto, false, false, false, false},
      {TerminalOutput::kNone, Choice::kOn, true, false, false, true},
  };
  for (const Case& c : cases) {
    ViewOptions options;
    options.colour = c.colour;
    Pager pager = PagerFor(options, c.output, c.noColour);
    std::string what = "output " + std::to_string(static_cast<int>(c.output)) + ", colour choice " +
                       std::to_string(static_cast<int>(c.colour)) + (c.noColour ? ", NO_COLOR" : "");
    EXPECT_EQ(pager.onTerminal, c.clears) << what;
    EXPECT_EQ(pager.pause, c.pauses) << what;
    EXPECT_EQ(pager.colour, c.colours) << what;
  }
}

// Runs bulletix-view with `answers` piped into its standard input.
ProgramResult ViewWithInput(const Board& board, const std::string& answers, std::vector<std::string> args) {
  return testing::RunProgramWithInput(BULLETIX_VIEW_BINARY, testing::ProgramRun{std::move(args), board.path(), {}},
                                      answers);
}

constexpr const char* kPrompt = "-- Enter: more, q: quit --\n";

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
  return count;
}

TEST(ViewProgram, PausesWhereACallersScreenIsFull) {
  Board board;
  MakeBoard(board, {{"STYLE", "2"}});  // 53 rows on one screen
  ProgramResult run = ViewWithInput(board, "\n\n\n", {"--pause", "news.asc"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Count(run.out, kPrompt), 2u);
  std::size_t first = run.out.find(kPrompt);
  EXPECT_EQ(Count(run.out.substr(0, first), "\n"), 24u);

  // "q" stops at the first pause.
  ProgramResult quit = ViewWithInput(board, "q\n", {"--pause", "news.asc"});
  EXPECT_EQ(quit.status, 0);
  EXPECT_EQ(Count(quit.out, "\n"), 25u);

  // At the end of the input the rest is shown without pausing.
  ProgramResult ended = ViewWithInput(board, "", {"--pause", "news.asc"});
  EXPECT_EQ(Count(ended.out, kPrompt), 1u);
  EXPECT_EQ(Count(ended.out, "\n"), 53u + 1u);

  // Cleared items: a pause before each new screen, none after the last.
  Board cleared;
  MakeBoard(cleared, {{"STYLE", "2"}, {"USECLEAR", "YES"}});
  ProgramResult screens = ViewWithInput(cleared, "\n\n\n\n\n\n\n\n", {"--pause", "news.avt"});
  EXPECT_EQ(Count(screens.out, kPrompt), 6u);
  EXPECT_EQ(Count(screens.out, std::string(kPrompt) + "\f\n"), 6u);

  // A pipe does not pause unless asked.
  EXPECT_EQ(Count(View(board, {"news.asc"}).out, kPrompt), 0u);
}

TEST(ViewProgram, ALongAnswerToThePromptIsOneAnswer) {
  Board board;
  MakeBoard(board, {{"STYLE", "2"}});  // 53 rows on one screen: two prompts
  // The "q" is the 64th letter of the first answer; the second prompt gets the Enter.
  ProgramResult run = ViewWithInput(board, std::string(63, 'y') + "q\n\n", {"--pause", "news.asc"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Count(run.out, kPrompt), 2u);
  EXPECT_EQ(Count(run.out, "\n"), 53u + 2u);
}

TEST(ViewProgram, InfoShowsTheSauceRecordInsteadOfThePicture) {
  Board board;
  std::string record = "SAUCE00" + "Caf\x82 news"s + std::string(26, ' ') + "Ann" + std::string(17, ' ') +
                       std::string(20, ' ') + "20261222" + "\x05\0\0\0"s + "\x01\x01" + "\x50\0\x02\0\0\0\0\0"s +
                       "\0\0"s + std::string(22, '\0');
  ASSERT_EQ(record.size(), 128u);
  board.write("cafe.ans", "\x1b[1;33mhi\x1a" + record);
  ProgramResult run = View(board, {"--info", "cafe.ans"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "cafe.ans: ANSI, 138 bytes, 9 drawn, 1 screen, 1 row, 0 warnings\n"
            "cafe.ans: SAUCE title: Caf\xC3\xA9 news\n"
            "cafe.ans: SAUCE author: Ann\n"
            "cafe.ans: SAUCE group: \n"
            "cafe.ans: SAUCE date: 20261222\n"
            "cafe.ans: SAUCE file size: 5\n"
            "cafe.ans: SAUCE data type: 1 (character)\n"
            "cafe.ans: SAUCE file type: 1 (ANSI)\n"
            "cafe.ans: SAUCE width: 80 columns\n"
            "cafe.ans: SAUCE height: 2 rows\n"
            "cafe.ans: SAUCE iCE colours: no\n"
            "cafe.ans: SAUCE flags: 0\n"
            "cafe.ans: SAUCE font: \n"
            "cafe.ans: SAUCE comments: 0\n");
  EXPECT_EQ(View(board, {"cafe.ans"}).out, "hi\n");
}

#if !defined(_WIN32)  // standard input through /bin/sh's pipes and redirections; a pseudo-terminal; setsid
// Runs a shell command line in the board's directory, `$VIEW` standing for
// bulletix-view.
ProgramResult ViewInShell(const Board& board, const std::string& command) {
  return testing::RunProgram("/bin/sh",
                             testing::ProgramRun{{"-c", command}, board.path(), {{"VIEW", BULLETIX_VIEW_BINARY}}});
}

TEST(ViewProgram, AFileOfDashIsStandardInput) {
  Board board;
  MakeBoard(board, {{"STYLE", "1"}});
  ProgramResult file = View(board, {"news.avt"});
  ASSERT_EQ(file.status, 0) << file.err;
  ProgramResult piped = ViewInShell(board, "cat news.avt | $VIEW --format avt -");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.out, file.out);

  // Among several files it is shown in its place; it is the one FILE of --html.
  std::string twice = View(board, {"news.asc", "news.asc"}).out;
  twice.replace(twice.rfind("==> news.asc <=="), 16, "==> standard input <==");
  EXPECT_EQ(ViewInShell(board, "$VIEW --format asc news.asc - < news.asc").out, twice);
  EXPECT_EQ(ViewInShell(board, "$VIEW --html page.html --format ans - < news.ans").status, 0);
  EXPECT_NE(board.read("page.html").find("<title>standard input</title>"), std::string::npos);

  // Without --format, only a SAUCE record can tell the format.
  ProgramResult untold = ViewInShell(board, "$VIEW - < news.asc");
  EXPECT_EQ(untold.status, 2);
  EXPECT_EQ(untold.err,
            "bulletix-view: standard input: no SAUCE record tells the format; give --format ans, avt, asc or asl\n");
  // A SAUCE record does; the messages name standard input.
  std::string record = "SAUCE00" + std::string(83, ' ') + "\x07\0\0\0"s + "\x01\x01" + std::string(32, '\0');
  ASSERT_EQ(record.size(), 128u);
  board.write("art", "\x1b[?7hhi\x1a" + record);
  ProgramResult info = ViewInShell(board, "$VIEW --info - < art");
  EXPECT_EQ(info.status, 1);
  EXPECT_EQ(info.err, "standard input: offset 0: warning: unknown escape sequence ESC[?7h; drawn as it stands\n");
  EXPECT_EQ(info.out.substr(0, info.out.find('\n')),
            "standard input: ANSI, 136 bytes, 7 drawn, 1 screen, 1 row, 1 warning");

  // Standard input is read once.
  EXPECT_EQ(View(board, {"-", "news.asc", "-"}).err,
            "bulletix-view: - stands for standard input, which is read once: give it once\n"
            "Try 'bulletix-view --help'.\n");
}

TEST(ViewProgram, WhileStandardInputHoldsTheBulletinTheTerminalAnswersThePauses) {
  Board board;
  MakeBoard(board, {{"STYLE", "2"}});  // 53 rows on one screen: two prompts
  testing::TerminalResult run = testing::RunOnTerminal(
      "/bin/sh", {"-c", "cat news.asc | " + std::string(BULLETIX_VIEW_BINARY) + " --pause --format asc -"},
      board.path(), {}, "\n\n\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Count(run.output, std::string(kPrompt, 26)), 2u) << run.output;  // the prompt, erased after Enter
  // Then the whole bulletin is shown: the pause row of every item.
  const std::string pauseRow = "Press [ENTER] to continue";
  EXPECT_EQ(Count(run.output, pauseRow), Count(board.read("news.asc"), pauseRow));

  // Without a terminal there is nothing to answer with: no pause.
  ProgramResult detached = ViewInShell(board, "setsid -w $VIEW --pause --format asc - < news.asc");
  EXPECT_EQ(detached.status, 0) << detached.err;
  EXPECT_EQ(Count(detached.out, kPrompt), 0u);
  EXPECT_EQ(Count(detached.out, "\n"), 53u);
}
#endif

TEST(ViewProgram, HelpIsStatus0) {
  Board board;
  ProgramResult run = View(board, {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("Usage: bulletix-view [OPTION]... FILE...\n", 0), 0u);
  // A build without PNG pictures says so at the end of its help.
  std::string ending = kPngInBuild ? "or the command line is wrong.\n" : kNoPngLine;
  EXPECT_EQ(run.out.substr(run.out.size() - ending.size()), ending);
}

}  // namespace
}  // namespace bulletix::view
