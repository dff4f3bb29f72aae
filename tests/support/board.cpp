#include "support/board.h"

namespace bulletix::testing {

void Board::control(std::initializer_list<std::string_view> lines, std::string_view name) const {
  write(name, DosLines(lines));
}

void Board::news(std::initializer_list<std::string_view> lines, std::string_view name) const {
  write(name, DosLines(lines));
}

ProgramResult Board::run(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env) const {
  return RunProgram(BulletixBinary(), ProgramRun{std::move(args), path(), std::move(env)});
}

}  // namespace bulletix::testing
