// A scratch bulletin board: a temporary directory holding a control file and
// a news file, in which the program runs as it does on a sysop's machine. Its
// runs find the host records in the shared system directory (XEB names it)
// unless the board is made with HostRecords::kNone or a run passes its own XEB.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/host_records.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace bulletix::testing {

class Board : public ScratchDir {
 public:
  explicit Board(HostRecords host = HostRecords::kShared) : host_(host) {}

  // Writes the control file, each line ended by CR LF.
  void control(std::initializer_list<std::string_view> lines, std::string_view name = "bulletix.ctl") const;
  // Writes the news file, each line ended by CR LF.
  void news(std::initializer_list<std::string_view> lines, std::string_view name = "news.txt") const;

  // Runs the real binary in the board's directory.
  ProgramResult run(std::vector<std::string> args = {},
                    std::vector<std::pair<std::string, std::string>> env = {}) const;

 private:
  HostRecords host_;
};

}  // namespace bulletix::testing

namespace bulletix::testing {

// Today plus `days` by the local clock, as DD-MM-YYYY: an expiry date
// relative to the day the test runs.
std::string DaysFromToday(int days);

// What the console shows after the report, which ends with the "Creating"
// line of the bulletins and an empty line: the run's own lines.
std::string AfterReport(const std::string& console);

}  // namespace bulletix::testing
