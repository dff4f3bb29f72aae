// bulletix-view: shows bulletins as a caller sees them, and draws them as PNG
// pictures and HTML pages.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dos/dos_error.h"
#include "dos/host_path.h"
#include "dos/machine.h"
#include "files/open_file.h"
#include "files/whole_file.h"
#include "os/cp437.h"
#include "runtime/signals.h"
#include "runtime/standard_streams.h"
#include "settings/command_texts.h"
#include "view/bulletin_decoder.h"
#include "view/html_page.h"
#include "view/png_picture.h"
#include "view/psf_font.h"
#include "view/terminal_pager.h"
#include "view/view_options.h"

namespace bulletix::view {

namespace {

constexpr int kClean = 0;
constexpr int kWarnings = 1;
constexpr int kFailed = 2;
constexpr const char* kTooLarge = "larger than 64 MiB; not a bulletin";
static_assert(kWholeFileLimit == 64 * 1024 * 1024, "the message names the limit");

void Complain(const std::string& text) { WriteStandardError("bulletix-view: " + text + "\n"); }

std::string Utf8(std::string_view cp437) {
  std::string text;
  for (char c : cp437) AppendUtf8(text, Cp437Glyph(static_cast<unsigned char>(c)));
  return text;
}

// The whole file, or standard input for "-"; the failure when it cannot be
// read.
Failure ReadWholeFile(const std::string& path, bool standardInput, std::string* bytes) {
  Failure failure = standardInput ? ReadStandardInput(*bytes) : ReadHostFile(path, *bytes);
  // Standard input's failures are the system's own words.
  if (failure.cause == Cause::kFileTooLarge) {
    failure.words = kTooLarge;
  } else if (failure && standardInput) {
    failure.words = SystemErrorText(failure.systemError);
  }
  return failure;
}

// Gathers the lines first and hands them over in one write; the last line counts the warnings that
// the picture holds no text for.
void ReportWarnings(const std::string& path, const Picture& picture) {
  std::string text;
  for (const DecodeWarning& warning : picture.warnings) {
    text += path + ": offset " + std::to_string(warning.offset) + ": warning: " + warning.text + "\n";
  }
  if (picture.moreWarnings > 0)
    text += path + ": warning: " + std::to_string(picture.moreWarnings) + " more warnings not shown\n";
  WriteStandardError(text);
}

void ShowInfo(const std::string& path, ViewFormat format, std::size_t fileBytes, const DecodedBulletin& decoded) {
  const Picture& picture = decoded.picture;
  // The total takes in the warnings that were only counted: 10 kept and 5 more are given as 15.
  std::size_t warnings = picture.warnings.size() + picture.moreWarnings;
  std::size_t screens = picture.screens.size();
  int rows = picture.rowCount();
  std::string text = path + ": " + FormatTitle(format) + ", " + std::to_string(fileBytes) + " bytes, " +
                     std::to_string(decoded.picture.end) + " drawn, " + std::to_string(screens) + " screen" +
                     (screens == 1 ? "" : "s") + ", " + std::to_string(rows) + " row" + (rows == 1 ? "" : "s") + ", " +
                     std::to_string(warnings) + " warning" + (warnings == 1 ? "" : "s") + "\n";
  for (const std::string& line : SauceLines(decoded.sauce)) text += path + ": " + Utf8(line) + "\n";
  WriteStandardOutput(text);
}

// Where the default fonts come from, for a sysop who lacks them.
std::string DefaultFontsHint() {
  // Joins the names as in a sentence: three of them become "a, b and c", two become "a and b".
  std::string names;
  for (std::size_t i = 0; i < std::size(kDefaultFontPaths); ++i) {
    names += i == 0 ? "" : i + 1 == std::size(kDefaultFontPaths) ? " and " : ", ";
    names += LastStep(kDefaultFontPaths[i]);
  }
  return " (Debian's console-setup-linux package installs the default fonts, " + names + "; --font chooses others)";
}

// Reads the command line into options; the status to end with when it is
// wrong or asks only for the help or the version.
std::optional<int> ReadOptions(const std::vector<std::string>& args, ViewOptions* options) {
  if (Failure failure = ParseViewOptions(args, options)) {
    WriteStandardError(UsageErrorLines("bulletix-view", CauseText(failure)));
    return kFailed;
  }
  if (options->help) {
    WriteStandardOutput(kPngInBuild ? std::string(kViewUsage) : std::string(kViewUsage) + kNoPngLine);
    return kClean;
  }
  if (options->version) {
    WriteStandardOutput(VersionLine("bulletix-view"));
    return kClean;
  }
  if (!options->pngPath.empty() && !kPngInBuild) {
    Complain("--png: " + std::string(kNoPngText));
    return kFailed;
  }
  return std::nullopt;
}

// The font a picture is drawn in: the ones --font names, or the defaults.
// Without a picture to draw, no font is read.
bool LoadFont(const ViewOptions& options, PsfFont* font) {
  if (options.pngPath.empty()) return true;
  bool defaults = options.fontPaths.empty();
  std::vector<std::string> fontPaths = options.fontPaths;
  if (defaults) fontPaths.assign(std::begin(kDefaultFontPaths), std::end(kDefaultFontPaths));
  Failure failure = LoadPsfFontChain(fontPaths, font);
  if (!failure) return true;
  Complain(CauseText(failure) + (defaults ? DefaultFontsHint() : ""));
  return false;
}

// The pager for the terminal, readied to draw when drawOnTerminal.
Pager StartPager(const ViewOptions& options, bool drawOnTerminal) {
  // A Windows console is readied for the control sequences (main gives it
  // its mode back); one that refuses them is shown plain text.
  TerminalOutput output = drawOnTerminal ? StartTerminalOutput() : TerminalOutput::kNone;
  Pager pager = PagerFor(options, output, EnvironmentHolds("NO_COLOR"));
  pager.inputEchoes = IsTerminal(StandardStream::kInput);
  if (drawOnTerminal && pager.colour) SetStopFarewell("\x1b[0m\n");  // a stop gives the terminal its colours back
  // While standard input holds a bulletin, the answers to the pauses come
  // from the terminal; without one there is nothing to pause for.
  bool readsStandardInput =
      std::find(options.files.begin(), options.files.end(), kStandardInputFile) != options.files.end();
  if (readsStandardInput && pager.pause && drawOnTerminal) {
    pager.inputEchoes = true;
    pager.pause = OpenTerminalForAnswers(pager.answers);
  }
  return pager;
}

// One input read and decoded, its warnings reported; nothing when it cannot
// be read or its format is unknown (said on standard error).
struct LoadedBulletin {
  std::string path;  // the name every message and the page title give the file
  std::size_t fileBytes = 0;
  ViewFormat format{};
  DecodedBulletin decoded;
};

std::optional<LoadedBulletin> LoadBulletin(const std::string& file, const ViewOptions& options) {
  bool standardInput = file == kStandardInputFile;
  LoadedBulletin loaded;
  loaded.path = standardInput ? "standard input" : file;
  std::string bytes;
  if (Failure failure = ReadWholeFile(loaded.path, standardInput, &bytes)) {
    Complain(loaded.path + ": " + CauseText(failure));
    return std::nullopt;
  }
  SauceRecord sauce = ReadSauce(bytes);
  std::optional<ViewFormat> format = options.format ? options.format : FormatOfFile(file, sauce);
  if (!format) {
    Complain(loaded.path +
             (standardInput ? ": no SAUCE record tells the format" : ": cannot tell the format from the name") +
             "; give --format ans, avt, asc or asl");
    return std::nullopt;
  }
  loaded.fileBytes = bytes.size();
  loaded.format = *format;
  loaded.decoded = DecodeBulletin(*format, bytes, std::move(sauce));
  ReportWarnings(loaded.path, loaded.decoded.picture);
  return loaded;
}

// Writes the picture and the page the options ask for; false when one of
// them could not be written (said on standard error).
bool WriteOutputs(const ViewOptions& options, const PsfFont& font, const LoadedBulletin& loaded) {
  bool written = true;
  const Picture& picture = loaded.decoded.picture;
  if (!options.pngPath.empty()) {
    if (Failure failure = WritePng(options.pngPath, DrawPicture(picture, font))) {
      Complain(options.pngPath + ": " + CauseText(failure));
      written = false;
    }
  }
  if (!options.htmlPath.empty()) {
    if (Failure failure = ReplaceHostFile(options.htmlPath, RenderHtmlPage(picture, loaded.path))) {
      Complain(options.htmlPath + ": " + CauseText(failure));
      written = false;
    }
  }
  return written;
}

// Shows the screens on the terminal, headed by the file's name when there
// are several files; stops where the caller quits.
void ShowOnTerminal(Pager& pager, const LoadedBulletin& loaded, bool severalFiles) {
  const Picture& picture = loaded.decoded.picture;
  StartScreen(pager);
  if (severalFiles) ShowLine(pager, "==> " + loaded.path + " <==");
  for (std::size_t s = 0; s < picture.screens.size() && !pager.quit; ++s) {
    if (s > 0) StartScreen(pager);
    ShowScreen(pager, picture.screens[s]);
  }
  FlushPager(pager);
}

int ViewMain(const std::vector<std::string>& args) {
  ViewOptions options;
  if (std::optional<int> answered = ReadOptions(args, &options)) return *answered;
  PsfFont font;
  if (!LoadFont(options, &font)) return kFailed;

  bool drawOnTerminal = options.pngPath.empty() && options.htmlPath.empty() && !options.info;
  Pager pager = StartPager(options, drawOnTerminal);
  int status = kClean;
  for (const std::string& file : options.files) {
    if (pager.quit) break;
    std::optional<LoadedBulletin> loaded = LoadBulletin(file, options);
    if (!loaded) {
      status = kFailed;
      continue;
    }
    if (!loaded->decoded.picture.clean()) status = std::max(status, kWarnings);
    if (options.info) ShowInfo(loaded->path, loaded->format, loaded->fileBytes, loaded->decoded);
    if (!WriteOutputs(options, font, *loaded)) status = kFailed;
    if (drawOnTerminal) ShowOnTerminal(pager, *loaded, options.files.size() > 1);
  }
  CloseAnswerSource(pager.answers);
  return status;
}

}  // namespace

}  // namespace bulletix::view

int main(int argc, char** argv) {
  bulletix::StartProcess();
  bulletix::EndProcessOnStopSignals();
  int status = bulletix::view::ViewMain(std::vector<std::string>(argv + 1, argv + argc));
  bulletix::EndTerminalOutput();  // a console gets back the mode it had
  return status;
}
