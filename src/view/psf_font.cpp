#include "view/psf_font.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/cp437.h"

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
// a malformed one. Moves `at` past it.
char32_t NextUtf8(std::string_view bytes, std::size_t& at) {
  auto lead = static_cast<std::uint8_t>(bytes[at++]);
  int more = 0;
  char32_t value = 0;
  if (lead < 0x80) return lead;
  if ((lead & 0xE0) == 0xC0) {
    more = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3;
    value = lead & 0x07;
  } else {
    return 0xFFFFFFFF;
  }
  for (; more > 0; --more) {
    if (at >= bytes.size()) return 0xFFFFFFFF;
    auto next = static_cast<std::uint8_t>(bytes[at]);
    if ((next & 0xC0) != 0x80) return 0xFFFFFFFF;
    ++at;
    value = (value << 6) | (next & 0x3F);
  }
  return value;
}

// PSF1 table: per glyph, 16-bit code points up to 0xFFFF; 0xFFFE starts the
// glyph's sequences, which are not single characters and are skipped.
void ReadPsf1Table(std::string_view table, std::size_t glyphCount, std::map<char32_t, std::size_t>& codes) {
  std::size_t at = 0;
  for (std::size_t glyph = 0; glyph < glyphCount && at + 1 < table.size(); ++glyph) {
    bool inSequences = false;
    while (at + 1 < table.size()) {
      auto code = static_cast<char32_t>(static_cast<std::uint8_t>(table[at]) |
                                        (static_cast<std::uint8_t>(table[at + 1]) << 8));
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

void MapCp437(PsfFont* font, const std::map<char32_t, std::size_t>& codes, bool hasTable) {
  font->unmapped = 0;
  for (int byte = 0; byte < 256; ++byte) {
    auto index = static_cast<std::size_t>(byte);
    if (!hasTable) {
      // A font without a table is taken to be in code page 437 order.
      font->cp437Glyph[index] = index < font->glyphCount ? index : 0;
      continue;
    }
    auto found = codes.find(Cp437Glyph(static_cast<unsigned char>(byte)));
    if (found == codes.end() && byte == 255) found = codes.find(U' ');  // the no-break space
    if (found == codes.end()) {
      found = codes.find(U'?');
      ++font->unmapped;
    }
    font->cp437Glyph[index] = found == codes.end() ? 0 : found->second;
  }
}

}  // namespace

bool ParsePsfFont(std::string_view bytes, PsfFont* font, std::string* error) {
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
    *error = "not a PSF font";
    return false;
  }
  if (font->width < 1 || font->width > kMaxGlyphSide || font->height < 1 || font->height > kMaxGlyphSide) {
    *error = "the font's glyphs are not between 1 and 64 pixels each way";
    return false;
  }
  if (font->glyphCount == 0 || font->glyphCount > kMaxGlyphs) {
    *error = "the font holds no glyphs, or too many";
    return false;
  }
  font->bytesPerRow = (font->width + 7) / 8;
  std::size_t needed = static_cast<std::size_t>(font->bytesPerRow) * static_cast<std::size_t>(font->height);
  if (!version2) glyphBytes = needed;
  if (glyphBytes < needed || headerSize < (version2 ? 32u : 4u) || headerSize > bytes.size() ||
      (bytes.size() - headerSize) / font->glyphCount < glyphBytes) {
    *error = "the font file is cut short";
    return false;
  }
  font->bitmaps.resize(font->glyphCount * needed);
  for (std::size_t glyph = 0; glyph < font->glyphCount; ++glyph) {
    std::memcpy(font->bitmaps.data() + glyph * needed, bytes.data() + headerSize + glyph * glyphBytes, needed);
  }
  std::map<char32_t, std::size_t> codes;
  if (hasTable) {
    std::string_view table = bytes.substr(headerSize + font->glyphCount * glyphBytes);
    if (version2) {
      ReadPsf2Table(table, font->glyphCount, codes);
    } else {
      ReadPsf1Table(table, font->glyphCount, codes);
    }
  }
  MapCp437(font, codes, hasTable);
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
