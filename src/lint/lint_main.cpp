/*
 * Readies the process and its stop signals, picks the report's colours, and ends with the status
 * LintMain returns for the arguments.
 */
#include <string>
#include <vector>

#include "lint/lint_report.h"
#include "lint/lint_run.h"
#include "runtime/signals.h"

int main(int argc, char** argv) {
  bulletix::StartProcess();
  bulletix::EndProcessOnStopSignals();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bulletix::lint::LintOutput output;
  bulletix::lint::ChooseColours(output);
  return bulletix::lint::LintMain(arguments, output);
}
