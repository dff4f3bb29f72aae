#include "view/psf_font.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <span>

#include "os/cp437.h"

namespace bulletix::view {

namespace {

constexpr std::size_t kMaxGlyphs = 65536;
constexpr int kMaxGlyphSide = 64;

std::uint32_t Little32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// Decodes one UTF-8 character of a PSF2 Unicode table at `at`; 0xFFFFFFFF for
// a malformed one. Moves `at` past it, or past the first byte of a malformed
// one.
char32_t NextUtf8(std::string_view bytes, std::size_t& at) {
  auto lead = static_cast<std::uint8_t>(bytes[at]);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  Utf8Character character = DecodeUtf8(bytes, at);
  if (character.length == 0) {
    ++at;
    return 0xFFFFFFFF;
  }
  at += character.length;
  return character.codePoint;
}

// PSF1 table: per glyph, 16-bit code points up to 0xFFFF; 0xFFFE starts the
// glyph's sequences, which are not single characters and are skipped.
void ReadPsf1Table(std::string_view table, std::size_t glyphCount, std::map<char32_t, std::size_t>& codes) {
  std::size_t at = 0;
  for (std::size_t glyph = 0; glyph < glyphCount && at + 1 < table.size(); ++glyph) {
    bool inSequences = false;
    while (at + 1 < table.size()) {
      auto code =
          static_cast<char32_t>(static_cast<std::uint8_t>(table[at]) | (static_cast<std::uint8_t>(table[at + 1]) << 8));
      at += 2;
      if (code == 0xFFFF) break;
      if (code == 0xFFFE) inSequences = true;
      if (!inSequences) codes.emplace(code, glyph);
    }
  }
}

// PSF2 table: per glyph, UTF-8 characters up to the byte 0xFF; 0xFE starts the
// sequences.
void ReadPsf2Table(std::string_view table, std::size_t glyphCount, std::map<char32_t, std::size_t>& codes) {
  std::size_t at = 0;
  for (std::size_t glyph = 0; glyph < glyphCount && at < table.size(); ++glyph) {
    bool inSequences = false;
    while (at < table.size()) {
      auto byte = static_cast<std::uint8_t>(table[at]);
      if (byte == 0xFF) {
        ++at;
        break;
      }
      if (byte == 0xFE) {
        inSequences = true;
        ++at;
        continue;
      }
      char32_t code = NextUtf8(table, at);
      if (!inSequences && code != 0xFFFFFFFF) codes.emplace(code, glyph);
    }
  }
}

// Stand-ins for a code page 437 character a font does not name: the other
// Unicode characters that fonts and code tables give for the same glyph, in
// the order they are tried.
struct LookAlike {
  char32_t character;
  char32_t standIn;
};

constexpr LookAlike kLookAlikes[] = {
    {0x00A0, U' '},    // the no-break space
    {0x25BA, 0x25B6},  // ► ▶
    {0x25C4, 0x25C0},  // ◄ ◀
    {0x2666, 0x25C6},  // ♦ ◆
    {0x25A0, 0x25AE},  // ■ ▮
    {0x00DF, 0x03B2},  // ß β
    {0x00B5, 0x03BC},  // µ μ
    {0x03A9, 0x2126},  // Ω Ω (the ohm sign)
    {0x03A3, 0x2211},  // Σ ∑
    {0x03B4, 0x00F0},  // δ ð
    {0x03C6, 0x03D5},  // φ ϕ
    {0x03C6, 0x2205},  // φ ∅
    {0x03B5, 0x2208},  // ε ∈
    {0x2219, 0x00B7},  // ∙ ·
    {0x00B7, 0x2219},  // · ∙
};

struct GlyphChoice {
  std::size_t font = 0;   // in the chain
  std::size_t glyph = 0;  // in that font
};

// The first font of the chain that names the character.
bool FindNamed(std::span<const PsfFont> chain, char32_t character, GlyphChoice* choice) {
  for (std::size_t i = 0; i < chain.size(); ++i) {
    auto found = chain[i].unicodeGlyph.find(character);
    if (found != chain[i].unicodeGlyph.end()) {
      *choice = GlyphChoice{i, found->second};
      return true;
    }
  }
  return false;
}

// The glyph a code page 437 byte is drawn with; false when it is the
// stand-in "?" (or, in a chain without one, the first font's glyph 0).
bool ChooseGlyph(std::span<const PsfFont> chain, unsigned char byte, GlyphChoice* choice) {
  char32_t character = Cp437Glyph(byte);
  if (FindNamed(chain, character, choice)) return true;
  for (const LookAlike& alike : kLookAlikes) {
    if (alike.character == character && FindNamed(chain, alike.standIn, choice)) return true;
  }
  if (!FindNamed(chain, U'?', choice)) *choice = GlyphChoice{};
  return false;
}

// A font without a Unicode table is taken to be in code page 437 order.
void NameInCp437Order(PsfFont* font) {
  // Byte 0 shows as a blank, the character of byte 32: 32 comes first.
  for (std::size_t byte = 1; byte < 256 && byte < font->glyphCount; ++byte) {
    font->unicodeGlyph.emplace(Cp437Glyph(static_cast<unsigned char>(byte)), byte);
  }
  font->unicodeGlyph.emplace(Cp437Glyph(0), 0);
}

void MapCp437(PsfFont* font) {
  font->unmapped = 0;
  for (int byte = 0; byte < 256; ++byte) {
    GlyphChoice choice;
    if (!ChooseGlyph(std::span<const PsfFont>(font, 1), static_cast<unsigned char>(byte), &choice)) ++font->unmapped;
    font->cp437Glyph[static_cast<std::size_t>(byte)] = choice.glyph;
  }
}

}  // namespace

Failure ParsePsfFont(std::string_view bytes, PsfFont* font) {
  *font = PsfFont{};
  std::size_t headerSize = 0;
  std::size_t glyphBytes = 0;
  bool hasTable = false;
  bool version2 = false;
  if (bytes.size() >= 4 && bytes.substr(0, 2) == "\x36\x04") {
    auto mode = static_cast<std::uint8_t>(bytes[2]);
    font->width = 8;
    font->height = static_cast<std::uint8_t>(bytes[3]);
    font->glyphCount = (mode & 1) != 0 ? 512 : 256;
    hasTable = (mode & 6) != 0;
    headerSize = 4;
  } else if (bytes.size() >= 32 && bytes.substr(0, 4) == "\x72\xb5\x4a\x86") {
    version2 = true;
    headerSize = Little32(bytes, 8);
    hasTable = (Little32(bytes, 12) & 1) != 0;
    font->glyphCount = Little32(bytes, 16);
    glyphBytes = Little32(bytes, 20);
    font->height = static_cast<int>(std::min<std::uint32_t>(Little32(bytes, 24), kMaxGlyphSide + 1));
    font->width = static_cast<int>(std::min<std::uint32_t>(Little32(bytes, 28), kMaxGlyphSide + 1));
  } else {
    return FailInWords("not a PSF font");
  }
  if (font->width < 1 || font->width > kMaxGlyphSide || font->height < 1 || font->height > kMaxGlyphSide) {
    return FailInWords("the font's glyphs are not between 1 and 64 pixels each way");
  }
  if (font->glyphCount == 0 || font->glyphCount > kMaxGlyphs) {
    return FailInWords("the font holds no glyphs, or too many");
  }
  font->bytesPerRow = (font->width + 7) / 8;
  std::size_t needed = static_cast<std::size_t>(font->bytesPerRow) * static_cast<std::size_t>(font->height);
  if (!version2) glyphBytes = needed;
  if (glyphBytes < needed || headerSize < (version2 ? 32u : 4u) || headerSize > bytes.size() ||
      (bytes.size() - headerSize) / font->glyphCount < glyphBytes) {
    return FailInWords("the font file is cut short");
  }
  font->bitmaps.resize(font->glyphCount * needed);
  for (std::size_t glyph = 0; glyph < font->glyphCount; ++glyph) {
    std::memcpy(font->bitmaps.data() + glyph * needed, bytes.data() + headerSize + glyph * glyphBytes, needed);
  }
  if (hasTable) {
    std::string_view table = bytes.substr(headerSize + font->glyphCount * glyphBytes);
    if (version2) {
      ReadPsf2Table(table, font->glyphCount, font->unicodeGlyph);
    } else {
      ReadPsf1Table(table, font->glyphCount, font->unicodeGlyph);
    }
  } else {
    NameInCp437Order(font);
  }
  MapCp437(font);
  return {};
}

bool ChainPsfFonts(const std::vector<PsfFont>& chain, PsfFont* font, std::size_t* misfit) {
  *font = PsfFont{};
  *misfit = 0;
  if (chain.empty()) return false;
  for (std::size_t i = 1; i < chain.size(); ++i) {
    if (chain[i].width != chain[0].width || chain[i].height != chain[0].height) {
      *misfit = i;
      return false;
    }
  }
  font->width = chain[0].width;
  font->height = chain[0].height;
  font->bytesPerRow = chain[0].bytesPerRow;
  font->glyphCount = 256;
  std::size_t glyphBytes = static_cast<std::size_t>(font->bytesPerRow) * static_cast<std::size_t>(font->height);
  font->bitmaps.resize(256 * glyphBytes);
  for (std::size_t byte = 0; byte < 256; ++byte) {
    GlyphChoice choice;
    if (!ChooseGlyph(chain, static_cast<unsigned char>(byte), &choice)) ++font->unmapped;
    const PsfFont& from = chain[choice.font];
    std::memcpy(font->bitmaps.data() + byte * glyphBytes, from.bitmaps.data() + choice.glyph * glyphBytes, glyphBytes);
    font->cp437Glyph[byte] = byte;
  }
  return true;
}

bool GlyphPixel(const PsfFont& font, std::uint8_t character, int x, int y) {
  std::size_t glyph = font.cp437Glyph[character];
  std::size_t rowStart = (glyph * static_cast<std::size_t>(font.height) + static_cast<std::size_t>(y)) *
                         static_cast<std::size_t>(font.bytesPerRow);
  std::uint8_t bits = font.bitmaps[rowStart + static_cast<std::size_t>(x / 8)];
  return (bits & (0x80 >> (x % 8))) != 0;
}

}  // namespace bulletix::view
