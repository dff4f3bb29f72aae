// bulletix-view's pictures: PSF fonts of both versions and what is wrong with
// a bad one; chains of fonts, and the default chain's glyph for every
// character; the PNG drawing, cell by cell, against the golden picture of the
// sample board's style 2 bulletin, and with style 5's double frame; and the
// HTML page in headless Chromium, whose text is the screen's row for row and
// whose screenshot looks like the PNG. Tests that need the VGA fonts or
// Chromium skip without them.
#include <png.h>
#include <unistd.h>
#define ZLIB_CONST
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/sample_board.h"
#include "support/scratch_dir.h"
#include "view/bulletin_decoder.h"
#include "view/bulletin_decoder_for_tests.h"
#include "view/html_page.h"
#include "view/pc_palette.h"
#include "view/png_picture.h"
#include "view/psf_font.h"
#include "view/psf_font_for_tests.h"
#include "view/terminal_render.h"
#include "view/terminal_render_for_tests.h"

namespace bulletix::view {
namespace {

using namespace std::string_literals;
using testing::ProgramResult;
using testing::RunProgram;

// What a failure says; empty when there is none.
std::string Said(const Failure& failure) { return failure ? CauseText(failure) : ""; }

const std::string kGolden = std::string(BULLETIX_SOURCE_DIR) + "/tests/golden/style2.png";
const std::string kDocsScreenshot = std::string(BULLETIX_SOURCE_DIR) + "/docs/images/style2-html.png";
constexpr const char* kRegenerate = "scripts/update-view-pictures.sh build";

std::string Little32(std::uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// A PSF2 font of 8 x 16 glyphs: glyph 0 empty, glyph 1 all ink with a hole
// at (2, 3); its table names glyph 1 "A" and "─" (U+2500).
std::string TinyPsf2() {
  std::string font = "\x72\xb5\x4a\x86"s + Little32(0) + Little32(32) + Little32(1) + Little32(2) + Little32(16) +
                     Little32(16) + Little32(8);
  font += std::string(16, '\0');
  std::string full(16, '\xFF');
  full[3] = static_cast<char>(0xFF & ~(0x80 >> 2));
  font += full;
  font += "\xFF"s + "A\xE2\x94\x80\xFF";
  return font;
}

TEST(ViewFont, Psf2GlyphsAreFoundThroughTheUnicodeTable) {
  PsfFont font;
  ASSERT_EQ(Said(ParsePsfFont(TinyPsf2(), &font)), "");
  EXPECT_EQ(font.width, 8);
  EXPECT_EQ(font.height, 16);
  EXPECT_TRUE(GlyphPixel(font, 'A', 0, 0));
  EXPECT_FALSE(GlyphPixel(font, 'A', 2, 3));
  EXPECT_TRUE(GlyphPixel(font, 196, 7, 15));  // code page 437's ─
  EXPECT_FALSE(GlyphPixel(font, 'B', 0, 0));  // not in the table: the "?" glyph, here none
  EXPECT_EQ(font.unmapped, 256 - 2);          // all but "A" and "─"
}

TEST(ViewFont, Psf1FontsAndFontsWithoutATable) {
  // 256 glyphs of 16 rows; glyph 65 is all ink; the table names it "A" and
  // glyph 66 the sequence-only entry "B" after 0xFFFE, which is not used.
  std::string font = "\x36\x04\x02\x10"s;
  for (int glyph = 0; glyph < 256; ++glyph) font += std::string(16, glyph == 65 ? '\xFF' : '\0');
  for (int glyph = 0; glyph < 256; ++glyph) {
    if (glyph == 65) font += "\x41\x00"s;
    if (glyph == 66) font += "\xFE\xFF\x42\x00"s;
    font += "\xFF\xFF"s;
  }
  PsfFont parsed;
  ASSERT_EQ(Said(ParsePsfFont(font, &parsed)), "");
  EXPECT_TRUE(GlyphPixel(parsed, 'A', 5, 9));
  EXPECT_EQ(parsed.cp437Glyph['A'], 65u);
  EXPECT_EQ(parsed.cp437Glyph['B'], 0u);

  font[2] = '\0';  // no table: the glyphs are taken in code page 437 order
  ASSERT_EQ(Said(ParsePsfFont(font.substr(0, 4 + 256 * 16), &parsed)), "");
  EXPECT_EQ(parsed.cp437Glyph[200], 200u);
  EXPECT_EQ(parsed.cp437Glyph[0], 32u);  // byte 0 shows as the blank of byte 32
}

TEST(ViewFont, BadFontsAreRefusedWithAReason) {
  struct Case {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"GIF89a", "not a PSF font"},
      {TinyPsf2().substr(0, 40), "the font file is cut short"},
      {"\x36\x04\x00\x10"s + std::string(100, '\0'), "the font file is cut short"},
      {"\x72\xb5\x4a\x86"s + Little32(0) + Little32(32) + Little32(0) + Little32(1) + Little32(128) + Little32(128) +
           Little32(8),
       "the font's glyphs are not between 1 and 64 pixels each way"},
      {"\x72\xb5\x4a\x86"s + Little32(0) + Little32(32) + Little32(0) + Little32(0) + Little32(16) + Little32(16) +
           Little32(8),
       "the font holds no glyphs, or too many"},
      {"\x72\xb5\x4a\x86"s + Little32(0) + Little32(0xFFFFFFF0) + Little32(0) + Little32(1) + Little32(16) +
           Little32(16) + Little32(8),
       "the font file is cut short"},
  };
  for (const Case& c : cases) {
    PsfFont font;
    EXPECT_EQ(Said(ParsePsfFont(c.bytes, &font)), c.error);
  }
  PsfFont font;
  EXPECT_EQ(Said(LoadPsfFont("/nonexistent/font.psf.gz", &font)), "no such file");
}

// `bytes` as one gzip member, as gzip writes it.
std::string Gzip(std::string_view bytes) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string packed(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<const Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

// A font file is read whole and, when gzip'd, unpacked in memory as gzip
// reads it: member after member, anything after the last one ignored.
TEST(ViewFont, GzipdFontsAreUnpackedAsGzipReadsThem) {
  const std::string font = TinyPsf2();
  const std::string packed = Gzip(font);
  std::string damaged = packed;
  damaged[10] = '\x07';  // the first block's header: a block type that does not exist
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;  // nullptr: the font loads
  };
  const std::vector<Case> cases = {
      {"plain.psf", font, nullptr},
      {"packed.psf.gz", packed, nullptr},
      {"members.psf.gz", Gzip(font.substr(0, 20)) + Gzip(font.substr(20)), nullptr},
      {"trailing.psf.gz", packed + "left over", nullptr},
      // Cut inside its trailer, a member still gives what it holds, as gzip
      // gives it; a wrong check sum is damage.
      {"cut.psf.gz", packed.substr(0, packed.size() - 4), nullptr},
      {"sum.psf.gz", packed.substr(0, packed.size() - 8) + std::string(8, '\0'), "incorrect data check"},
      {"damaged.psf.gz", damaged, "invalid block type"},
      {"empty.psf.gz", "", "not a PSF font"},
  };
  testing::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write(c.name, c.bytes);
    PsfFont loaded;
    std::string said = Said(LoadPsfFont(dir.file(c.name), &loaded));
    if (c.error != nullptr) {
      EXPECT_EQ(said, c.error);
      continue;
    }
    ASSERT_EQ(said, "");
    EXPECT_EQ(loaded.glyphCount, 2u);
    EXPECT_EQ(loaded.unicodeGlyph.at(U'A'), 1u);
    EXPECT_TRUE(GlyphPixel(loaded, 'A', 0, 0));
    EXPECT_FALSE(GlyphPixel(loaded, 'A', 2, 3));
  }
  dir.makeDirectory("font.psf.gz");
  PsfFont none;
  EXPECT_EQ(Said(LoadPsfFont(dir.file("font.psf.gz"), &none)), "is a directory");
}

// A PSF2 font 8 pixels wide: glyph i has every row `pattern` and is named by
// the characters of `names` (UTF-8).
struct TestGlyph {
  std::uint8_t pattern;
  std::string names;
};

std::string SmallPsf2(int height, const std::vector<TestGlyph>& glyphs) {
  auto rows = static_cast<std::uint32_t>(height);
  auto count = static_cast<std::uint32_t>(glyphs.size());
  std::string font = "\x72\xb5\x4a\x86"s + Little32(0) + Little32(32) + Little32(1) + Little32(count) + Little32(rows) +
                     Little32(rows) + Little32(8);
  for (const TestGlyph& glyph : glyphs) font += std::string(rows, static_cast<char>(glyph.pattern));
  for (const TestGlyph& glyph : glyphs) font += glyph.names + "\xFF";
  return font;
}

PsfFont ParsedFont(const std::string& bytes) {
  PsfFont font;
  EXPECT_EQ(Said(ParsePsfFont(bytes, &font)), "");
  return font;
}

// Row y of the glyph of a code page 437 byte, leftmost pixel in bit 7.
std::uint8_t GlyphRow(const PsfFont& font, int byte, int y) {
  std::uint8_t bits = 0;
  for (int x = 0; x < 8; ++x) {
    if (GlyphPixel(font, static_cast<std::uint8_t>(byte), x, y)) bits = static_cast<std::uint8_t>(bits | (0x80 >> x));
  }
  return bits;
}

// The two fonts of the chain tests: the first names "?", "A", "B" and ▶ (the
// look-alike of ►); the second "B", "C", ► itself and β (the look-alike of ß).
const std::string kFirstFont = SmallPsf2(16, {{0x81, "?"}, {0x01, "AB"}, {0x02, "\xE2\x96\xB6"}});
const std::string kSecondFont = SmallPsf2(16, {{0x10, "BC"}, {0x20, "\xE2\x96\xBA"}, {0x40, "\xCE\xB2"}});

TEST(ViewFont, AChainTakesEachCharacterFromTheFirstFontThatNamesIt) {
  PsfFont first = ParsedFont(kFirstFont);
  PsfFont second = ParsedFont(kSecondFont);
  PsfFont forward, backward;
  std::size_t misfit = 9;
  ASSERT_TRUE(ChainPsfFonts({first, second}, &forward, &misfit));
  ASSERT_TRUE(ChainPsfFonts({second, first}, &backward, &misfit));
  struct Case {
    const char* what;
    const PsfFont* font;
    int byte;
    std::uint8_t row;
  } cases[] = {
      {"named by the first only", &forward, 'A', 0x01},
      {"named by both: the first", &forward, 'B', 0x01},
      {"named by the second only", &forward, 'C', 0x10},
      {"named by a later font goes before a look-alike", &forward, 16, 0x20},
      {"ß as the second font's β", &forward, 225, 0x40},
      {"named by none: the first font's ?", &forward, 'D', 0x81},
      {"named by both, the other order", &backward, 'B', 0x10},
      {"named by none: the ? of the first font that has one", &backward, 'D', 0x81},
      {"a font alone: ► as its ▶", &first, 16, 0x02},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphRow(*c.font, c.byte, 7), c.row) << c.what;
  }
  EXPECT_EQ(forward.unmapped, 256 - 6);  // all but ? A B C ► ß
  EXPECT_EQ(forward.width, 8);
  EXPECT_EQ(forward.height, 16);
}

