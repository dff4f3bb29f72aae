// The bundled sample board (examples/board) copied into a scratch board, with
// some of its settings changed, and the four bulletins bulletix writes for it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/board.h"

namespace bulletix::testing {

// Each pair replaces the control file's line of that keyword ("STYLE", "1").
using SettingChanges = std::vector<std::pair<std::string, std::string>>;

void CopySampleBoard(const Board& board, const SettingChanges& changes = {});

// The sample board's news file as it is shipped.
std::string SampleNews();

struct SampleBulletins {
  std::string ans;
  std::string avt;
  std::string asc;
  std::string asl;
};

// Runs bulletix on a copy of the sample board; a failed run fails the test.
SampleBulletins MakeSampleBulletins(const SettingChanges& changes = {});

}  // namespace bulletix::testing
