#include "bulletin_model.h"

#include <string>
#include <utility>

#include "fuzz_support.h"
#include "news_items.h"
#include "settings/control_file.h"

namespace bulletix::fuzz {

namespace {

constexpr const char* kColourKeywords[] = {"PAUSEFGCOLOUR", "BOXCOLOUR",   "LINE1BGCOLOUR", "LINE2BGCOLOUR",
                                           "HEADERCOLOUR",  "TITLECOLOUR", "MAINTEXTCOLOUR"};
constexpr const char* kBulletinNames[] = {"/news.ans", "/news.asc", "/news.asl", "/news.avt"};
constexpr const char* kFormatKeywords[] = {"ANS", "ASC", "ASL", "AVT"};

constexpr std::size_t kReadBufferSize = 64 * 1024;

// The widths of the layouts.
constexpr std::size_t kField = 69;      // the body text, and style 1's title and heading
constexpr std::size_t kTab = 77;        // the folder tab's row, less its two corners
constexpr std::size_t kRow = 79;        // a row's columns
constexpr std::size_t kDateBound = 10;  // a news line read as the shown date
constexpr std::size_t kLineBound = 80;  // a heading or body line

// An item of filler lines that makes the news text after it start `before`
// bytes ahead of the end of the news file's first read buffer.
std::string Filler(std::size_t before) {
  std::string filler = "01-12-2026\r\n31-12-2099\r\nFiller\r\n";
  const std::string line = std::string(70, '.') + "\r\n";
  std::size_t length = kReadBufferSize - before;
  while (filler.size() + line.size() + 2 <= length) filler += line;
  filler.append(length - filler.size() - 2, '.');
  filler += "\r\n";
  return filler;
}

// The next text up to an LF, without the control file's own line ends in it,
// and in lower case, so that it holds no keyword that would make its line set
// another setting (SEPARATOR is upper-cased by the reader all the same).
std::string TakeText(std::string_view& rest) {
  std::size_t lf = rest.find('\n');
  std::string_view text = rest.substr(0, lf);
  rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
  std::string clean;
  for (char c : text)
    if (c != '\r' && c != 26) clean.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
  return clean;
}

// Adds a line to the control file and reads it as the control file's reader
// does: one line, cut at the control line length.
void AddControlLine(FuzzBoard& board, const std::string& line) {
  ApplyControlLine(std::string_view(line).substr(0, kControlLineLength), board.settings);
  board.control += line;
  board.control += "\r\n";
}

void AddSetting(FuzzBoard& board, std::string_view keyword, std::string_view value) {
  AddControlLine(board, std::string(keyword) + " " + std::string(value));
}

// The frame characters of the folder tab, in the order top left, horizontal,
// top right, vertical, bottom left, bottom right, junction.
struct Frame {
  char topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight, junction;
};

Frame FrameOf(std::uint8_t style, bool plainBoxes) {
  constexpr Frame kFrames[] = {
      {'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9', '\xC3'},  // 2 single lines
      {'\xD5', '\xCD', '\xB8', '\xB3', '\xD4', '\xBE', '\xC6'},  // 3 double horizontals
      {'\xD6', '\xC4', '\xB7', '\xBA', '\xD3', '\xBD', '\xC7'},  // 4 double verticals
      {'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC', '\xCC'},  // 5 double lines
      {'+', '-', '+', '|', '+', '+', '|'},                       // 6 plain
      {'\xC9', '\xCD', '\xBB', '\xB3', '\xC8', '\xBC', '\xC6'},  // 7 double corners and horizontals
  };
  return plainBoxes ? kFrames[4] : kFrames[style - 2];
}

// A row being laid out.
struct RowMaker {
  ModelRow row;
  RowMaker() {
    row.text.reserve(kRow + 1);
    row.parts.reserve(kRow + 1);
  }
  void add(std::string_view text, Part part) {
    row.text += text;
    row.parts.append(text.size(), static_cast<char>(part));
  }
  void add(std::size_t count, char c, Part part) { add(std::string(count, c), part); }
};

std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text.substr(0, width));
  padded.resize(width, ' ');
  return padded;
}

// A style 1 text in the 69-column field: centred when it is shorter, cut
// when it is longer.
std::string Centred(std::string_view text) {
  std::string centred(text.size() < kField ? (kField - text.size()) / 2 : 0, ' ');
  centred += text;
  return Padded(centred, kField);
}

std::string_view Cut(std::string_view line, std::size_t bound) { return line.substr(0, bound); }

