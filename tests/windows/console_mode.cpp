// Runs a program on this console as a caller's shell would, and tells the
// console's output mode before, while and after it runs, for the tests of the
// Windows build: `console_mode PROGRAM [ARGUMENT]...` prints
//
//   console mode before 3
//   console mode while 3 7
//   console mode after 3, status 0
//
// "while" lists each mode seen, in turn, as it looked every few milliseconds
// while the program ran. A Ctrl-C on the console reaches the program and
// this one alike; this one lives on to tell what the program left.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

BOOL WINAPI Survive(DWORD /*event*/) { return TRUE; }

void Say(const std::string& line) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

DWORD OutputMode() {
  DWORD mode = 0;
  ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode);
  return mode;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: console_mode PROGRAM [ARGUMENT]...\n", stderr);
    return 2;
  }
  ::SetConsoleCtrlHandler(Survive, TRUE);
  std::wstring command;
  for (int i = 1; i < argc; ++i) command += (i > 1 ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
  DWORD before = OutputMode();
  Say("console mode before " + std::to_string(before) + "\r\n");

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "console_mode: cannot start the program: error %lu\n", ::GetLastError());
    return 2;
  }
  std::vector<DWORD> seen;
  while (::WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT) {
    DWORD mode = OutputMode();
    if (seen.empty() || seen.back() != mode) seen.push_back(mode);
  }
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);

  std::string line = "console mode while";
  for (DWORD mode : seen) line += " " + std::to_string(mode);
  Say(line + "\r\n");
  Say("console mode after " + std::to_string(OutputMode()) + ", status " + std::to_string(status) + "\r\n");
  return 0;
}
