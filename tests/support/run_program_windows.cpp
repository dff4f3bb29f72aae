// RunProgram on Windows: CreateProcessW with pipes for standard output and
// standard error, the test's input or the NUL device as standard input, and an environment block
// of its own (what a Windows program needs to start, LC_ALL=C and what the
// test adds).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/run_program.h"

namespace bulletix::testing {

namespace {

constexpr auto kTimeLimit = std::chrono::seconds(60);

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// One argument as the C run-time's parser reads it back: in quotes when it
// is empty or holds a blank or a quote; a quote is escaped with a backslash,
// and the backslashes before a quote (or before the closing one) are doubled.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  if (!line.empty()) line += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// The value of a variable of this process, for the child's block.
std::string Inherited(const char* name) {
  char value[32768];
  DWORD size = ::GetEnvironmentVariableA(name, value, sizeof value);
  return size > 0 && size < sizeof value ? std::string(value, size) : std::string();
}

void ReadToEnd(HANDLE pipe, std::string* sink) {
  char chunk[4096];
  DWORD got = 0;
  while (::ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) sink->append(chunk, got);
}

}  // namespace

std::string BulletixBinary() { return BULLETIX_BINARY; }
std::string XebcfgBinary() { return XEBCFG_BINARY; }
std::string RunningImage(const std::string& binary) { return binary; }

ProgramResult RunProgram(const std::string& binary, const ProgramRun& run) {
  return RunProgramWithInput(binary, run, std::string());
}

ProgramResult RunProgramWithInput(const std::string& binary, const ProgramRun& run, const std::string& input) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
  if (!::CreatePipe(&outRead, &outWrite, &inherit, 0) || !::CreatePipe(&errRead, &errWrite, &inherit, 0))
    throw std::runtime_error("CreatePipe");
  ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  // Standard input: a pipe the input is written into, or the NUL device.
  HANDLE childInput = INVALID_HANDLE_VALUE;
  HANDLE inWrite = nullptr;
  if (input.empty()) {
    childInput =
        ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  } else {
    if (!::CreatePipe(&childInput, &inWrite, &inherit, 0)) throw std::runtime_error("CreatePipe");
    ::SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  }

  // The variables Windows itself needs, then the test's own; a name given
  // again (in any case, as Windows compares them) replaces the earlier one.
  std::vector<std::pair<std::string, std::string>> variables = {
      {"LC_ALL", "C"}, {"PATH", Inherited("SystemRoot") + "\\system32;" + Inherited("SystemRoot")}};
  for (const char* name : {"SystemRoot", "SystemDrive", "TEMP", "TMP", "WINDIR", "USERPROFILE"}) {
    std::string value = Inherited(name);
    if (!value.empty()) variables.emplace_back(name, value);
  }
  variables.insert(variables.end(), run.env.begin(), run.env.end());
  std::wstring block;
  for (std::size_t i = 0; i < variables.size(); ++i) {
    bool replaced = false;
    for (std::size_t j = i + 1; j < variables.size(); ++j)
      replaced = replaced || ::_stricmp(variables[i].first.c_str(), variables[j].first.c_str()) == 0;
    if (replaced) continue;
    block += Wide(variables[i].first + "=" + variables[i].second);
    block += L'\0';
  }
  block += L'\0';

  std::wstring commandLine;
  AppendQuoted(commandLine, Wide(binary));
  for (const std::string& argument : run.args) AppendQuoted(commandLine, Wide(argument));

  // The child inherits its three streams and nothing else: not the pipes of
  // a child started at the same time by another thread, nor a file the test
  // holds open (a child holding it would keep it from being replaced).
  HANDLE inherited[3] = {childInput, outWrite, errWrite};
  SIZE_T listSize = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
  std::vector<char> listBytes(listSize);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBytes.data());
  if (!::InitializeProcThreadAttributeList(list, 1, 0, &listSize) ||
      !::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited, nullptr,
                                   nullptr))
    throw std::runtime_error("the handle list of a child");
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = childInput;
  startup.StartupInfo.hStdOutput = outWrite;
  startup.StartupInfo.hStdError = errWrite;
  startup.lpAttributeList = list;
  PROCESS_INFORMATION process{};
  std::wstring directory = Wide(run.cwd);
  std::wstring program = Wide(binary);
  BOOL started =
      ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, block.data(),
                       directory.empty() ? nullptr : directory.c_str(), &startup.StartupInfo, &process);
  ::DeleteProcThreadAttributeList(list);
  ::CloseHandle(outWrite);
  ::CloseHandle(errWrite);
  if (childInput != INVALID_HANDLE_VALUE) ::CloseHandle(childInput);

  ProgramResult result;
  if (!started) {
    if (inWrite != nullptr) ::CloseHandle(inWrite);
    ::CloseHandle(outRead);
    ::CloseHandle(errRead);
    result.status = 127;  // as a shell says of a program it cannot start
    result.err = "cannot start " + binary + " (Windows error " + std::to_string(::GetLastError()) + ")\n";
    return result;
  }
  ::CloseHandle(process.hThread);
  // The input is written while the output is read, until the child stops
  // reading it.
  std::thread feeder;
  if (inWrite != nullptr) {
    feeder = std::thread([inWrite, &input] {
      for (std::size_t done = 0; done < input.size();) {
        DWORD written = 0;
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(input.size() - done, 65536));
        if (!::WriteFile(inWrite, input.data() + done, chunk, &written, nullptr) || written == 0) break;
        done += written;
      }
      ::CloseHandle(inWrite);
    });
  }
  std::thread outReader(ReadToEnd, outRead, &result.out);
  std::thread errReader(ReadToEnd, errRead, &result.err);
  DWORD waitMs = static_cast<DWORD>(std::chrono::milliseconds(kTimeLimit).count());
  if (::WaitForSingleObject(process.hProcess, waitMs) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 128 + 9);  // the status a SIGKILL gives on Linux
    ::WaitForSingleObject(process.hProcess, INFINITE);
  }
  // The child has ended and its ends of the pipes with it: both reads finish.
  outReader.join();
  errReader.join();
  if (feeder.joinable()) feeder.join();
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(outRead);
  ::CloseHandle(errRead);
  result.status = static_cast<int>(code);
  return result;
}

}  // namespace bulletix::testing
