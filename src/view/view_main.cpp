// bulletix-view: shows bulletins as a caller sees them, and draws them as PNG
// pictures and HTML pages.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/open_file.h"
#include "platform/os_calls.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "platform/whole_file.h"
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

// The whole file, or standard input for "-"; false with the reason when it
// cannot be read.
bool ReadWholeFile(const std::string& path, bool standardInput, std::string* bytes, std::string* error) {
  Failure failure = standardInput ? ReadStandardInput(*bytes) : ReadHostFile(path, *bytes);
  if (!failure) return true;
  // Standard input's failures are the system's own words.
  *error = failure.cause == Cause::kFileTooLarge ? kTooLarge
           : standardInput                       ? SystemErrorText(failure.systemError)
                                                 : CauseText(failure);
  return false;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error) {
  if (Failure failure = ReplaceHostFile(path, bytes)) {
    *error = CauseText(failure);
    return false;
  }
  return true;
}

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

bool EnvironmentSet(const char* name) {
  const char* value = os::EnvironmentValue(name);
  return value != nullptr && value[0] != '\0';
}

// Where the default fonts come from, for a sysop who lacks them.
std::string DefaultFontsHint() {
  std::string names;
  for (std::size_t i = 0; i < std::size(kDefaultFontPaths); ++i) {
    names += i == 0 ? "" : i + 1 == std::size(kDefaultFontPaths) ? " and " : ", ";
    names += LastStep(kDefaultFontPaths[i]);
  }
  return " (Debian's console-setup-linux package installs the default fonts, " + names + "; --font chooses others)";
}

int ViewMain(const std::vector<std::string>& args) {
  ViewOptions options;
  std::string error;
  if (!ParseViewOptions(args, &options, &error)) {
    WriteStandardError(UsageErrorLines("bulletix-view", error));
    return kFailed;
  }
  if (options.help) {
    WriteStandardOutput(kPngInBuild ? std::string(kViewUsage) : std::string(kViewUsage) + kNoPngLine);
    return kClean;
  }
  if (options.version) {
    WriteStandardOutput(VersionLine("bulletix-view"));
    return kClean;
  }

  if (!options.pngPath.empty() && !kPngInBuild) {
    Complain("--png: " + std::string(kNoPngText));
    return kFailed;
  }

  PsfFont font;
  if (!options.pngPath.empty()) {
    bool defaults = options.fontPaths.empty();
    std::vector<std::string> fontPaths = options.fontPaths;
    if (defaults) fontPaths.assign(std::begin(kDefaultFontPaths), std::end(kDefaultFontPaths));
    if (!LoadPsfFontChain(fontPaths, &font, &error)) {
      Complain(error + (defaults ? DefaultFontsHint() : ""));
      return kFailed;
    }
  }

  bool drawOnTerminal = options.pngPath.empty() && options.htmlPath.empty() && !options.info;
  // A Windows console is readied for the control sequences (main gives it
  // its mode back); one that refuses them is shown plain text.
  TerminalOutput output = drawOnTerminal ? StartTerminalOutput() : TerminalOutput::kNone;
  Pager pager = PagerFor(options, output, EnvironmentSet("NO_COLOR"));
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

  int status = kClean;
  for (const std::string& file : options.files) {
    if (pager.quit) break;
    bool standardInput = file == kStandardInputFile;
    // The name every message and the page title give the file.
    std::string path = standardInput ? "standard input" : file;
    std::string bytes;
    if (!ReadWholeFile(path, standardInput, &bytes, &error)) {
      Complain(path + ": " + error);
      status = kFailed;
      continue;
    }
    SauceRecord sauce = ReadSauce(bytes);
    std::optional<ViewFormat> format = options.format ? options.format : FormatOfFile(file, sauce);
    if (!format) {
      Complain(path +
               (standardInput ? ": no SAUCE record tells the format" : ": cannot tell the format from the name") +
               "; give --format ans, avt, asc or asl");
      status = kFailed;
      continue;
    }
    DecodedBulletin decoded = DecodeBulletin(*format, bytes, std::move(sauce));
    ReportWarnings(path, decoded.picture);
    if (!decoded.picture.clean()) status = std::max(status, kWarnings);

    if (options.info) ShowInfo(path, *format, bytes.size(), decoded);
    if (!options.pngPath.empty() && !WritePng(options.pngPath, DrawPicture(decoded.picture, font), &error)) {
      Complain(options.pngPath + ": " + error);
      status = kFailed;
    }
    if (!options.htmlPath.empty() && !WriteWholeFile(options.htmlPath, RenderHtmlPage(decoded.picture, path), &error)) {
      Complain(options.htmlPath + ": " + error);
      status = kFailed;
    }
    if (drawOnTerminal) {
      StartScreen(pager);
      if (options.files.size() > 1) ShowLine(pager, "==> " + path + " <==");
      for (std::size_t s = 0; s < decoded.picture.screens.size() && !pager.quit; ++s) {
        if (s > 0) StartScreen(pager);
        ShowScreen(pager, decoded.picture.screens[s]);
      }
      FlushPager(pager);
    }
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
