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

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "dos/io_sites.h"
#include "files/text_file.h"
#include "settings/run_settings.h"
#include "writers/bulletin_layout.h"
#include "writers/terminal_codes.h"

namespace bulletix {

// What a text is drawn in: the colour setting of each part of an item.
enum class Ink : std::uint8_t { kBox, kHeader, kTitle, kMainText, kPause };
inline constexpr std::size_t kInkCount = 5;
inline std::array<std::uint8_t, kInkCount> InkColours(const RunSettings& s) {
  return {s.BOXCOLOUR, s.HEADERCOLOUR, s.TITLECOLOUR, s.MAINTEXTCOLOUR, s.PAUSEFGCOLOUR};
}

// The background of a style 1 row. Which line background setting a row kind
// lies on is each colour format's own (docs/bulletins.md).
enum class Paper : std::uint8_t { kPunchedRow, kPlainRow, kBlack };
inline constexpr std::size_t kPaperCount = 3;

inline std::size_t IndexOf(Ink ink) { return static_cast<std::size_t>(ink); }
inline std::size_t IndexOf(Paper paper) { return static_cast<std::size_t>(paper); }

// The bytes of one bulletin: every write goes to its file and, when it fails,
// reports the format's own row operation.
struct BulletinOut {
  TextFile& file;
  IoSite site;

  void text(std::string_view text) const { WriteText(file, text, site); }
  // A piece is copied as its whole record, and only its own bytes are kept.
  void piece(const RowPiece& piece) const {
    WriteBlockStart<RowPiece::kCapacity>(file, piece.bytes.data(), piece.size, site);
  }
  void repeat(char c, std::size_t count) const { WriteRepeated(file, c, count, site); }
  // A body line on its row: cut to the field, or filled up to it with blanks,
  // made with moves of 80 bytes: of the line where it stands (which has as
  // many readable bytes, news_reader.h), then of blanks from the line's end.
  void field(std::string_view line) const {
    constexpr std::size_t kBlock = 80;  // the field's 69 columns, in whole vector moves
    static_assert(kInPlaceReadable >= kBlock && BoundedText::kMaxLength >= kBlock && kBlock >= kContentWidth);
    std::size_t length = line.size() < kContentWidth ? line.size() : kContentWidth;
    WriteBlankFilled<kBlock>(file, line.data(), length, kContentWidth, site);
  }
  void endRow() const { piece(kRowEnd); }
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
  void ink(Ink /*ink*/) const {}
  void paper(Paper /*paper*/) const {}
  void text(std::string_view text) const { out.text(text); }
  void piece(const RowPiece& piece) const { out.piece(piece); }
  void run(char c, std::size_t count) const { out.repeat(c, count); }
  void field(std::string_view line) const { out.field(line); }
  void endRow() const { out.endRow(); }
  void resetColours() const {}
};

// .ANS: a colour sequence for each ink and paper, which depends on what the
// sequences before it in the bulletin have left switched on. That state is
// the pen's own, as one number: bright + 2 x blink + 4 x background. Every
// sequence the pen can send is built when its bulletin starts.
struct AnsiPen : PenStart {
  static constexpr std::size_t kStateCount = 32;
  std::array<std::array<RowPiece, kStateCount>, kInkCount> foregrounds{};
  std::array<std::uint8_t, kInkCount> inkAttributes{};  // bright + 2 x blink of each ink
  std::array<RowPiece, kPaperCount> backgrounds{};      // empty for a colour above 7
  std::array<std::uint8_t, kPaperCount> paperStates{};  // 4 x background, or 255: no change
  std::uint8_t state = 0;

  void ink(Ink ink) {
    out.piece(foregrounds[IndexOf(ink)][state]);
    state = static_cast<std::uint8_t>((state & ~3U) | inkAttributes[IndexOf(ink)]);
  }
  void paper(Paper paper) {
    out.piece(backgrounds[IndexOf(paper)]);
    std::uint8_t background = paperStates[IndexOf(paper)];
    if (background != 255) state = static_cast<std::uint8_t>((state & 3U) | background);
  }
  void text(std::string_view text) const { out.text(text); }
  void piece(const RowPiece& piece) const { out.piece(piece); }
  void run(char c, std::size_t count) const { out.repeat(c, count); }
  void field(std::string_view line) const { out.field(line); }
  void endRow() const { out.endRow(); }
  // ESC "[0m", written as the colour reset, after which nothing is on.
  void resetColours() {
    WriteText(out.file, kAnsiReset, io_site::kAnsResetWrite);
    state = 0;
  }
};

// .AVT: ink and paper make one attribute (paper x 16 + ink), sent in front
// of the next thing drawn after either is asked for, and every run of one
// character is a repeat code. The terminal keeps the attribute across a line
// end, so nothing else is remembered.
struct AvatarPen : PenStart {
  std::array<std::array<RowPiece, kInkCount>, kPaperCount> attributes{};
  Ink inkNow = Ink::kBox;
  Paper paperNow = Paper::kBlack;  // the folder-tab styles never set one
  bool attributeDue = false;

  void ink(Ink ink) {
    inkNow = ink;
    attributeDue = true;
  }
  void paper(Paper paper) {
    paperNow = paper;
    attributeDue = true;
  }
  void text(std::string_view text) {
    sendAttribute();
    out.text(text);
  }
  void piece(const RowPiece& piece) {
    sendAttribute();
    out.piece(piece);
  }
  // Every run the layout draws fits a repeat count: the texts are cut so
  // that no row passes column 79.
  void run(char c, std::size_t count) {
    sendAttribute();
    out.piece(AvatarRepeat(c, static_cast<std::uint8_t>(count)));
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
    out.piece(attributes[IndexOf(paperNow)][IndexOf(inkNow)]);
    attributeDue = false;
  }
};

using BulletinPen = std::variant<PlainPen, AnsiPen, AvatarPen>;

}  // namespace bulletix