TEST(ViewFont, FontsOfDifferentSizesAreNotChained) {
  PsfFont tall = ParsedFont(kFirstFont);
  PsfFont shorter = ParsedFont(SmallPsf2(14, {{0x10, "A"}}));
  PsfFont chained;
  std::size_t misfit = 0;
  EXPECT_FALSE(ChainPsfFonts({tall, tall, shorter}, &chained, &misfit));
  EXPECT_EQ(misfit, 2u);
  EXPECT_FALSE(ChainPsfFonts({}, &chained, &misfit));
}

TEST(ViewPng, CellsAreGlyphsInTheirColoursAndScreensLieApart) {
  PsfFont font;
  ASSERT_EQ(Said(ParsePsfFont(TinyPsf2(), &font)), "");
  Picture picture = DecodeBulletin(ViewFormat::kAnsi, "\x1b[1;31;44mA\x1b[0m\fB\x1b[5;33mA").picture;
  ASSERT_EQ(picture.screens.size(), 2u);
  IndexedImage image = DrawPicture(picture, font);
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 16 + 8 + 16);
  auto at = [&](int x, int y) { return image.pixels[static_cast<std::size_t>(y * image.width + x)]; };
  EXPECT_EQ(at(0, 0), 12);  // light red ink
  EXPECT_EQ(at(2, 3), 1);   // on blue
  EXPECT_EQ(at(8, 0), 0);   // an untouched cell is black
  EXPECT_EQ(at(100, 20), kScreenGapColour);
  EXPECT_EQ(at(0, 24), 0);  // "B" has no glyph in this font
  EXPECT_EQ(at(8, 24), 6);  // blinking brown, drawn steady
}

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  Rgb at(int x, int y) const {
    std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

bool SameRgb(Rgb a, Rgb b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

bool ReadPng(const std::string& path, RgbImage* image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return false;
  png.format = PNG_FORMAT_RGB;
  image->width = static_cast<int>(png.width);
  image->height = static_cast<int>(png.height);
  image->rgb.resize(PNG_IMAGE_SIZE(png));
  bool read = png_image_finish_read(&png, nullptr, image->rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return read;
}

bool FontsInstalled() {
  return std::all_of(std::begin(kDefaultFontPaths), std::end(kDefaultFontPaths),
                     [](const char* path) { return ::access(path, R_OK) == 0; });
}
#define SKIP_WITHOUT_FONT()                                                                                           \
  if (!FontsInstalled())                                                                                              \
  GTEST_SKIP() << "console-setup-linux is not installed (" << kDefaultFontPaths[0] << " and " << kDefaultFontPaths[1] \
               << ", the VGA fonts of the PNG picture); .ci/run installs it"

// Runs bulletix-view in the directory.
ProgramResult View(const std::string& cwd, std::vector<std::string> args) {
  return RunProgram(BULLETIX_VIEW_BINARY, testing::ProgramRun{std::move(args), cwd, {}});
}

TEST(ViewPng, TheStyle2BulletinMatchesItsGoldenPicture) {
  SKIP_WITHOUT_FONT();
  testing::Board board;
  testing::CopySampleBoard(board, {{"STYLE", "2"}});
  ASSERT_EQ(board.run().status, 0);
  ProgramResult ans = View(board.path(), {"--png", "ans.png", "news.ans"});
  ASSERT_EQ(ans.status, 0) << ans.err;
  ProgramResult avt = View(board.path(), {"--png", "avt.png", "news.avt"});
  ASSERT_EQ(avt.status, 0) << avt.err;

  RgbImage drawn, avatar, golden;
  ASSERT_TRUE(ReadPng(board.file("ans.png"), &drawn));
  ASSERT_TRUE(ReadPng(board.file("avt.png"), &avatar));
  ASSERT_TRUE(ReadPng(kGolden, &golden)) << kGolden << " is missing; " << kRegenerate << " makes it";
  EXPECT_EQ(drawn.width, 640);
  EXPECT_EQ(drawn.height, 53 * 16);
  ASSERT_EQ(drawn.width, golden.width);
  ASSERT_EQ(drawn.height, golden.height);
  EXPECT_TRUE(drawn.rgb == golden.rgb) << "the picture differs from " << kGolden << "; if the change is meant, "
                                       << kRegenerate << " makes it anew";
  EXPECT_TRUE(avatar.rgb == drawn.rgb) << "the .AVT bulletin should look like the .ANS one in style 2";
}

// The guide's pictures of the seven styles (docs/images/style1.png ...) are
// what the programs draw now; the build target style_pictures makes them.
TEST(ViewPng, TheGuidesStylePicturesAreUpToDate) {
  SKIP_WITHOUT_FONT();
  testing::ScratchDir made;
  std::string binary = BULLETIX_VIEW_BINARY;
  std::string build = binary.substr(0, binary.find_last_of('/'));
  ProgramResult script = RunProgram(
      "/bin/bash",
      testing::ProgramRun{
          {std::string(BULLETIX_SOURCE_DIR) + "/scripts/make-style-pictures.sh", build, made.path()}, "", {}});
  ASSERT_EQ(script.status, 0) << script.err;
  for (int style = 1; style <= 7; ++style) {
    std::string name = "style" + std::to_string(style) + ".png";
    std::string docs = std::string(BULLETIX_SOURCE_DIR) + "/docs/images/" + name;
    RgbImage now, committed;
    ASSERT_TRUE(ReadPng(made.file(name), &now)) << name;
    ASSERT_TRUE(ReadPng(docs, &committed))
        << docs << " is missing; `cmake --build build --target style_pictures` makes it";
    EXPECT_TRUE(now.width == committed.width && now.height == committed.height && now.rgb == committed.rgb)
        << docs << " is not what the programs draw now; `cmake --build build --target style_pictures` makes it anew";
  }
}

// The glyph of a code page 437 byte, row after row.
std::vector<std::uint8_t> GlyphRows(const PsfFont& font, int byte) {
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < font.height; ++y) rows.push_back(GlyphRow(font, byte, y));
  return rows;
}

// Whether the glyph has ink in the box [left, right) x [top, bottom).
bool InkIn(const PsfFont& font, int byte, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (GlyphPixel(font, static_cast<std::uint8_t>(byte), x, y)) return true;
    }
  }
  return false;
}

