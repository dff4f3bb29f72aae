/*
 * Turns a decoded picture into the text of one page, built by appending to a single string from
 * top to bottom. The style sheet gives each PC colour a class, and the rows then refer to those
 * classes instead of naming colours. Cells next to each other that look alike share one span,
 * which keeps the page small.
 */
#include "view/html_page.h"

#include <cstdio>

#include "os/cp437.h"
#include "view/pc_palette.h"

namespace bulletix::view {

namespace {

// The buffer holds exactly '#', six hex digits and the closing zero: brown gives "#aa5500".
std::string HexColour(const Rgb& rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
  return text;
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
}

// A double quote needs no escape here, since glyphs land only between tags and never inside an
// attribute.
void AppendGlyph(std::string& out, std::uint8_t character) {
  char32_t glyph = Cp437Glyph(character);
  if (glyph == '&') {
    out += "&amp;";
  } else if (glyph == '<') {
    out += "&lt;";
  } else if (glyph == '>') {
    out += "&gt;";
  } else {
    AppendUtf8(out, glyph);
  }
}

std::string StyleSheet() {
  // Every cell is 8 x 16 pixels: the letter spacing makes each character
  // exactly 8 pixels wide in whatever monospace font the browser has, and
  // the runs are blocks of the row's full height, so backgrounds leave no
  // gap between rows.
  std::string css =
      "html,body{margin:0;padding:0;background:" + HexColour(kPcPalette[kScreenGapColour]) +
      "}\n"
      ".screen{width:640px;overflow:hidden;background:#000000}\n"
      ".screen+.screen{margin-top:8px}\n"
      ".row{height:16px;white-space:pre;overflow:hidden;"
      "font:13.75px/16px \"DejaVu Sans Mono\",\"Liberation Mono\",monospace;letter-spacing:calc(8px - 1ch)}\n"
      ".row span{display:inline-block;height:16px;vertical-align:top}\n";
  for (int i = 0; i < 16; ++i) {
    css += ".f" + std::to_string(i) + "{color:" + HexColour(kPcPalette[i]) + "}";
    // Backgrounds have just the eight dark colours, so classes b8 to b15 do not exist; RunStart
    // masks its numbers to match.
    if (i < 8) css += ".b" + std::to_string(i) + "{background:" + HexColour(kPcPalette[i]) + "}";
    css += "\n";
  }
  return css;
}

std::string RunStart(const Cell& cell) {
  std::string start =
      "<span class=\"f" + std::to_string(cell.foreground & 15) + " b" + std::to_string(cell.background & 7);
  if (cell.blink) start += " blink";  // blink is shown steady, as in the PNG
  return start + "\">";
}

void AppendRow(std::string& out, const Row& row) {
  out += "<div class=\"row\">";
  // The loop header has no step because the inner loop moves `i`. Its first test compares the cell
  // with itself and so always passes, which means each turn takes at least one cell and the loop
  // ends. Ten blue cells followed by five red ones give two spans.
  for (std::size_t i = 0; i < row.size();) {
    const Cell& first = row[i];
    out += RunStart(first);
    // Whatever RunStart puts in the class list must be compared here too, or a cell would take on
    // the look of the run before it.
    for (; i < row.size() && row[i].foreground == first.foreground && row[i].background == first.background &&
           row[i].blink == first.blink;
         ++i) {
      AppendGlyph(out, row[i].character);
    }
    out += "</span>";
  }
  out += "</div>\n";
}

}  // namespace

std::string RenderHtmlPage(const Picture& picture, std::string_view title) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"generator\" content=\"bulletix-view\">\n<title>";
  AppendEscaped(page, title);
  page += "</title>\n<style>\n" + StyleSheet() + "</style>\n</head>\n<body>\n";
  for (const Screen& screen : picture.screens) {
    page += "<div class=\"screen\">\n";
    for (const Row& row : screen.rows) AppendRow(page, row);
    if (screen.rows.empty()) AppendRow(page, Row{});  // a cleared screen shows one blank row
    page += "</div>\n";
  }
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace bulletix::view
