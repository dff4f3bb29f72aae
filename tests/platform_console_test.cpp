// The console on a Linux terminal: the 80-column row model, colours only on a
// terminal without NO_COLOR, code page 437 shown by the locale, no raw control
// byte, and the signals that end a run.
#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <iconv.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "os/cp437.h"
#include "runtime/console.h"
#include "runtime/console_for_tests.h"
#include "runtime/run_state.h"
#include "runtime/signals.h"
#include "support/host_records.h"
#include "support/run_program.h"
#include "support/safety_board.h"
#include "support/scratch_dir.h"

namespace bulletix {
namespace {

using testing::ScopedEnvironment;

// Collects the console as a terminal or a log file gets it.
class CapturedConsole {
 public:
  // The capture is set up before ConsoleStart, so whatever the start sends is collected too.
  // NO_COLOR has to be set before this object is built, as the colour tests do.
  CapturedConsole(bool terminal, bool utf8) {
    ConsoleCaptureInto(screen, &text, terminal, utf8);
    ConsoleStart(screen);
  }
  // The screen keeps writing to the address of this object's text. A copied screen would go on
  // filling the text of the original.
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;

  // Declared before the screen that writes into it, so it is destroyed after it.
  std::string text;
  Console screen;
};

std::string Utf8Glyph(unsigned char byte) {
  std::string glyph;
  AppendUtf8(glyph, Cp437Glyph(byte));
  return glyph;
}

TEST(ConsoleRows, ARowEndsAfterIts80thCharacter) {
  const std::string rule(80, '\xC4');
  struct Piece {
    std::string text;
    bool lineEnd;
  };
  struct Case {
    const char* what;
    std::vector<Piece> pieces;
    std::string shown;
  };
  // The break is written as soon as column 80 is filled, without waiting for the next character.
  // 80 characters and a line end therefore give two breaks, while 81 characters give one break and
  // an open row.
  const std::vector<Case> cases = {
      {"a rule without a line end takes one row",
       {{rule, false}, {"Reading in NEWS.TXT", true}},
       rule + "\nReading in NEWS.TXT\n"},
      {"a line end after a full row leaves an empty row",
       {{std::string(80, 'b'), true}},
       std::string(80, 'b') + "\n\n"},
      {"79 characters and a line end", {{std::string(79, 'a'), true}}, std::string(79, 'a') + "\n"},
      {"the 81st character starts a row", {{std::string(81, 'a'), false}}, std::string(80, 'a') + "\na"},
      {"two full rows and a line end",
       {{std::string(160, 'a'), true}},
       std::string(80, 'a') + "\n" + std::string(80, 'a') + "\n\n"},
      {"the column carries over from write to write",
       {{std::string(40, 'a'), false}, {std::string(40, 'b'), false}, {"c", true}},
       std::string(40, 'a') + std::string(40, 'b') + "\nc\n"},
      {"a line end starts the count again",
       {{std::string(70, 'a'), true}, {std::string(80, 'b'), false}},
       std::string(70, 'a') + "\n" + std::string(80, 'b') + "\n"},
      {"an empty line", {{"", true}}, "\n"},
  };
  for (const Case& c : cases) {
    // A log file in raw bytes: no colour sequences or longer UTF-8 characters get between the
    // rows, so the text can be compared as it stands.
    CapturedConsole console(/*terminal=*/false, /*utf8=*/false);
    for (const Piece& piece : c.pieces) {
      if (piece.lineEnd) {
        ConsoleWriteLine(console.screen, piece.text);
      } else {
        ConsoleWrite(console.screen, piece.text);
      }
    }
    // Finishing adds no line end of its own: the case of 81 characters still ends in its open row.
    ConsoleFinish(console.screen);
    EXPECT_EQ(console.text, c.shown) << c.what;
  }
}

// The same short report, as each kind of console gets it.
std::string ShowReport(bool terminal) {
  CapturedConsole console(terminal, /*utf8=*/false);
  // Clearing the screen has an effect just where colours are allowed; the plain result starts
  // directly with "A".
  ConsoleClearScreen(console.screen);
  ConsoleWrite(console.screen, "A");
  ConsoleSetAttribute(console.screen, kLightGrey);
  ConsoleWrite(console.screen, "B");
  ConsoleSetAttribute(console.screen, kLightCyan);
  ConsoleWriteLine(console.screen, "C");
  ConsoleSetAttribute(console.screen, kLightRed);  // nothing written in it: nothing sent
  ConsoleSetAttribute(console.screen, kYellow);
  ConsoleWrite(console.screen, "D");
  ConsoleFinish(console.screen);
  return console.text;
}

TEST(ConsoleColours, SgrOnlyOnATerminalWithoutNoColor) {
  // The colour is sent with the first character written in it, not when it is set. "A" brings out
  // the starting light grey, and setting light grey again sends nothing, so "B" follows directly.
  // Light red is replaced by yellow before a write and leaves no trace. Finishing puts the
  // terminal's own colours back.
  const std::string coloured = "\x1b[H\x1b[2J\x1b[0;37mAB\x1b[0;96mC\n\x1b[0;93mD\x1b[0m";
  const std::string plain = "ABC\nD";
  struct Case {
    bool terminal;
    const char* noColor;
    const std::string& shown;
  };
  // An empty NO_COLOR counts as unset, and what a non-empty one says does not matter: "no" turns
  // the colours off just as "1" does.
  const Case cases[] = {
      {true, nullptr, coloured}, {true, "", coloured}, {true, "1", plain},
      {false, nullptr, plain},   {false, "", plain},   {true, "no", plain},
  };
  for (const Case& c : cases) {
    // Set before ShowReport builds its console, and put in place for one case at a time.
    ScopedEnvironment noColor("NO_COLOR", c.noColor);
    EXPECT_EQ(ShowReport(c.terminal), c.shown)
        << (c.terminal ? "terminal" : "log file") << ", NO_COLOR " << (c.noColor ? c.noColor : "unset");
  }
}

TEST(ConsoleColours, AttributeBecomesThePcColourInSgr) {
  struct Case {
    std::uint8_t attribute;
    const char* sgr;
  };
  // The low four bits are the text colour, the next three the background, and the top bit makes it
  // blink. PC and SGR number the colours differently: blue is 1 on the PC and 4 in SGR, red the
  // other way round. So 0x1F is bright white (97) on blue (44), and 0x4E is yellow (93) on red
  // (41). Attribute 0x87 is light grey (37) with blinking (5).
  const Case cases[] = {
      {7, "\x1b[0;37m"},       {11, "\x1b[0;96m"},      {12, "\x1b[0;91m"},     {14, "\x1b[0;93m"},
      {15, "\x1b[0;97m"},      {0x01, "\x1b[0;34m"},    {0x04, "\x1b[0;31m"},   {0x08, "\x1b[0;90m"},
      {0x1F, "\x1b[0;97;44m"}, {0x4E, "\x1b[0;93;41m"}, {0x87, "\x1b[0;37;5m"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConsoleSgr(c.attribute), c.sgr) << int(c.attribute);
}
#if defined(_WIN32)
// The standard code page 437 table, as Windows's converter has it.
bool IconvCp437(unsigned char byte, std::string& utf8) {
  char in[1] = {static_cast<char>(byte)};
  wchar_t wide[2];
  // The input length is given as 1, so the count does not include a closing null character.
  // MB_ERR_INVALID_CHARS makes an unmapped byte fail instead of turning into a substitute.
  int count = ::MultiByteToWideChar(437, MB_ERR_INVALID_CHARS, in, 1, wide, 2);
  if (count <= 0) return false;
  char out[8];
  int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, count, out, sizeof out, nullptr, nullptr);
  if (size <= 0) return false;
  utf8.assign(out, static_cast<std::size_t>(size));
  return true;
}
#else
// The standard code page 437 table, as glibc's converter has it.
bool IconvCp437(unsigned char byte, std::string& utf8) {
  // Fails when the converter is not installed. The test below uses this to skip itself instead of
  // reporting wrong characters.
  iconv_t converter = ::iconv_open("UTF-8", "CP437");
  if (converter == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1))) return false;
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  // iconv moves these pointers forward and lowers the counts of bytes left, so it works on copies.
  // The size of the result is what has gone from outLeft.
  char* inPointer = in;
  char* outPointer = out;
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  bool converted = ::iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
  ::iconv_close(converter);
  utf8.assign(out, sizeof out - outLeft);
  return converted;
}
#endif