TEST(ViewFont, TheDefaultChainDrawsEveryCharacterAndDoubleLinesAsDouble) {
  SKIP_WITHOUT_FONT();
  std::vector<std::string> paths(std::begin(kDefaultFontPaths), std::end(kDefaultFontPaths));
  PsfFont chain, greek, uni2;
  ASSERT_EQ(Said(LoadPsfFontChain(paths, &chain)), "");
  ASSERT_EQ(Said(LoadPsfFont(paths[0], &greek)), "");
  ASSERT_EQ(Said(LoadPsfFont(paths[1], &uni2)), "");
  EXPECT_EQ(chain.unmapped, 0) << "every code page 437 character has a glyph of its own";
  for (int byte = 0; byte < 256; ++byte) {
    bool blank = byte == 0 || byte == ' ' || byte == 255;
    EXPECT_EQ(InkIn(chain, byte, 0, 0, 8, 16), !blank) << "byte " << byte;
  }

  // Each double and mixed line beside its single-line counterpart.
  const std::pair<int, int> lines[] = {
      {205, 196}, {186, 179}, {201, 218}, {187, 191}, {200, 192}, {188, 217}, {204, 195}, {185, 180},
      {203, 194}, {202, 193}, {206, 197}, {213, 218}, {214, 218}, {184, 191}, {183, 191}, {212, 192},
      {211, 192}, {190, 217}, {189, 217}, {198, 195}, {199, 195}, {181, 180}, {182, 180}, {209, 194},
      {210, 194}, {207, 193}, {208, 193}, {216, 197}, {215, 197},
  };
  for (auto [doubled, single] : lines) {
    EXPECT_NE(GlyphRows(chain, doubled), GlyphRows(chain, single)) << "bytes " << doubled << " and " << single;
  }

  // The half blocks fill their half and nothing of the other.
  struct Half {
    int byte;
    int left, top, right, bottom;  // the half with ink
  } halves[] = {{223, 0, 0, 8, 8}, {220, 0, 8, 8, 16}, {221, 0, 0, 4, 16}, {222, 4, 0, 8, 16}};
  for (const Half& half : halves) {
    bool inkOutside = InkIn(chain, half.byte, 0, 0, 8, half.top) || InkIn(chain, half.byte, 0, half.bottom, 8, 16) ||
                      InkIn(chain, half.byte, 0, 0, half.left, 16) || InkIn(chain, half.byte, half.right, 0, 8, 16);
    EXPECT_TRUE(InkIn(chain, half.byte, half.left, half.top, half.right, half.bottom)) << half.byte;
    EXPECT_FALSE(inkOutside) << half.byte;
  }

  // The first font draws what it names, the second the letters it lacks.
  const std::pair<int, const PsfFont*> sources[] = {{'A', &greek}, {205, &greek}, {178, &greek}, {1, &greek},
                                                    {16, &greek},  {17, &greek},  {134, &uni2},  {141, &uni2},
                                                    {143, &uni2},  {149, &uni2}};
  for (auto [byte, font] : sources) {
    EXPECT_EQ(GlyphRows(chain, byte), GlyphRows(*font, byte)) << "byte " << byte;
  }
}

