/*
 * Turns raw bytes and code points into text a person can read in a message. Control bytes become
 * visible names in angle brackets, and other CP437 bytes from 128 up become UTF-8. Host paths go
 * through a separate function because their upper bytes are not CP437 and must pass unchanged. The
 * functions share no changing state, so they can be called in any order.
 */
#include "dos/shown_text.h"

#include <cstdio>

#include "os/cp437.h"

namespace bulletix {

namespace {

std::string ControlName(unsigned char byte) {
  switch (byte) {
    case 9:
      return "<TAB>";
    case 10:
      return "<LF>";
    case 13:
      return "<CR>";
    case 26:
      return "<Ctrl-Z>";
    case 27:
      return "<ESC>";
    default:
      break;
  }
  // The longest result, such as "<0x7F>", takes six characters and the closing zero.
  char name[8];
  std::snprintf(name, sizeof name, "<0x%02X>", byte);
  return name;
}

struct InvisibleCharacter {
  char32_t first;
  char32_t last;
  const char* name;
};

// Both ends of a range belong to it; a code point in none of them is shown as itself.
constexpr InvisibleCharacter kInvisible[] = {
    {0x0080, 0x009F, "control character"},
    {0x00A0, 0x00A0, "no-break space"},
    {0x00AD, 0x00AD, "soft hyphen"},
    {0x0300, 0x036F, "combining accent"},
    {0x2000, 0x200A, "space"},
    {0x200B, 0x200B, "zero-width space"},
    {0x200C, 0x200F, "zero-width mark"},
    {0x2028, 0x2029, "line separator"},
    {0x202F, 0x202F, "narrow no-break space"},
    {0x2060, 0x2060, "word joiner"},
    {0xFEFF, 0xFEFF, "byte order mark"},
};

}  // namespace

std::string ShownText(std::string_view cp437) {
  std::string shown;
  for (char c : cp437) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      shown += ControlName(byte);
    } else if (byte < 128) {
      shown.push_back(c);
    } else {
      AppendUtf8(shown, Cp437Glyph(byte));
    }
  }
  return shown;
}

std::string ShownHostPath(std::string_view path) {
  std::string shown;
  for (char c : path) {
    auto byte = static_cast<unsigned char>(c);
    shown += byte < 32 || byte == 127 ? ControlName(byte) : std::string(1, c);
  }
  return shown;
}

std::string Quoted(std::string_view cp437) { return "\"" + ShownText(cp437) + "\""; }

std::string CharacterName(char32_t codePoint) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(codePoint));
  std::string name = number;
  for (const InvisibleCharacter& invisible : kInvisible) {
    // U+00A0 gives "U+00A0 (no-break space)", while U+00E9 falls through and gets the character
    // itself after its number.
    if (codePoint >= invisible.first && codePoint <= invisible.last) return name + " (" + invisible.name + ")";
  }
  name.push_back(' ');
  AppendUtf8(name, codePoint);
  return name;
}

// Zero takes the plural, as does every count but 1.
std::string Counted(std::size_t count, std::string_view singular, std::string_view plural) {
  return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

}  // namespace bulletix