// Lays out one item after another.
class Layout {
 public:
  Layout(const RunSettings& settings, bool plainBoxes) : s_(settings), plainBoxes_(plainBoxes) {}

  // Starts an item: its first row gets the clear-screen form feed.
  void startItem() {
    clearPending_ = s_.USECLEAR;
    lineBackground_ = 0;
  }

  // Style 1 rows: punched ones stand on LINE2BGCOLOUR in .ANS and on
  // LINE1BGCOLOUR in .AVT, plain ones the other way round. A line background
  // above 7 sends no code in .ANS, so the one before it stays.
  RowMaker paper(bool punched) {
    RowMaker maker = start();
    std::uint8_t ans = punched ? s_.LINE2BGCOLOUR : s_.LINE1BGCOLOUR;
    if (ans <= 7) lineBackground_ = ans;
    maker.row.ansBackground = lineBackground_;
    maker.row.avtLineBackground = punched ? s_.LINE1BGCOLOUR : s_.LINE2BGCOLOUR;
    return maker;
  }
  RowMaker plain() { return start(); }

  void finish(RowMaker& maker) { model_.rows.push_back(std::move(maker.row)); }
  void endItem() {
    if (clearPending_) model_.afterLastRow += '\f';
  }

  void style1Item(std::string_view date, std::string_view heading, const std::vector<std::string_view>& body) {
    rule(false);
    std::string title = s_.TITLESTR.str() + " " + std::string(date);
    paperRow(true, Centred(title), Part::kHeader);
    paperRow(false, Centred(heading), Part::kTitle);
    bool punched = true;
    for (std::string_view line : body) {
      paperRow(punched, Padded(line, kField), Part::kBodyText);
      punched = !punched;
    }
    rule(punched);
    pauseRow();
  }

  void tabItem(std::string_view date, std::string_view heading, const std::vector<std::string_view>& body) {
    const Frame f = FrameOf(s_.STYLE, plainBoxes_);
    std::string_view shownHeading = heading.substr(0, kTab);
    const std::size_t h = shownHeading.size();
    std::string_view title = s_.TITLESTR.view().substr(0, kTab - h);
    std::string_view shownDate = date.substr(0, kTab - h);

    tabEdge(f.topLeft, f.horizontal, h, f.topRight, title, Part::kTitle);

    RowMaker middle = plain();
    middle.add(1, f.vertical, Part::kBox);
    middle.add(shownHeading, Part::kHeader);
    middle.add(1, f.junction, Part::kBox);
    middle.add(kTab - h, f.horizontal, Part::kBox);
    finish(middle);

    tabEdge(f.bottomLeft, f.horizontal, h, f.bottomRight, shownDate, Part::kHeader);

    for (std::string_view line : body) {
      RowMaker row = plain();
      row.add(Padded(line, kField), Part::kBodyText);
      finish(row);
    }
    RowMaker blank = plain();
    finish(blank);
    pauseRow();
  }

  BulletinModel take() { return std::move(model_); }

 private:
  // The tab's top or bottom row: its edge as wide as the heading, then the
  // text that ends at the row's last column.
  void tabEdge(char left, char horizontal, std::size_t h, char right, std::string_view text, Part part) {
    RowMaker maker = plain();
    maker.add(1, left, Part::kBox);
    maker.add(h, horizontal, Part::kBox);
    maker.add(1, right, Part::kBox);
    maker.add(kTab - h - text.size(), ' ', Part::kBox);
    maker.add(text, part);
    finish(maker);
  }

  RowMaker start() {
    RowMaker maker;
    if (clearPending_) maker.add("\f", Part::kNone);
    clearPending_ = false;
    return maker;
  }

  void rule(bool punched) {
    RowMaker maker = paper(punched);
    maker.add(punched ? "-o-|-" : "---|-", Part::kBox);
    maker.add(kField, '-', Part::kBox);
    maker.add(punched ? "-|-o-" : "-|---", Part::kBox);
    finish(maker);
  }

  void paperRow(bool punched, const std::string& field, Part part) {
    RowMaker maker = paper(punched);
    maker.add(punched ? " o | " : "   | ", Part::kBox);
    maker.add(field, part);
    maker.add(punched ? " | o " : " |   ", Part::kBox);
    finish(maker);
  }

  // The pause row: in style 1 on the black of no line background.
  void pauseRow() {
    RowMaker maker = plain();
    std::size_t indent = (kRow - s_.PAUSESTR.size()) / 2;
    maker.add(indent, ' ', Part::kPause);
    maker.add(s_.PAUSESTR.view(), Part::kPause);
    maker.add(s_.PAUSECODE.view(), Part::kPause);
    finish(maker);
  }

