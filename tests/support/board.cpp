/*
 * Fills a scratch directory with text files, starts the real binary there and cuts its console
 * text down for comparison.
 */
#include "support/board.h"

#include <algorithm>
#include <ctime>

namespace bulletix::testing {

void Board::control(std::initializer_list<std::string_view> lines, std::string_view name) const {
  write(name, DosLines(lines));
}

void Board::news(std::initializer_list<std::string_view> lines, std::string_view name) const {
  write(name, DosLines(lines));
}

ProgramResult Board::run(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env) const {
  bool xebGiven = std::any_of(env.begin(), env.end(), [](const auto& entry) { return entry.first == "XEB"; });
  // An XEB passed in by the caller wins over the shared one.
  if (host_ == HostRecords::kShared && !xebGiven) env.emplace_back("XEB", SharedHostXeb());
  return RunProgram(BulletixBinary(), ProgramRun{std::move(args), path(), std::move(env)});
}

}  // namespace bulletix::testing

namespace bulletix::testing {

// Each search starts from the match before it, so an empty line earlier in the report does not end
// it. If a step finds nothing, the whole text comes back.
std::string AfterReport(const std::string& console) {
  std::size_t reading = console.find("Reading in ");
  if (reading == std::string::npos) return console;
  std::size_t creating = console.find("\nCreating ", reading);
  if (creating == std::string::npos) return console;
  std::size_t end = console.find("\n\n", creating + 1);
  return end == std::string::npos ? console : console.substr(end + 2);
}

std::string DaysFromToday(int days) {
  std::time_t now = std::time(nullptr);
  std::tm date{};
#if defined(_WIN32)  // the C run-time's thread-safe local time
  ::localtime_s(&date, &now);
#else
  ::localtime_r(&now, &date);
#endif
  // mktime carries an out-of-range day over: 31 January plus 1 is day 32, which becomes 1
  // February. Noon keeps a one-hour clock change from moving the date.
  date.tm_mday += days;
  date.tm_hour = 12;
  std::mktime(&date);
  char text[16];
  std::strftime(text, sizeof text, "%d-%m-%Y", &date);
  return text;
}

}  // namespace bulletix::testing
