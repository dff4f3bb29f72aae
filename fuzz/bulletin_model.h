// What the four bulletins of a board must hold, worked out from the news file
// and the settings alone, as a sysop reads the layouts in docs/bulletins.md:
// every row's characters, and for each character the part of the layout it
// belongs to (frame, title, heading, body text, pause prompt), whose colour
// setting it must be shown in. Nothing here asks the writers: the .ASC and
// .ASL bulletins are checked byte for byte against the rows, and the .ANS and
// .AVT ones are decoded (by the small decoders here, or by bulletix-view's)
// and checked cell by cell. Shared by the bulletins target and the viewer's.
//
// The fuzzed boards come from an input of a small settings header and the
// news file:
//   byte 0      STYLE (any value: 1 to 7 are the styles, others are no style)
//   byte 1      bit 0 USECLEAR YES, bit 1 USEUSDATE YES; bit 2 puts a
//               filler item in front of the news, so that its bytes from the
//               (byte 1 >> 3)th on lie past the reader's first 64 KiB buffer
//   bytes 2-8   PAUSEFGCOLOUR, BOXCOLOUR, LINE1BGCOLOUR, LINE2BGCOLOUR,
//               HEADERCOLOUR, TITLECOLOUR, MAINTEXTCOLOUR
//   then three texts, each ended by LF: SEPARATOR, TITLESTR, PAUSESTR
//   the rest    the news file
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/run_settings.h"

namespace bulletix::fuzz {

// A board made from a fuzz input: its control file, the settings that file
// gives, and its news file.
struct FuzzBoard {
  std::string control;
  RunSettings settings;
  std::string news;
};

inline constexpr std::size_t kBoardHeader = 9;

// The board of an input of at least kBoardHeader bytes, with the formats
// `formats` (of kBulletinFormats) enabled.
FuzzBoard BoardFromInput(std::string_view input, std::span<const BulletinFormat> formats);

struct BoardRun {
  int status = -1;
  std::string report;
  std::string bulletins[kBulletinFormatCount];  // by FormatIndex; empty when not made
  bool made[kBulletinFormatCount] = {};
};

// A whole run on the process's scratch board with `board`'s files.
BoardRun RunBoard(const FuzzBoard& board);

// The part of a bulletin's layout a character belongs to, by the colour
// setting it is drawn in.
enum class Part : std::uint8_t { kNone, kBox, kHeader, kTitle, kBodyText, kPause };

struct ModelRow {
  std::string text;   // the row's characters, a clear-screen form feed in front where an item starts
  std::string parts;  // a Part for each character of text
  // Style 1 rows stand on a line background: the one the .ANS bulletin shows
  // there (0 to 7), and the LINE1BGCOLOUR or LINE2BGCOLOUR value the .AVT
  // bulletin puts under the row's colours (0 where the row has none).
  std::uint8_t ansBackground = 0;
  std::uint8_t avtLineBackground = 0;

  // Whether the row starts with an item's clear-screen form feed (not one
  // of the item's texts).
  bool clears() const { return !parts.empty() && static_cast<Part>(parts[0]) == Part::kNone; }
};

struct BulletinModel {
  std::vector<ModelRow> rows;
  std::string afterLastRow;  // the clear-screen form feeds of items that have no rows
};

// The rows of the items of `news` as `settings` lay them out, with the box set
// of the .ASC bulletin (`plainBoxes` false) or of the .ASL one.
BulletinModel ModelBulletin(const RunSettings& settings, std::string_view news, bool plainBoxes);

// The bytes of a plain bulletin that shows `model`.
std::string PlainBytes(const BulletinModel& model);

// A character on a caller's screen: the PC colour (8 and above bright) on a
// background 0 to 7, blinking or not.
struct ShownCell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool blink = false;
};

struct ShownRow {
  std::vector<ShownCell> cells;
  bool opensScreen = false;  // the first row after a clear (bulletix-view's screens)
};

// The rows of an .ANS or .AVT bulletin as a caller's terminal shows them, a
// form feed kept as a character: every CR LF ends a row. `after` gets the
// characters after the last row end. A code that no bulletin sends is a
// violation.
std::vector<ShownRow> DecodeAnsRows(std::string_view bytes, std::vector<ShownCell>* after);
std::vector<ShownRow> DecodeAvtRows(std::string_view bytes, std::vector<ShownCell>* after);

// Whether the sysop's texts (settings and news) hold a byte that starts a
// code of the format, so that its codes cannot be told from its text.
bool TextsHoldCodes(const FuzzBoard& board, BulletinFormat format);

// How the rows were decoded: as the decoders above give them (a form feed is
// a character of its row), or as bulletix-view's screens (a clear starts a
// screen, and each row is the 80 cells of the screen).
enum class Decoded : std::uint8_t { kRows, kScreens };

// Compares decoded rows with the model: each row's characters, and each
// character's colours as the format sends the setting of its part. A
// difference is a violation named after `what`.
void CheckShownRows(const BulletinModel& model, const RunSettings& settings, BulletinFormat format,
                    const std::vector<ShownRow>& rows, Decoded decoded, std::string_view what);

}  // namespace bulletix::fuzz