  const RunSettings& s_;
  bool plainBoxes_;
  BulletinModel model_;
  bool clearPending_ = false;
  std::uint8_t lineBackground_ = 0;
};

std::uint8_t ColourOf(const RunSettings& s, Part part) {
  switch (part) {
    case Part::kBox:
      return s.BOXCOLOUR;
    case Part::kHeader:
      return s.HEADERCOLOUR;
    case Part::kTitle:
      return s.TITLECOLOUR;
    case Part::kBodyText:
      return s.MAINTEXTCOLOUR;
    case Part::kPause:
      return s.PAUSEFGCOLOUR;
    case Part::kNone:
      break;
  }
  return 0;
}

const char* PartName(Part part) {
  switch (part) {
    case Part::kBox:
      return "frame";
    case Part::kHeader:
      return "header";
    case Part::kTitle:
      return "title";
    case Part::kBodyText:
      return "body text";
    case Part::kPause:
      return "pause prompt";
    case Part::kNone:
      break;
  }
  return "clear";
}

// The cell a character of `part` must be shown as in the format.
ShownCell Expected(const RunSettings& s, BulletinFormat format, const ModelRow& row, Part part) {
  std::uint8_t value = ColourOf(s, part);
  ShownCell cell;
  if (format == BulletinFormat::ANS) {
    // Bits 4 to 6 mean nothing in .ANS; 8 is bright and 128 blink.
    cell.foreground = value & 15;
    cell.background = row.ansBackground;
    cell.blink = (value & 128) != 0;
  } else {
    // The AVATAR attribute: background x 16 + foreground, without blink.
    auto attribute = static_cast<std::uint8_t>((row.avtLineBackground * 16 + value) & 0x7F);
    cell.foreground = attribute & 15;
    cell.background = attribute >> 4;
  }
  return cell;
}

std::string Where(std::string_view what, std::size_t row, std::size_t column) {
  return std::string(what) + ", row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

// ANSI's colour numbers 0 to 7 (black, red, green, yellow, blue, magenta,
// cyan, white) as PC colours.
constexpr std::uint8_t kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Terminal {
  std::vector<ShownRow> rows;
  ShownRow current = Row();
  ShownCell pen;
  // A row with room for a whole row's cells.
  static ShownRow Row() {
    ShownRow row;
    row.cells.reserve(kRow + 1);
    return row;
  }
  void character(char c) {
    ShownCell cell = pen;
    cell.character = static_cast<std::uint8_t>(c);
    current.cells.push_back(cell);
  }
  // CR LF ends the row; a CR stands nowhere else in a bulletin.
  void lineEnd(std::string_view bytes, std::size_t& i, std::string_view format) {
    if (i + 1 >= bytes.size() || bytes[i + 1] != '\n')
      Violation("a CR without its LF", std::string(format) + " byte " + std::to_string(i));
    rows.push_back(std::move(current));
    current = Row();
    ++i;
  }
};

// The rows of a bulletin as a terminal shows them: every CR LF ends a row,
// `takeCode` takes the format's code at a byte (moving the index to its
// last byte) or says that the byte is a character.
template <typename CodeTaker>
std::vector<ShownRow> DecodeRows(std::string_view bytes, std::string_view format, std::vector<ShownCell>* after,
                                 CodeTaker takeCode) {
  Terminal t;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      t.lineEnd(bytes, i, format);
    } else if (!takeCode(t, i)) {
      t.character(bytes[i]);
    }
  }
  if (after != nullptr) *after = std::move(t.current.cells);
  return std::move(t.rows);
}

}  // namespace

