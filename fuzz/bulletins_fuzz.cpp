// The news reader driving the four writers: a whole run on a scratch board
// with every format enabled, the input giving the settings and the news file
// (bulletin_model.h shows how). Every run must end with status 0 and no
// failure report, and leave the four bulletins that the items and settings
// make, as a model of the layouts works them out without the writers: the
// .ASC and .ASL bulletins byte for byte, and the .ANS and .AVT ones decoded,
// every character of every row where the layout puts it and in the colour of
// its part (unless the sysop's own texts hold the bytes that start the
// format's codes, when its codes cannot be told from its text).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin_model.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bulletix;
  using fuzz::Violation;
  if (size < fuzz::kBoardHeader) return 0;
  const fuzz::FuzzBoard board = fuzz::BoardFromInput(fuzz::AsText(data, size), kBulletinFormats);
  const fuzz::BoardRun run = fuzz::RunBoard(board);
  if (run.status != 0 || !run.report.empty()) Violation("the run failed", run.report);
  for (BulletinFormat format : kBulletinFormats)
    if (!run.made[FormatIndex(format)]) Violation("a bulletin is missing", FormatExtension(format));

  const fuzz::BulletinModel model = fuzz::ModelBulletin(board.settings, board.news, false);
  if (run.bulletins[FormatIndex(BulletinFormat::ASC)] != fuzz::PlainBytes(model))
    Violation("the .ASC bulletin is not the rows of its items");
  if (run.bulletins[FormatIndex(BulletinFormat::ASL)] !=
      fuzz::PlainBytes(fuzz::ModelBulletin(board.settings, board.news, true)))
    Violation("the .ASL bulletin is not the rows of its items");

  for (BulletinFormat format : {BulletinFormat::ANS, BulletinFormat::AVT}) {
    if (fuzz::TextsHoldCodes(board, format)) continue;
    const std::string& bytes = run.bulletins[FormatIndex(format)];
    std::vector<fuzz::ShownCell> after;
    std::vector<fuzz::ShownRow> rows =
        format == BulletinFormat::ANS ? fuzz::DecodeAnsRows(bytes, &after) : fuzz::DecodeAvtRows(bytes, &after);
    fuzz::CheckShownRows(model, board.settings, format, rows, fuzz::Decoded::kRows, FormatExtension(format));
    std::string afterText;
    for (const fuzz::ShownCell& cell : after) afterText.push_back(static_cast<char>(cell.character));
    if (afterText != model.afterLastRow) Violation("characters after the last row", FormatExtension(format));
  }
  return 0;
}