TEST(ConsoleCharacters, UpperHalfIsUnicodeInUtf8AndRawOtherwise) {
  std::string probe;
  // One byte is tried first to tell a missing converter from a wrong table entry. After that, a
  // failed conversion in the loop is an error.
  if (!IconvCp437(0xC4, probe)) GTEST_SKIP() << "glibc's CP437 converter (gconv IBM437) is not installed";
  // Just the upper half is compared with the converter. It would turn the codes below 32 into
  // control characters, where the console has to show a picture.
  for (int code = 128; code < 256; ++code) {
    auto byte = static_cast<unsigned char>(code);
    std::string expected;
    ASSERT_TRUE(IconvCp437(byte, expected)) << code;
    EXPECT_EQ(Utf8Glyph(byte), expected) << code;
    const std::string text(1, static_cast<char>(byte));
    {
      // A new console for each byte starts at column 1, so no row break gets into the text.
      CapturedConsole utf8(false, true);
      ConsoleWrite(utf8.screen, text);
      EXPECT_EQ(utf8.text, expected) << code;
    }
    CapturedConsole raw(false, false);
    ConsoleWrite(raw.screen, text);
    EXPECT_EQ(raw.text, text) << code;
  }
}

TEST(ConsoleCharacters, ControlBytesNeverReachTheTerminalRaw) {
  struct Case {
    unsigned char byte;
    const char* glyph;
  };
  // In code page 437 the control codes have pictures of their own, such as a left arrow for the
  // escape byte. Byte 0 is shown as a blank.
  const Case glyphs[] = {{0, " "},       {1, "\u263A"},  {7, "\u2022"},  {9, "\u25CB"},
                         {10, "\u25D9"}, {13, "\u266A"}, {27, "\u2190"}, {127, "\u2302"}};
  for (const Case& c : glyphs) EXPECT_EQ(Utf8Glyph(c.byte), c.glyph) << int(c.byte);

  std::string controls;
  for (int code = 0; code < 32; ++code) controls.push_back(static_cast<char>(code));
  controls.push_back('\x7F');
  for (bool utf8 : {true, false}) {
    CapturedConsole console(/*terminal=*/true, utf8);
    ConsoleWrite(console.screen, controls);
    ConsoleFinish(console.screen);
    // On a terminal the text is wrapped in colour sequences, which hold real escape bytes. They
    // have to be cut off before the search for raw ones: the first 'm' ends the opening sequence,
    // and the closing "\x1b[0m" is 4 bytes long.
    std::string shown = console.text.substr(console.text.find('m') + 1);  // after the colour
    shown.resize(shown.size() - 4);                                       // before the reset
    // Without the cast the bytes of a UTF-8 character would be negative where char is signed, and
    // would count as less than 32.
    for (char c : shown) EXPECT_FALSE(static_cast<unsigned char>(c) < 32 || c == '\x7F') << "raw byte " << int(c);
    if (!utf8) {
      // Codes 0 to 31 and 127 make 33 bytes. Raw output has no picture for them, so each becomes a
      // question mark.
      EXPECT_EQ(shown, std::string(33, '?'));
    }
  }
  // Each shows in one column.
  CapturedConsole console(false, false);
  // The line break after 80 escape bytes shows that each of them was counted as a column.
  ConsoleWrite(console.screen, std::string(80, '\x1b'));
  EXPECT_EQ(console.text, std::string(80, '?') + "\n");
}