FuzzBoard BoardFromInput(std::string_view input, std::span<const BulletinFormat> formats) {
  FuzzBoard board;
  auto byte = [input](std::size_t i) { return static_cast<std::uint8_t>(input[i]); };
  std::string_view rest = input.substr(kBoardHeader);
  for (BulletinFormat format : formats)
    AddSetting(board, std::string(kFormatKeywords[FormatIndex(format)]) + "PATH", "news");
  for (BulletinFormat format : formats)
    AddControlLine(board, std::string(kFormatKeywords[FormatIndex(format)]) + "EXT");
  AddSetting(board, "NEWSPATH", "news.txt");
  AddSetting(board, "BBSNAME", "Fuzz Board");
  AddSetting(board, "STYLE", std::to_string(byte(0)));
  AddSetting(board, "USECLEAR", (byte(1) & 1) != 0 ? "YES" : "NO");
  AddSetting(board, "USEUSDATE", (byte(1) & 2) != 0 ? "YES" : "NO");
  for (std::size_t i = 0; i < 7; ++i) AddSetting(board, kColourKeywords[i], std::to_string(byte(2 + i)));
  AddSetting(board, "SEPARATOR", TakeText(rest));
  AddSetting(board, "TITLESTR", TakeText(rest));
  AddSetting(board, "PAUSESTR", TakeText(rest));
  AddSetting(board, "PAUSECODE", "@PAUSE@");
  board.news = (byte(1) & 4) != 0 ? Filler(byte(1) >> 3) + std::string(rest) : std::string(rest);
  return board;
}

BoardRun RunBoard(const FuzzBoard& board) {
  const std::string& directory = ProcessScratch();
  WriteBytes(directory + "/bulletix.ctl", board.control);
  WriteBytes(directory + "/news.txt", board.news);
  for (const char* name : kBulletinNames) RemoveFile(directory + name);
  WholeRun run = RunWholeRun(directory);
  BoardRun result;
  result.status = run.status;
  result.report = std::move(run.report);
  for (std::size_t i = 0; i < kBulletinFormatCount; ++i)
    result.bulletins[i] = ReadBytes(directory + kBulletinNames[i], &result.made[i]);
  return result;
}

BulletinModel ModelBulletin(const RunSettings& s, std::string_view news, bool plainBoxes) {
  // The items as the bulletins read them: a shown date, an expiry date and a
  // heading, then body lines up to one that holds the separator (shown) or
  // is it (not shown); with no separator, an empty line ends the body and is
  // not shown. An item cut off by the end of the file ends there, and a
  // style outside 1 to 7 reads no body at all.
  const std::vector<std::string_view> lines = SplitLines(news).lines;
  const std::string_view separator = s.SEPARATOR.view();
  const bool drawn = s.STYLE >= 1 && s.STYLE <= 7;
  Layout layout(s, plainBoxes);
  std::size_t i = 0;
  auto next = [&lines, &i](std::size_t bound) {
    return i < lines.size() ? Cut(lines[i++], bound) : std::string_view();
  };
  while (i < lines.size()) {
    std::string_view date = next(kDateBound);
    next(kDateBound);  // the expiry date, which only maintenance reads
    std::string_view heading = next(kLineBound);
    std::vector<std::string_view> body;
    while (drawn && i < lines.size()) {
      std::string_view line = next(kLineBound);
      if (separator.empty() ? line.empty() : line == separator) break;
      body.push_back(line);
      if (!separator.empty() && line.find(separator) != std::string_view::npos) break;
    }
    layout.startItem();
    if (s.STYLE == 1) layout.style1Item(date, heading, body);
    if (s.STYLE >= 2 && drawn) layout.tabItem(date, heading, body);
    layout.endItem();
  }
  return layout.take();
}

std::string PlainBytes(const BulletinModel& model) {
  std::string bytes;
  for (const ModelRow& row : model.rows) {
    bytes += row.text;
    bytes += "\r\n";
  }
  return bytes + model.afterLastRow;
}

