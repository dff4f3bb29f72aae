// The pens that draw the rows of the layout (bulletin_writer.cpp) in each
// format's own bytes. A pen is handed what a row is made of, element by
// element: the colour of what follows (ink, and in style 1 the row's paper),
// texts, runs of one character, a body line in its field, and the row end.
// The plain pen (.ASC and .ASL) drops the colours, the ANSI pen sends a colour
// sequence for each and remembers what is switched on, and the AVATAR pen sends
// one attribute code for ink and paper together and each run as a repeat code.
//
// Each pen is made when its bulletin's pass starts and lives through all its
// items; what a pen carries from item to item (the .ANS colours) is its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "platform/io_sites.h"
#include "platform/text_file.h"
#include "settings/run_settings.h"
#include "writers/bulletin_layout.h"
#include "writers/terminal_codes.h"

namespace bulletix {

// The background of a style 1 row. Which line background setting a row kind
// lies on is each colour format's own (docs/bulletins.md).
enum class Paper : std::uint8_t { kPunchedRow, kPlainRow, kBlack };

// The bytes of one bulletin: every write goes to its file and, when it fails,
// reports the format's own row operation.
struct BulletinOut {
  TextFile& file;
  IoSite site;

  void text(std::string_view text) const { WriteText(file, text, site); }
  void repeat(char c, std::size_t count) const { WriteRepeated(file, c, count, site); }
  // A body line on its row: cut to the field, or filled up to it with blanks.
  // Written as it stands, with no padded copy made first.
  void field(std::string_view text) const {
    text = text.substr(0, kContentWidth);
    WriteText(file, text, site);
    WriteRepeated(file, ' ', kContentWidth - text.size(), site);
  }
  // Every row ends with CR LF.
  void endRow() const { WriteText(file, "\r\n", site); }
};

// What every pen does alike: the clear-screen code in front of an item.
struct PenStart {
  BulletinOut out;
  BulletinFormat format;
  const BoxSet& box;  // the folder tab's characters

  void clearScreen() const { WriteText(out.file, ClearScreenCode(format), ClearScreenSite(format)); }
};

// .ASC and .ASL: plain text. They differ only in the box set: the .ASL
// bulletin draws every folder tab with the plain set, in 7-bit characters.
struct PlainPen : PenStart {
  void ink(std::uint8_t /*colour*/) const {}
  void paper(Paper /*paper*/) const {}
  void text(std::string_view text) const { out.text(text); }
  void run(char c, std::size_t count) const { out.repeat(c, count); }
  void field(std::string_view line) const { out.field(line); }
  void endRow() const { out.endRow(); }
  void resetColours() const {}
};

// .ANS: a colour sequence for each ink and paper, built from what the
// sequences before it in the bulletin have left switched on.
struct AnsiPen : PenStart {
  AnsiColourState colours;
  std::uint8_t punchedPaper;  // LINE2BGCOLOUR
  std::uint8_t plainPaper;    // LINE1BGCOLOUR

  void ink(std::uint8_t colour) { out.text(AnsiForeground(colours, colour)); }
  void paper(Paper paper) {
    std::uint8_t colour = paper == Paper::kPunchedRow ? punchedPaper : paper == Paper::kPlainRow ? plainPaper : 0;
    out.text(AnsiBackground(colours, colour));
  }
  void text(std::string_view text) const { out.text(text); }
  void run(char c, std::size_t count) const { out.repeat(c, count); }
  void field(std::string_view line) const { out.field(line); }
  void endRow() const { out.endRow(); }
  // ESC "[0m", written as the colour reset, after which nothing is on.
  void resetColours() {
    WriteText(out.file, kAnsiReset, io_site::kAnsResetWrite);
    colours = AnsiColourState{};
  }
};

// .AVT: ink and paper make one attribute (paper x 16 + ink), sent in front
// of the next thing drawn after either is asked for, and every run of one
// character is a repeat code. The terminal keeps the attribute across a line
// end, so nothing else is remembered.
struct AvatarPen : PenStart {
  std::uint8_t punchedPaper;  // LINE1BGCOLOUR
  std::uint8_t plainPaper;    // LINE2BGCOLOUR
  std::uint8_t inkColour = 0;
  std::uint8_t paperColour = 0;  // the folder-tab styles never set one
  bool attributeDue = false;

  void ink(std::uint8_t colour) {
    inkColour = colour;
    attributeDue = true;
  }
  void paper(Paper paper) {
    paperColour = paper == Paper::kPunchedRow ? punchedPaper : paper == Paper::kPlainRow ? plainPaper : 0;
    attributeDue = true;
  }
  void text(std::string_view text) {
    sendAttribute();
    out.text(text);
  }
  // Every run the layout draws fits a repeat count: the texts are cut so
  // that no row passes column 79.
  void run(char c, std::size_t count) {
    sendAttribute();
    out.text(AvatarRepeat(c, static_cast<std::uint8_t>(count)));
  }
  // Body texts are written as they stand, their filling blanks too.
  void field(std::string_view line) {
    sendAttribute();
    out.field(line);
  }
  void endRow() const { out.endRow(); }
  void resetColours() const {}

 private:
  void sendAttribute() {
    if (!attributeDue) return;
    out.text(AvatarAttribute(static_cast<std::uint8_t>(paperColour * 16 + inkColour)));
    attributeDue = false;
  }
};

using BulletinPen = std::variant<PlainPen, AnsiPen, AvatarPen>;

}  // namespace bulletix