TEST(ViewPng, TheFontOptionGivenTwiceDrawsWithAChain) {
  testing::ScratchDir dir;
  dir.write("first.psf", kFirstFont);
  dir.write("second.psf", kSecondFont);
  dir.write("short.psf", SmallPsf2(14, {{0x10, "A"}}));
  dir.write("news.asc", "AC");
  ProgramResult run = View(dir.path(), {"--png", "out.png", "--font", "first.psf", "--font=second.psf", "news.asc"});
  ASSERT_EQ(run.status, 0) << run.err;
  RgbImage image;
  ASSERT_TRUE(ReadPng(dir.file("out.png"), &image));
  EXPECT_EQ(image.height, 16);
  Rgb ink = kPcPalette[7], paper = kPcPalette[0];
  EXPECT_TRUE(SameRgb(image.at(7, 3), ink));  // "A" of the first font: 0x01
  EXPECT_TRUE(SameRgb(image.at(6, 3), paper));
  EXPECT_TRUE(SameRgb(image.at(11, 3), ink));  // "C" of the second: 0x10
  EXPECT_TRUE(SameRgb(image.at(15, 3), paper));

  ProgramResult misfit =
      View(dir.path(), {"--png", "out.png", "--font", "first.psf", "--font", "short.psf", "news.asc"});
  EXPECT_EQ(misfit.status, 2);
  EXPECT_EQ(misfit.err,
            "bulletix-view: font short.psf: its glyphs are 8x14 pixels, those of first.psf 8x16; only fonts of one "
            "size can be chained\n");
  ProgramResult missing =
      View(dir.path(), {"--png", "out.png", "--font", "first.psf", "--font", "none.psf", "news.asc"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "bulletix-view: font none.psf: no such file\n");
}

// The top of each row of the picture in its PNG, screen after screen.
std::vector<std::pair<const Row*, int>> RowTops(const Picture& picture) {
  std::vector<std::pair<const Row*, int>> tops;
  int top = 0;
  for (std::size_t s = 0; s < picture.screens.size(); ++s) {
    if (s > 0) top += 8;
    if (picture.screens[s].rows.empty()) top += 16;
    for (const Row& row : picture.screens[s].rows) {
      tops.emplace_back(&row, top);
      top += 16;
    }
  }
  return tops;
}

bool SameCell(const RgbImage& a, const RgbImage& b, int left, int top) {
  for (int y = top; y < top + 16; ++y) {
    for (int x = left; x < left + 8; ++x) {
      if (!SameRgb(a.at(x, y), b.at(x, y))) return false;
    }
  }
  return true;
}

TEST(ViewPng, AStyle5FrameIsDrawnInDoubleLinesUnlikeStyle2s) {
  SKIP_WITHOUT_FONT();
  testing::Board single, doubled;
  testing::CopySampleBoard(single, {{"STYLE", "2"}});
  testing::CopySampleBoard(doubled, {{"STYLE", "5"}});
  ASSERT_EQ(single.run().status, 0);
  ASSERT_EQ(doubled.run().status, 0);
  ASSERT_EQ(View(single.path(), {"--png", "news.png", "news.ans"}).status, 0);
  ASSERT_EQ(View(doubled.path(), {"--png", "news.png", "news.ans"}).status, 0);
  RgbImage singlePng, doubledPng;
  ASSERT_TRUE(ReadPng(single.file("news.png"), &singlePng));
  ASSERT_TRUE(ReadPng(doubled.file("news.png"), &doubledPng));
  ASSERT_EQ(singlePng.height, doubledPng.height);

  // The two bulletins differ only in their frames' characters: those cells,
  // and only those, differ in the pictures.
  Picture singlePicture = DecodeBulletin(ViewFormat::kAnsi, single.read("news.ans")).picture;
  Picture doubledPicture = DecodeBulletin(ViewFormat::kAnsi, doubled.read("news.ans")).picture;
  auto singleRows = RowTops(singlePicture);
  auto doubledRows = RowTops(doubledPicture);
  ASSERT_EQ(singleRows.size(), doubledRows.size());
  int frameCells = 0, drawnAlike = 0;
  for (std::size_t r = 0; r < singleRows.size(); ++r) {
    ASSERT_EQ(singleRows[r].second, doubledRows[r].second);
    for (int column = 0; column < kColumns; ++column) {
      auto c = static_cast<std::size_t>(column);
      bool frame = (*singleRows[r].first)[c].character != (*doubledRows[r].first)[c].character;
      bool alike = SameCell(singlePng, doubledPng, column * 8, singleRows[r].second);
      frameCells += frame ? 1 : 0;
      drawnAlike += frame && alike ? 1 : 0;
      EXPECT_TRUE(frame || alike) << "row " << r << " column " << column;
    }
  }
  EXPECT_GT(frameCells, 500);
  EXPECT_EQ(drawnAlike, 0) << "of " << frameCells << " frame cells, these look the same in both styles";
}

// Chromium as the tests run it: headless, with nothing of its own fetched or
// kept, without the sandbox only as root (which the sandbox refuses).
std::string FindChromium() {
  for (const char* name : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (::access(name, X_OK) == 0) return name;
  }
  return "";
}

#define SKIP_WITHOUT_CHROMIUM()          \
  std::string chromium = FindChromium(); \
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed; .ci/run installs it"

ProgramResult RunChromium(const std::string& chromium, const testing::ScratchDir& dir, std::vector<std::string> args) {
  std::vector<std::string> all = {"--headless",
                                  "--disable-gpu",
                                  "--no-first-run",
                                  "--disable-background-networking",
                                  "--disable-component-update",
                                  "--disable-sync",
                                  "--disable-quic",
                                  "--user-data-dir=" + dir.file("chromium-profile"),
                                  "--hide-scrollbars",
                                  "--force-device-scale-factor=1"};
  if (::geteuid() == 0) all.push_back("--no-sandbox");
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(chromium, testing::ProgramRun{all, dir.path(), {{"HOME", dir.path()}}});
}

std::string Unescaped(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      i = text.find('>', i);
      continue;
    }
    if (text[i] == '&') {
      std::size_t end = text.find(';', i);
      std::string entity = text.substr(i + 1, end - i - 1);
      if (entity == "amp") out += '&';
      if (entity == "lt") out += '<';
      if (entity == "gt") out += '>';
      if (entity == "quot") out += '"';
      if (entity == "nbsp") out += "\xC2\xA0";
      i = end;
      continue;
    }
    out += text[i];
  }
  return out;
}