std::vector<ShownRow> DecodeAnsRows(std::string_view bytes, std::vector<ShownCell>* after) {
  return DecodeRows(bytes, ".ANS", after, [bytes](Terminal& t, std::size_t& i) {
    if (bytes[i] != '\x1b') return false;
    std::size_t end = bytes.find_first_not_of("0123456789;", i + 2);
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[' || end == std::string_view::npos)
      Violation("the .ANS bulletin holds an ESC that starts no colour code", std::to_string(i));
    std::string_view parameters = bytes.substr(i + 2, end - i - 2);
    const std::size_t start = i;
    i = end;
    // The clear after the form feed: nothing on the screen changes colour.
    if (bytes[end] == 'J' && parameters == "2") return true;
    if (bytes[end] != 'm') Violation("the .ANS bulletin holds a code that is no colour", std::to_string(start));
    std::size_t from = 0;
    do {
      std::size_t semicolon = parameters.find(';', from);
      std::string_view p = parameters.substr(from, semicolon - from);
      from = semicolon == std::string_view::npos ? parameters.size() + 1 : semicolon + 1;
      if (p == "0") {
        t.pen = ShownCell{};
      } else if (p == "1") {
        t.pen.foreground |= 8;
      } else if (p == "5") {
        t.pen.blink = true;
      } else if (p.size() == 2 && p[0] == '3' && p[1] >= '0' && p[1] <= '7') {
        t.pen.foreground = static_cast<std::uint8_t>((t.pen.foreground & 8) | kPcOfAnsi[p[1] - '0']);
      } else if (p.size() == 2 && p[0] == '4' && p[1] >= '0' && p[1] <= '7') {
        t.pen.background = kPcOfAnsi[p[1] - '0'];
      } else {
        Violation("the .ANS bulletin sends a colour parameter no bulletin sends", std::string(p));
      }
    } while (from <= parameters.size());
    return true;
  });
}

std::vector<ShownRow> DecodeAvtRows(std::string_view bytes, std::vector<ShownCell>* after) {
  return DecodeRows(bytes, ".AVT", after, [bytes](Terminal& t, std::size_t& i) {
    if (bytes[i] != '\x16' && bytes[i] != '\x19') return false;
    if (i + 2 >= bytes.size()) Violation("the .AVT bulletin ends inside a code", std::to_string(i));
    if (bytes[i] == '\x19') {
      for (int k = 0; k < static_cast<std::uint8_t>(bytes[i + 2]); ++k) t.character(bytes[i + 1]);
    } else if (bytes[i + 1] == '\x01') {
      auto attribute = static_cast<std::uint8_t>(bytes[i + 2]);
      t.pen = ShownCell{' ', static_cast<std::uint8_t>(attribute & 15), static_cast<std::uint8_t>((attribute >> 4) & 7),
                        (attribute & 128) != 0};
    } else {
      Violation("the .AVT bulletin holds a ^V that sets no attribute", std::to_string(i));
    }
    i += 2;
    return true;
  });
}

bool TextsHoldCodes(const FuzzBoard& board, BulletinFormat format) {
  std::string_view leads = format == BulletinFormat::ANS ? std::string_view("\x1b") : std::string_view("\x16\x19");
  const RunSettings& s = board.settings;
  for (std::string_view text : {std::string_view(board.news), s.TITLESTR.view(), s.PAUSESTR.view()})
    if (text.find_first_of(leads) != std::string_view::npos) return true;
  return false;
}

void CheckShownRows(const BulletinModel& model, const RunSettings& settings, BulletinFormat format,
                    const std::vector<ShownRow>& rows, Decoded decoded, std::string_view what) {
  if (rows.size() != model.rows.size())
    Violation("a bulletin shows another number of rows than its items have",
              std::string(what) + ": " + std::to_string(rows.size()) + " for " + std::to_string(model.rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const ModelRow& want = model.rows[r];
    const std::vector<ShownCell>& cells = rows[r].cells;
    std::size_t from = 0;
    if (decoded == Decoded::kScreens && want.clears()) {
      from = 1;  // the clear made a new screen, after a screen that holds rows
      if (rows[r].opensScreen != (r > 0)) Violation("an item's clear does not start a screen", Where(what, r, 0));
    } else if (decoded == Decoded::kScreens && rows[r].opensScreen) {
      Violation("a screen starts where no item clears it", Where(what, r, 0));
    }
    const std::size_t length = want.text.size() - from;
    if (decoded == Decoded::kRows ? cells.size() != length : cells.size() < length)
      Violation("a row of another length than the layout's", Where(what, r, cells.size()));
    for (std::size_t k = 0; k < cells.size(); ++k) {
      const ShownCell& cell = cells[k];
      if (k >= length) {
        if (cell.character != ' ') Violation("a character after the end of a row", Where(what, r, k));
        continue;
      }
      if (cell.character != static_cast<std::uint8_t>(want.text[from + k]))
        Violation("a row shows another text than its item's", Where(what, r, k));
      auto part = static_cast<Part>(want.parts[from + k]);
      if (part == Part::kNone) continue;
      ShownCell expected = Expected(settings, format, want, part);
      if (cell.foreground != expected.foreground || cell.background != expected.background ||
          cell.blink != expected.blink) {
        Violation("a character is not in its part's colour",
                  Where(what, r, k) + " (" + PartName(part) + ": shown " + std::to_string(cell.foreground) + " on " +
                      std::to_string(cell.background) + (cell.blink ? " blinking" : "") + ", setting " +
                      std::to_string(expected.foreground) + " on " + std::to_string(expected.background) +
                      (expected.blink ? " blinking" : "") + ")");
      }
    }
  }
}

}  // namespace bulletix::fuzz
