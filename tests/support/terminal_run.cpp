/*
 * Runs a program on a pseudo-terminal of 25 rows and 80 columns and turns what it printed into
 * rows of characters with PC colour attributes. RunOnTerminal starts the child, types the input
 * ahead and collects raw output until the terminal closes or time runs out. ReadShownRows then
 * interprets such output on its own; it follows colours and line ends but no cursor movement, so
 * rows appear in the order they were sent.
 */
#include "support/terminal_run.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "support/run_program.h"

namespace bulletix::testing {

namespace {
// ANSI colour digit to PC colour number.
constexpr std::uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

TerminalResult RunOnTerminal(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd,
                             const std::vector<std::pair<std::string, std::string>>& env, const std::string& typed) {
  std::vector<std::string> environment = {"PATH=/usr/local/bin:/usr/bin:/bin", "LC_ALL=C", "TERM=xterm"};
  for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
  std::vector<std::string> arguments = {binary};
  arguments.insert(arguments.end(), args.begin(), args.end());
  // The arrays point into `environment` and `arguments`, which must not change from here on. They
  // are built before the fork because a child forked from a process with several threads should
  // not allocate memory before execve.
  std::vector<char*> envp = ExecArray(environment);
  std::vector<char*> argv = ExecArray(arguments);

  int master = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  // The child gets the terminal as its standard input, output and error; the parent keeps the
  // master side.
  pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) throw std::runtime_error("forkpty");
  if (child == 0) {
    // _exit skips the exit handlers and buffered output copied from the test process. 126 marks a
    // directory that could not be entered, 127 a program that could not be started.
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execve(binary.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  // The terminal keeps what is typed ahead until the program reads it.
  if (!typed.empty() && ::write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
    throw std::runtime_error("typing at the terminal");
  TerminalResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    // The wait is cut into 200 ms steps so that the deadline is also looked at while the child is
    // silent.
    if (::poll(&fd, 1, 200) > 0) {
      char chunk[4096];
      ssize_t n = ::read(master, chunk, sizeof chunk);
      if (n > 0) {
        result.output.append(chunk, static_cast<std::size_t>(n));
        continue;
      }
      break;  // EIO: the child closed the terminal
    }
    if (std::chrono::steady_clock::now() > deadline) break;
  }
  ::close(master);
  // Closing the master hangs up the terminal: a child still running then gets SIGHUP, which by
  // default ends it, and the status becomes 128 + 1 = 129.
  int status = 0;
  ::waitpid(child, &status, 0);
  result.status = ShellStatus(status);
  return result;
}

std::vector<ShownRow> ReadShownRows(const std::string& output) {
  // There is at least one row, even for empty output, and output that ends in a newline leaves an
  // empty last row.
  std::vector<ShownRow> rows(1);
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool blink = false;
  for (std::size_t i = 0; i < output.size(); ++i) {
    char c = output[i];
    if (c == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < output.size() && !(output[end] >= '@' && output[end] <= '~')) ++end;
      // Sequences with another final byte are skipped whole. One cut off at the end of the output
      // leaves `end` at its size, which also ends the outer loop.
      if (end < output.size() && output[end] == 'm') {
        std::string params = output.substr(i + 2, end - i - 2);
        std::size_t start = 0;
        // `<=` lets an empty list run once: "ESC[m" has no parameters, reads as 0 and resets the
        // colours.
        while (start <= params.size()) {
          std::size_t semi = params.find(';', start);
          if (semi == std::string::npos) semi = params.size();
          int p = params.substr(start, semi - start).empty() ? 0 : std::stoi(params.substr(start, semi - start));
          if (p == 0) {
            foreground = 7;
            background = 0;
            blink = false;
          } else if (p >= 30 && p <= 37) {
            foreground = kPcColour[p - 30];
          } else if (p >= 90 && p <= 97) {
            // The bright colours are the same table plus 8: 91 gives 4 + 8 = 12.
            foreground = static_cast<std::uint8_t>(kPcColour[p - 90] + 8);
          } else if (p >= 40 && p <= 47) {
            background = kPcColour[p - 40];
          } else if (p == 5) {
            blink = true;
          }
          start = semi + 1;
        }
      }
      i = end;
      continue;
    }
    if (c == '\r') continue;
    if (c == '\n') {
      rows.emplace_back();
      continue;
    }
    rows.back().text.push_back(c);
    // Foreground takes bits 0 to 3, background bits 4 to 6 and blink bit 7. After "ESC[5;44;93m"
    // the attribute is 14 + 16 * 1 + 128 = 158. Text and attributes grow together, so they share
    // their indices.
    rows.back().attributes.push_back(static_cast<std::uint8_t>(foreground + 16 * background + (blink ? 128 : 0)));
  }
  return rows;
}

}  // namespace bulletix::testing