// The text of each row element of the page, screen after screen.
std::vector<std::string> PageRows(const std::string& dom) {
  std::vector<std::string> rows;
  const std::string open = "<div class=\"row\">";
  for (std::size_t at = dom.find(open); at != std::string::npos; at = dom.find(open, at)) {
    at += open.size();
    std::size_t end = dom.find("</div>", at);
    rows.push_back(Unescaped(dom.substr(at, end - at)));
  }
  return rows;
}

TEST(ViewHtml, ChromiumShowsTheScreenRowForRow) {
  SKIP_WITHOUT_CHROMIUM();
  for (int style : {1, 2}) {
    SCOPED_TRACE("STYLE " + std::to_string(style));
    testing::Board board;
    testing::CopySampleBoard(board, {{"STYLE", std::to_string(style)}, {"USECLEAR", style == 1 ? "YES" : "NO"}});
    ASSERT_EQ(board.run().status, 0);
    ProgramResult view = View(board.path(), {"--html", "news.html", "news.ans"});
    ASSERT_EQ(view.status, 0) << view.err;
    ProgramResult dump = RunChromium(chromium, board, {"--dump-dom", "file://" + board.file("news.html")});
    ASSERT_EQ(dump.status, 0) << dump.err;

    Picture picture = DecodeBulletin(ViewFormat::kAnsi, board.read("news.ans")).picture;
    std::vector<std::string> expected;
    for (const Screen& screen : picture.screens) {
      for (const Row& row : screen.rows) expected.push_back(RowText(row));
    }
    EXPECT_EQ(PageRows(dump.out), expected);
    std::size_t screens = 0;
    for (std::size_t at = 0; (at = dump.out.find("<div class=\"screen\">", at)) != std::string::npos; ++at) ++screens;
    EXPECT_EQ(screens, picture.screens.size());
    EXPECT_EQ(dump.out.find("http"), std::string::npos) << "the page names no address to fetch";
  }
}