#if !defined(_WIN32)  // pseudo-terminals, the locale's character set and stop signals: POSIX's
// The real program with standard error on a pseudo-terminal or on a pipe.
struct Started {
  // A pid of -1 means that no program was started. The descriptors are the reading ends, with -1
  // for one that was not opened.
  pid_t pid = -1;
  int err = -1;
  int out = -1;
};

Started Start(const std::string& cwd, const std::vector<std::string>& args, std::vector<std::string> env,
              bool terminal) {
  Started started;
  int errWrite = -1;
  if (terminal) {
    int slave = -1;
    if (::openpty(&started.err, &slave, nullptr, nullptr, nullptr) != 0) return started;
    termios settings{};
    ::tcgetattr(slave, &settings);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // a line break arrives as the LF it was
    ::tcsetattr(slave, TCSANOW, &settings);
    ::fcntl(started.err, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    errWrite = slave;
  } else {
    int errPipe[2];
    // Close-on-exec covers the original descriptors. The copies that dup2 makes in the child do
    // not inherit the flag, so the program keeps just its standard streams.
    if (::pipe2(errPipe, O_CLOEXEC) != 0) return started;
    started.err = errPipe[0];
    errWrite = errPipe[1];
  }
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return started;
  started.out = out[0];

  // The program gets this list alone and nothing from the tester's environment, so a NO_COLOR or
  // locale set there cannot change the expected text.
  env.insert(env.begin(), "PATH=/usr/bin:/bin");
  // Added behind the caller's entries. The signal test passes an XEB of its own, which then stands
  // first, and glibc's getenv returns the first match.
  env.push_back("XEB=" + testing::SharedHostXeb());  // the host records every run needs
  bool hasLocale = false;
  // A search from the end that is limited to position 0 asks whether the entry starts with
  // "LC_ALL=".
  for (const std::string& entry : env) hasLocale = hasLocale || entry.rfind("LC_ALL=", 0) == 0;
  if (!hasLocale) env.emplace_back("LC_ALL=C");
  std::vector<std::string> argv = {testing::BulletixBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  // Both arrays are built before the fork, so the child has just system calls left to make until
  // execve.
  std::vector<char*> argPointers = testing::ExecArray(argv);
  std::vector<char*> envPointers = testing::ExecArray(env);

  started.pid = ::fork();
  // The child leaves the tester's terminal through a session of its own. Failures end in _exit,
  // which skips the exit handlers and buffers copied from the test; 126 stands for a failed chdir
  // and 127 for a failed execve.
  if (started.pid == 0) {
    ::setsid();
    ::dup2(errWrite, STDERR_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    // Standard input is at its end from the start, so a read cannot hang waiting for keys.
    int devNull = ::open("/dev/null", O_RDONLY);
    ::dup2(devNull, STDIN_FILENO);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execve(argPointers[0], argPointers.data(), envPointers.data());
    ::_exit(127);
  }
  ::close(errWrite);
  ::close(out[1]);
  // The writing ends are closed in this process by now. Otherwise the reader would not see the end
  // of the output when the program exits, and would wait for its deadline.
  return started;
}

struct Finished {
  int status = -1;
  std::string err;
  std::string out;
};

Finished Finish(Started& started) {
  Finished finished;
  if (started.pid <= 0) {  // never started: nothing to wait for
    for (int fd : {started.err, started.out})
      if (fd >= 0) ::close(fd);
    return finished;
  }
  // The output is read before waiting for the exit, because a program that has filled a pipe would
  // block and not end.
  bool ended = testing::ReadBothToEnd(started.err, finished.err, started.out, finished.out,
                                      std::chrono::steady_clock::now() + std::chrono::seconds(30));
  // A program still running after 30 seconds is killed, so the waitpid below returns.
  if (!ended) ::kill(started.pid, SIGKILL);
  int status = 0;
  ::waitpid(started.pid, &status, 0);
  finished.status = testing::ShellStatus(status);
  return finished;
}

Finished RunProgramOn(const std::vector<std::string>& args, std::vector<std::string> env, bool terminal) {
  testing::ScratchDir board;
  Started started = Start(board.path(), args, std::move(env), terminal);
  // A non-fatal failure, since this function returns a value. Finish then closes the descriptors
  // that were opened.
  if (started.pid <= 0) ADD_FAILURE() << "cannot start the program";
  return Finish(started);
}

bool PseudoTerminalsWork() {
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return false;
  ::close(master);
  ::close(slave);
  return true;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and has to
// leave the test itself.
#define SKIP_WITHOUT_PSEUDO_TERMINALS() \
  if (!PseudoTerminalsWork()) GTEST_SKIP() << "this machine offers no pseudo-terminal (/dev/ptmx)"

TEST(ConsoleOnATerminal, RealProgramColoursOnlyATerminalWithoutNoColor) {
  SKIP_WITHOUT_PSEUDO_TERMINALS();
  const std::string message = "NEWSCTL MUST contain a filename. Please include a filename\non the command line!\n";
  const std::string coloured = "\x1b[H\x1b[2J\x1b[0;37m" + message + "\x1b[0m";  // attribute 7
  struct Case {
    std::vector<std::string> env;
    bool terminal;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {{}, true, coloured},
      {{"NO_COLOR="}, true, coloured},
      {{"NO_COLOR=1"}, true, message},
      {{}, false, message},
  };
  for (const Case& c : cases) {
    // A control file name without a dot makes the program print its message and end with status 0.
    // The name is given in small letters and comes back in capitals.
    Finished run = RunProgramOn({"-CFGnewsctl"}, c.env, c.terminal);
    std::string what = (c.terminal ? "terminal" : "pipe") + (c.env.empty() ? "" : ", " + c.env[0]);
    EXPECT_EQ(run.status, 0) << what;
    EXPECT_EQ(run.err, c.shown) << what;
    EXPECT_EQ(run.out, "") << what;
  }
}

TEST(ConsoleOnATerminal, CodePage437ShowsByTheLocaleAndControlBytesNeverRaw) {
  SKIP_WITHOUT_PSEUDO_TERMINALS();
  // The name is shown in capitals, so "[2j" becomes "[2J". Behind a raw escape byte that would
  // clear the screen, which is why the expected text has an arrow or a question mark in its place.
  const std::string option = "-CFG\xC4\xFE\x1b[2j";  // no "." in it
  const std::string rest = " MUST contain a filename. Please include a filename\non the command line!\n";
  struct Case {
    const char* locale;
    std::string shown;
  };
  // With a UTF-8 locale the two upper bytes arrive as Unicode characters, with the C locale
  // unchanged. The real clear and colour sequences around them are the same in both.
  const Case cases[] = {
      {"LC_ALL=C.UTF-8", "\x1b[H\x1b[2J\x1b[0;37m\u2500\u25A0\u2190[2J" + rest + "\x1b[0m"},
      {"LC_ALL=C", "\x1b[H\x1b[2J\x1b[0;37m\xC4\xFE?[2J" + rest + "\x1b[0m"},
  };
  for (const Case& c : cases) {
    Finished run = RunProgramOn({option}, {c.locale}, /*terminal=*/true);
    EXPECT_EQ(run.status, 0) << c.locale;
    EXPECT_EQ(run.err, c.shown) << c.locale;
  }
}

// The locale is read from the C library's files: the console asks for it only
// when the first character that is not printable ASCII is shown, and once.
TEST(ConsoleCharacters, TheLocaleIsAskedOnlyWhenACharacterNeedsIt) {
  ScopedEnvironment locale("LC_ALL", "C.UTF-8");
  std::setlocale(LC_CTYPE, "C");
  std::string text;
  Console console;
  ConsoleStart(console);  // not captured: it decides as the program's console does
  console.sink = &text;   // and then writes here instead of to standard error
  ConsoleWriteLine(console, "Reading in NEWS.TXT");
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C") << "plain text asked the locale";
  ConsoleWriteLine(console, "\xC4\xFE");
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.UTF-8");
  std::setlocale(LC_CTYPE, "C");
  ConsoleWriteLine(console, "\x1b");  // the answer stands for the rest of the run
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  EXPECT_EQ(text, "Reading in NEWS.TXT\n\u2500\u25A0\n\u2190\n");
}

// Waits until the program `pid` runs and sleeps (in the host start-up's wait
// for a locked record); false when it never does.
bool WaitUntilAsleep(pid_t pid) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string proc = "/proc/" + std::to_string(pid);
  while (std::chrono::steady_clock::now() < deadline) {
    char exe[4096];
    // Until execve has happened the child is still a copy of the test, and its link names the
    // test's own image. readlink adds no closing null character, so the length has to come from n.
    ssize_t n = ::readlink((proc + "/exe").c_str(), exe, sizeof exe);
    std::ifstream stat(proc + "/stat");
    std::string pidField;
    std::string name;
    char state = '?';
    // The line starts with the pid, the name in brackets and the state letter, where 'S' is a
    // sleep that a signal can interrupt.
    stat >> pidField >> name >> state;
    if (n > 0 && std::string(exe, static_cast<std::size_t>(n)) == testing::RunningImage(testing::BulletixBinary()) &&
        state == 'S')
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

TEST(Signals, EndTheRunWith255AndNoMessage) {
  SKIP_WITHOUT_PSEUDO_TERMINALS();
  struct Case {
    int signal;
    bool terminal;
    const char* noColor;
    std::string shown;
  };
  std::vector<Case> cases = {
      {SIGINT, true, nullptr, "\x1b[H\x1b[2J"},  // the start-up's clear; no colour was sent
      {SIGTERM, true, "NO_COLOR=1", ""},
  };
  // And every stop signal, from SIGHUP to the last real-time one.
  for (int signal : testing::StopSignals()) cases.push_back({signal, false, nullptr, ""});
  for (const Case& c : cases) {
    testing::ScratchDir board;
    // The host record is locked for writing by this process: the run waits
    // for it in the host start-up, before the report.
    testing::WriteHostRecords(board.path());
    int record = ::open(board.file("CONFIG.XEB").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(record, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(record, F_SETLK, &lock), 0);
    std::vector<std::string> env = {"XEB=Z:" + board.path()};
    if (c.noColor != nullptr) env.emplace_back(c.noColor);
    Started started = Start(board.path(), {}, env, c.terminal);
    ASSERT_GT(started.pid, 0);
    EXPECT_TRUE(WaitUntilAsleep(started.pid)) << "the program never waited for its host record";
    ::kill(started.pid, c.signal);
    Finished run = Finish(started);
    ::close(record);
    EXPECT_EQ(run.status, 255) << strsignal(c.signal);
    EXPECT_EQ(run.out, "") << strsignal(c.signal);
    EXPECT_EQ(run.err, c.shown) << strsignal(c.signal) << (c.terminal ? " on a terminal" : "");
  }
}

// Runs `body` in a child of the test with the standard stream `stream` on a
// pipe, and ends the child if `body` returns: its wait status and what it
// wrote to the stream.
struct InChild {
  int status = -1;
  std::string written;
};
InChild RunInChild(int stream, const std::function<void()>& body) {
  InChild ended;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return ended;
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[1], stream);
    body();
    ::_exit(1);  // not reached when the signal ends the child
  }
  ::close(pipeEnds[1]);
  char chunk[256];
  for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
    ended.written.append(chunk, static_cast<std::size_t>(n));
  ::close(pipeEnds[0]);
  if (child > 0) ::waitpid(child, &ended.status, 0);
  return ended;
}

TEST(Signals, LeaveAColouredTerminalInItsOwnColours) {
  // In a child of the test: the console as a terminal gets it, standard error
  // on a pipe, and the program's own handlers.
  struct Case {
    const char* what;
    const char* noColor;
    bool finishFirst;
    const char* shown;
  };
  const Case cases[] = {
      {"a colour was sent", nullptr, false, "\x1b[0m"},
      {"the colours were put back already", nullptr, true, ""},
      {"NO_COLOR", "1", false, ""},
  };
  for (const Case& c : cases) {
    InChild ended = RunInChild(STDERR_FILENO, [&c] {
      if (c.noColor != nullptr) ::setenv("NO_COLOR", c.noColor, 1);
      InstallSignalHandlers();
      std::string captured;
      RunState run;  // the signal handler restores the console of the run in progress
      BeginRun(run);
      ConsoleCaptureInto(run.console, &captured, /*terminal=*/true, /*utf8=*/false);
      ConsoleStart(run.console);
      ConsoleSetAttribute(run.console, kYellow);
      ConsoleWrite(run.console, "Creating NEWS.ASC");
      if (c.finishFirst) ConsoleFinish(run.console);
      ::raise(SIGINT);
    });
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 255) << c.what;
    EXPECT_EQ(ended.written, c.shown) << c.what;
  }
}

// A program without a run (bulletix-view) ends on each stop signal with
// 128 + its number, its farewell written first. In a child of the test.
TEST(Signals, EndTheViewerWith128AndTheSignalAfterItsFarewell) {
  for (int signal : testing::StopSignals()) {
    InChild ended = RunInChild(STDOUT_FILENO, [signal] {
      EndProcessOnStopSignals();
      SetStopFarewell("\x1b[0m");
      ::raise(signal);
    });
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 128 + signal)
        << strsignal(signal) << ": " << ended.status;
    EXPECT_EQ(ended.written, "\x1b[0m") << strsignal(signal);
  }
}

#endif

}  // namespace
}  // namespace bulletix
