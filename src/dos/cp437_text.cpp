/*
 * Turns UTF-8 text into code page 437 one line at a time. ConvertUtf8ToCp437 splits the text with
 * EditorLines, asks HoldsUtf8Text about each line, and either hands the line to ConvertLine or
 * copies its bytes. The line ends are appended as they came, so a text without UTF-8 comes out
 * identical. ConvertLine adds its output, counts and notes to the one result that is passed along.
 */
#include "dos/cp437_text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "dos/shown_text.h"

namespace bulletix {

// Needs a `c` decoded at `position`, since a length of 2 is what makes reading the second byte
// valid. "─┐" is the bytes C4 BF, which also decode as U+013F; the lead is C4 and BF is at least
// B0, so the pair counts as box art. Lead C5 is exempt, so "ű" (C5 B1) still counts as text, as
// does any sequence of another length.
bool TakenForUtf8Text(std::string_view text, std::size_t position, const Utf8Character& c) {
  if (c.length != 2) return true;
  auto lead = static_cast<unsigned char>(text[position]);
  auto second = static_cast<unsigned char>(text[position + 1]);
  bool boxPair = (lead == 0xC4 || lead >= 0xC6) && second >= 0xB0;
  return !boxPair;
}

bool HoldsUtf8Text(std::string_view line) {
  // The scan moves one byte at a time, so a pair taken for box art does not end it: a later
  // character can still make the whole line UTF-8.
  for (std::size_t i = 0; i < line.size(); ++i) {
    Utf8Character c = DecodeUtf8(line, i);
    if (c.length != 0 && TakenForUtf8Text(line, i, c)) return true;
  }
  return false;
}

namespace {

// The replacement is a string because it may be several characters ("...") or none at all ("").
struct Replacement {
  char32_t codePoint;
  const char* cp437;
};

// Forms that mean the same thing on a caller's screen: written silently.
constexpr Replacement kEquivalents[] = {
    {0x2018, "'"},    {0x2019, "'"},    {0x201A, "'"},    {0x201B, "'"},    {0x2032, "'"},    {0x2035, "'"},
    {0x201C, "\""},   {0x201D, "\""},   {0x201E, "\""},   {0x201F, "\""},   {0x2033, "\""},   {0x2039, "<"},
    {0x203A, ">"},    {0x2010, "-"},    {0x2011, "-"},    {0x2012, "-"},    {0x2013, "-"},    {0x2014, "-"},
    {0x2015, "-"},    {0x2212, "-"},    {0x2026, "..."},  {0x2022, "\xF9"}, {0x2044, "/"},    {0x2215, "/"},
    {0x2000, " "},    {0x2001, " "},    {0x2002, " "},    {0x2003, " "},    {0x2004, " "},    {0x2005, " "},
    {0x2006, " "},    {0x2007, " "},    {0x2008, " "},    {0x2009, " "},    {0x200A, " "},    {0x202F, " "},
    {0x205F, " "},    {0x3000, " "},    {0x200B, ""},     {0x200C, ""},     {0x200D, ""},     {0x2060, ""},
    {0xFEFF, ""},     {0x00AD, ""},     {0x256D, "\xDA"}, {0x256E, "\xBF"}, {0x256F, "\xD9"}, {0x2570, "\xC0"},
    {0x2501, "\xC4"}, {0x2503, "\xB3"}, {0x250F, "\xDA"}, {0x2513, "\xBF"}, {0x2517, "\xC0"}, {0x251B, "\xD9"},
    {0x2523, "\xC3"}, {0x252B, "\xB4"}, {0x2533, "\xC2"}, {0x253B, "\xC1"}, {0x254B, "\xC5"}, {0x2504, "\xC4"},
    {0x2508, "\xC4"}, {0x254C, "\xC4"}, {0x2506, "\xB3"}, {0x250A, "\xB3"}, {0x254E, "\xB3"}, {0x03B2, "\xE1"},
    {0x03BC, "\xE6"}, {0x2126, "\xEA"},
};

// Stand-ins for characters that code page 437 lacks: written, and reported.
constexpr Replacement kStandIns[] = {
    {0x20AC, "EUR"}, {0x00A9, "(C)"}, {0x00AE, "(R)"}, {0x2122, "TM"}, {0x00BE, "3/4"}, {0x00B9, "1"},
    {0x00B3, "3"},   {0x00A8, "\""},  {0x00B4, "'"},   {0x00B8, ","},  {0x00AF, "-"},   {0x00A6, "|"},
};

// Latin letters from U+00C0 to U+017F without the accent code page 437
// lacks ("" where code page 437 has the letter itself).
constexpr const char* kPlainLetters[192] = {
    "A", "A", "A",  "A",  "",  "",  "",  "",  "E", "",   "E", "E", "I", "I", "I",  "I",  // U+00C0
    "D", "",  "O",  "O",  "O", "O", "",  "x", "O", "U",  "U", "U", "",  "Y", "TH", "",   // U+00D0
    "",  "",  "",   "a",  "",  "",  "",  "",  "",  "",   "",  "",  "",  "",  "",   "",   // U+00E0
    "d", "",  "",   "",   "",  "o", "",  "",  "o", "",   "",  "",  "",  "y", "th", "",   // U+00F0
    "A", "a", "A",  "a",  "A", "a", "C", "c", "C", "c",  "C", "c", "C", "c", "D",  "d",  // U+0100
    "D", "d", "E",  "e",  "E", "e", "E", "e", "E", "e",  "E", "e", "G", "g", "G",  "g",  // U+0110
    "G", "g", "G",  "g",  "H", "h", "H", "h", "I", "i",  "I", "i", "I", "i", "I",  "i",  // U+0120
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L",  "l", "L", "l", "L", "l",  "L",  // U+0130
    "l", "L", "l",  "N",  "n", "N", "n", "N", "n", "'n", "N", "n", "O", "o", "O",  "o",  // U+0140
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r",  "S", "s", "S", "s", "S",  "s",  // U+0150
    "S", "s", "T",  "t",  "T", "t", "T", "t", "U", "u",  "U", "u", "U", "u", "U",  "u",  // U+0160
    "U", "u", "U",  "u",  "W", "w", "Y", "y", "Y", "Z",  "z", "Z", "z", "Z", "z",  "s",  // U+0170
};

// The byte from 128 to 255 that shows `codePoint`; 0 when there is none. The
// control bytes below 32 are left out on purpose: their glyphs are no text a
// bulletin can carry (13 ends a line, 26 the file, 27 starts a code).
unsigned char Cp437Byte(char32_t codePoint) {
  // Searches the glyphs backwards, from character to byte. Byte 0 lies outside the range searched,
  // so 0 is free to mean "none".
  for (unsigned byte = 128; byte < 256; ++byte)
    if (Cp437Glyph(static_cast<unsigned char>(byte)) == codePoint) return static_cast<unsigned char>(byte);
  return 0;
}

// A null result means the table has no entry; "" is a real entry that writes nothing. Callers must
// test for null, not for an empty text.
const char* Find(const Replacement* table, std::size_t size, char32_t codePoint) {
  for (std::size_t i = 0; i < size; ++i)
    if (table[i].codePoint == codePoint) return table[i].cp437;
  return nullptr;
}

bool HasByteAbove127(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// One line that holds UTF-8 text, without its line end.
void ConvertLine(std::string_view utf8, std::size_t line, Cp437Conversion& result) {
  // Columns count decoded characters, not bytes: in "aé€" the euro sign is at column 3, though its
  // first byte is at offset 3, the fourth byte. The loop header advances the column and each
  // branch advances `i` itself.
  std::size_t column = 1;
  for (std::size_t i = 0; i < utf8.size(); ++column) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      result.cp437.push_back(utf8[i]);
      ++i;
      continue;
    }
    Utf8Character c = DecodeUtf8(utf8, i);
    if (c.length == 0) {
      // Two hex digits after "0x" and the closing zero take 5 of the 8 bytes.
      char name[8];
      std::snprintf(name, sizeof name, "0x%02X", byte);
      result.notes.push_back({line, column,
                              std::string("byte ") + name + " is not UTF-8: kept as it is (code page 437 " +
                                  Quoted(utf8.substr(i, 1)) + ")",
                              0, std::string(utf8.substr(i, 1))});
      result.cp437.push_back(utf8[i]);
      ++result.unmapped;
      // Only the one bad byte is passed over, so decoding starts afresh at the next byte and a
      // valid character right behind it is still found.
      ++i;
      continue;
    }
    // Stays null when the character was written by an exact byte or an equivalent, which calls for
    // no note. Any other value, "" included, is written, counted and noted below.
    const char* standIn = nullptr;
    // The order of these tests matters. The exact byte comes first, so no letter that code page
    // 437 has loses its accent; the "" entries of kPlainLetters rely on that. The euro sign has no
    // exact byte, no equivalent and lies outside the letter range, so it reaches kStandIns and
    // becomes "EUR".
    if (unsigned char exact = Cp437Byte(c.codePoint); exact != 0) {
      result.cp437.push_back(static_cast<char>(exact));
      ++result.converted;
    } else if (const char* same = Find(kEquivalents, std::size(kEquivalents), c.codePoint); same != nullptr) {
      result.cp437.append(same);
      ++result.converted;
    } else if (c.codePoint >= 0xC0 && c.codePoint < 0x180 && kPlainLetters[c.codePoint - 0xC0][0] != '\0') {
      // U+0151 (ő) gives index 0x151 - 0xC0 = 145, which holds "o". The range test before it keeps
      // the index within the 192 entries.
      standIn = kPlainLetters[c.codePoint - 0xC0];
    } else if (const char* other = Find(kStandIns, std::size(kStandIns), c.codePoint); other != nullptr) {
      standIn = other;
    } else if (c.codePoint >= 0x0300 && c.codePoint <= 0x036F) {
      standIn = "";  // a combining accent: the letter before it stays
    } else {
      standIn = "?";
    }
    if (standIn != nullptr) {
      result.cp437.append(standIn);
      ++result.unmapped;
      result.notes.push_back({line, column,
                              CharacterName(c.codePoint) + " has no code page 437 form: " +
                                  (standIn[0] == '\0' ? std::string("dropped") : "written as " + Quoted(standIn)),
                              c.codePoint, standIn});
    }
    // The length is not 0 here, as that case was handled above, so the loop always moves on.
    i += c.length;
  }
}

}  // namespace