int Distance(const Rgb& a, const Rgb& b) {
  return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// How far `shot` looks like `picture`, cell by cell: the share of cells whose
// most common colour (their background) is the picture's, and the share of
// the cells with ink in the picture that show its colour somewhere.
struct Likeness {
  double backgrounds = 0;
  double ink = 0;
};

int Packed(const Rgb& c) { return (c.red << 16) | (c.green << 8) | c.blue; }

int MostCommonColour(const RgbImage& image, int left, int top) {
  std::map<int, int> counts;
  for (int y = top; y < top + 16; ++y) {
    for (int x = left; x < left + 8; ++x) ++counts[Packed(image.at(x, y))];
  }
  int best = 0, bestCount = 0;
  for (const auto& [colour, count] : counts) {
    if (count > bestCount) {
      best = colour;
      bestCount = count;
    }
  }
  return best;
}

Likeness Compare(const RgbImage& picture, const RgbImage& shot) {
  int cells = 0, sameBackground = 0, inked = 0, sameInk = 0;
  for (int top = 0; top + 16 <= picture.height; top += 16) {
    for (int left = 0; left < picture.width; left += 8) {
      ++cells;
      auto mostCommon = [&](const RgbImage& image) { return MostCommonColour(image, left, top); };
      int background = mostCommon(picture);
      if (mostCommon(shot) == background) ++sameBackground;
      bool hasInk = false;
      Rgb ink{};
      for (int y = top; y < top + 16 && !hasInk; ++y) {
        for (int x = left; x < left + 8 && !hasInk; ++x) {
          Rgb c = picture.at(x, y);
          if (Packed(c) != background) {
            hasInk = true;
            ink = c;
          }
        }
      }
      if (!hasInk) continue;
      ++inked;
      bool shown = false;
      for (int y = top; y < top + 16 && !shown; ++y) {
        for (int x = left; x < left + 8 && !shown; ++x) shown = Distance(shot.at(x, y), ink) <= 48;
      }
      if (shown) ++sameInk;
    }
  }
  return Likeness{double(sameBackground) / cells, inked == 0 ? 1.0 : double(sameInk) / inked};
}

TEST(ViewHtml, AScreenshotOfThePageLooksLikeThePng) {
  SKIP_WITHOUT_CHROMIUM();
  SKIP_WITHOUT_FONT();
  for (int style : {1, 2}) {
    SCOPED_TRACE("STYLE " + std::to_string(style));
    testing::Board board;
    testing::CopySampleBoard(board, {{"STYLE", std::to_string(style)}});
    ASSERT_EQ(board.run().status, 0);
    ASSERT_EQ(View(board.path(), {"--html", "news.html", "--png", "news.png", "news.ans"}).status, 0);
    RgbImage picture;
    ASSERT_TRUE(ReadPng(board.file("news.png"), &picture));
    ProgramResult shot =
        RunChromium(chromium, board,
                    {"--window-size=" + std::to_string(picture.width) + "," + std::to_string(picture.height),
                     "--screenshot=" + board.file("shot.png"), "file://" + board.file("news.html")});
    ASSERT_EQ(shot.status, 0) << shot.err;
    RgbImage screenshot;
    ASSERT_TRUE(ReadPng(board.file("shot.png"), &screenshot));
    ASSERT_EQ(screenshot.width, picture.width);
    ASSERT_EQ(screenshot.height, picture.height);
    Likeness likeness = Compare(picture, screenshot);
    EXPECT_GE(likeness.backgrounds, 0.99) << "backgrounds alike in " << likeness.backgrounds * 100 << "% of the cells";
    EXPECT_GE(likeness.ink, 0.95) << "ink alike in " << likeness.ink * 100 << "% of the inked cells";

    // The screenshot in the docs is of this page.
    if (style == 2) {
      RgbImage docs;
      ASSERT_TRUE(ReadPng(kDocsScreenshot, &docs)) << kDocsScreenshot << " is missing; " << kRegenerate << " makes it";
      ASSERT_EQ(docs.width, picture.width);
      ASSERT_EQ(docs.height, picture.height);
      Likeness docsLikeness = Compare(picture, docs);
      EXPECT_GE(docsLikeness.backgrounds, 0.99) << kRegenerate << " makes the docs picture anew";
      EXPECT_GE(docsLikeness.ink, 0.95) << kRegenerate << " makes the docs picture anew";
    }
  }
}

}  // namespace
}  // namespace bulletix::view
