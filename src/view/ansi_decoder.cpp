#include "view/ansi_decoder.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "view/pc_palette.h"
#include "view/terminal_bytes.h"

namespace bulletix::view {

namespace {

constexpr std::uint8_t kEscape = 27;
// A sequence longer than this is not one a terminal would wait for.
constexpr std::size_t kMaxSequenceLength = 64;
// Parameters are bounded while they are read; every count is bounded by the
// screen anyway.
constexpr int kMaxParameter = 9999;

// A sequence as a warning shows it: "ESC[?7h".
std::string Shown(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte == kEscape) {
      text += "ESC";
    } else if (byte >= 32 && byte < 127) {
      text += c;
    } else {
      text += "<" + std::to_string(byte) + ">";
    }
  }
  return text;
}

// The numbers of a sequence's parameter bytes ("1;34" gives 1 and 34, an empty
// field no value); nothing when they are not plain numbers (a private marker
// such as "?", an intermediate byte, a ":").
std::optional<std::vector<std::optional<int>>> Parameters(std::string_view text) {
  std::vector<std::optional<int>> values(1);
  for (char c : text) {
    if (c == ';') {
      values.emplace_back();
    } else if (c >= '0' && c <= '9') {
      int value = values.back().value_or(0);
      values.back() = std::min(value * 10 + (c - '0'), kMaxParameter);
    } else {
      return std::nullopt;
    }
  }
  return values;
}

// A count of a cursor move: absent or 0 means 1.
int Count(const std::vector<std::optional<int>>& values, std::size_t index) {
  if (index >= values.size() || !values[index]) return 1;
  return std::max(*values[index], 1);
}

void SelectGraphicRendition(Canvas& canvas, const std::vector<std::optional<int>>& values, std::size_t offset) {
  Pen& pen = canvas.pen;
  for (const std::optional<int>& value : values) {
    int p = value.value_or(0);
    if (p == 0) {
      pen = Pen{};
    } else if (p == 1) {
      pen.foreground = static_cast<std::uint8_t>(pen.foreground | 8);
    } else if (p == 5) {
      pen.blink = true;
    } else if (p >= 30 && p <= 37) {
      pen.foreground = static_cast<std::uint8_t>((pen.foreground & 8) | kPcAnsiColour[p - 30]);
    } else if (p >= 40 && p <= 47) {
      pen.background = kPcAnsiColour[p - 40];
    } else {
      Warn(canvas, offset,
           "colour attribute " + std::to_string(p) + " (ESC[" + std::to_string(p) + "m) is not known; ignored");
    }
  }
}

// Acts on a complete sequence ESC "[" parameters final; false when it is not
// one this viewer knows.
bool ApplySequence(Canvas& canvas, std::string_view parameterText, std::uint8_t final, std::size_t offset) {
  std::optional<std::vector<std::optional<int>>> parsed = Parameters(parameterText);
  if (!parsed) return false;
  const std::vector<std::optional<int>>& values = *parsed;
  bool noParameters = parameterText.empty();
  int first = values[0].value_or(0);
  switch (final) {
    case 'm':
      SelectGraphicRendition(canvas, values, offset);
      return true;
    case 'H':
    case 'f':
      if (values.size() > 2) return false;
      MoveTo(canvas, Count(values, 0) - 1, Count(values, 1) - 1);
      return true;
    case 'A':
    case 'B':
    case 'C':
    case 'D': {
      if (values.size() > 1) return false;
      int n = Count(values, 0);
      if (final == 'A') MoveBy(canvas, -n, 0);
      if (final == 'B') MoveBy(canvas, n, 0);
      if (final == 'C') MoveBy(canvas, 0, n);
      if (final == 'D') MoveBy(canvas, 0, -n);
      return true;
    }
    case 'J':
      if (values.size() > 1 || first > 2) return false;
      if (first == 0) EraseToEndOfScreen(canvas);
      if (first == 1) EraseToStartOfScreen(canvas);
      if (first == 2) ClearScreen(canvas);
      return true;
    case 'K':
      if (values.size() > 1 || first > 2) return false;
      if (first == 0) EraseToEndOfLine(canvas);
      if (first == 1) EraseToStartOfLine(canvas);
      if (first == 2) EraseLine(canvas);
      return true;
    case 's':
      if (!noParameters) return false;
      canvas.savedRow = canvas.row;
      canvas.savedColumn = canvas.column;
      return true;
    case 'u':
      if (!noParameters) return false;
      MoveTo(canvas, canvas.savedRow, canvas.savedColumn);
      return true;
    default:
      return false;
  }
}

bool InsideSequence(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool FinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// Takes the escape sequence at `i`; 0 when no ESC stands there.
std::size_t TakeSequence(Canvas& canvas, std::string_view bytes, std::size_t i) {
  const std::size_t n = bytes.size();
  if (ByteAt(bytes, i) != kEscape) return 0;
  if (i + 1 == n) return EndInsideCode(canvas, bytes, i, "an escape sequence: ESC");
  if (ByteAt(bytes, i + 1) != '[') return UnknownCode(canvas, bytes, i, "escape code ESC");
  std::size_t j = i + 2;
  while (j < n && j - i < kMaxSequenceLength && InsideSequence(ByteAt(bytes, j))) ++j;
  if (j == n) return EndInsideCode(canvas, bytes, i, "an escape sequence: " + Shown(bytes.substr(i)));
  std::uint8_t final = ByteAt(bytes, j);
  if (InsideSequence(final)) {
    Warn(canvas, i,
         "an escape sequence longer than " + std::to_string(kMaxSequenceLength) + " bytes; drawn as it stands");
    DrawVisibly(canvas, bytes.substr(i, j - i));
    return j;
  }
  if (!FinalByte(final)) {
    // The byte that broke the sequence is decoded again on its own.
    Warn(canvas, i,
         "broken escape sequence " + Shown(bytes.substr(i, j - i)) + " (byte " + ByteName(final) +
             " inside it); drawn as it stands");
    DrawVisibly(canvas, bytes.substr(i, j - i));
    return j;
  }
  std::string_view sequence = bytes.substr(i, j + 1 - i);
  if (!ApplySequence(canvas, bytes.substr(i + 2, j - i - 2), final, i)) {
    Warn(canvas, i, "unknown escape sequence " + Shown(sequence) + "; drawn as it stands");
    DrawVisibly(canvas, sequence);
  }
  return j + 1;
}

}  // namespace

Picture DecodeAnsi(std::string_view bytes) { return DecodeWithCodes(bytes, TakeSequence); }

}  // namespace bulletix::view