std::vector<EditorLine> EditorLines(std::string_view text) {
  std::vector<EditorLine> lines;
  for (std::size_t start = 0; start < text.size();) {
    // With no further line end the search gives npos, which the minimum turns into the end of the
    // text.
    std::size_t stop = std::min(text.find_first_of("\r\n", start), text.size());
    std::size_t next = stop;
    // The comparison is clipped at the end of the text, so a final lone CR counts as one byte.
    // "a\r\nb" gives "a" with a two-byte end, then "b" with an empty one.
    if (next < text.size()) next += text.compare(next, 2, "\r\n") == 0 ? 2u : 1u;
    // Text and line end lie next to each other and the next line starts right behind them, so
    // joining all the pieces gives back the input exactly.
    lines.push_back({text.substr(start, stop - start), text.substr(stop, next - stop)});
    start = next;
  }
  return lines;
}

Cp437Conversion ConvertUtf8ToCp437(std::string_view utf8) {
  Cp437Conversion result;
  std::size_t number = 1;
  for (const EditorLine& line : EditorLines(utf8)) {
    if (HoldsUtf8Text(line.text)) {
      ConvertLine(line.text, number, result);
      ++result.utf8Lines;
    } else {
      result.cp437.append(line.text);
      // A pure ASCII line is copied too but counted nowhere: neither as converted nor as kept.
      if (HasByteAbove127(line.text)) ++result.keptLines;
    }
    result.cp437.append(line.lineEnd);
    ++number;
  }
  return result;
}

}  // namespace bulletix
