// bulletix-view: shows bulletins as a caller sees them, and draws them as PNG
// pictures and HTML pages.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/signals.h"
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
// Far beyond any bulletin; a larger file is not read.
constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;

volatile std::sig_atomic_t gColoursSent = 0;

extern "C" void EndOnSignal(int signal) {
  // A terminal gets its own colours back.
  if (gColoursSent != 0) {
    ssize_t ignored = ::write(STDOUT_FILENO, "\x1b[0m\n", 5);
    (void)ignored;
  }
  ::_exit(128 + signal);
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

void Complain(const std::string& text) { std::fprintf(stderr, "bulletix-view: %s\n", text.c_str()); }

std::string Utf8(std::string_view cp437) {
  std::string text;
  for (char c : cp437) AppendUtf8(text, Cp437Glyph(static_cast<unsigned char>(c)));
  return text;
}

// The whole file; false with the reason when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
  int failure = ReadHostFile(path, *bytes, nullptr, kMaxFileBytes);
  if (failure == 0) return true;
  *error = failure == EFBIG ? "larger than 64 MiB; not a bulletin" : CauseText(failure);
  return false;
}

// Standard input to its end, as a FILE of "-".
bool ReadStandardInput(std::string* bytes, std::string* error) {
  bytes->clear();
  char chunk[64 * 1024];
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    if (bytes->size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
      *error = "larger than 64 MiB; not a bulletin";
      return false;
    }
    bytes->append(chunk, static_cast<std::size_t>(n));
  }
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error) {
  if (int cause = ReplaceHostFile(path, bytes); cause != 0) {
    *error = CauseText(cause);
    return false;
  }
  return true;
}

void ReportWarnings(const std::string& path, const Picture& picture) {
  for (const DecodeWarning& warning : picture.warnings) {
    std::fprintf(stderr, "%s: offset %zu: warning: %s\n", path.c_str(), warning.offset, warning.text.c_str());
  }
  if (picture.moreWarnings > 0) {
    std::fprintf(stderr, "%s: warning: %zu more warnings not shown\n", path.c_str(), picture.moreWarnings);
  }
}

void ShowInfo(const std::string& path, ViewFormat format, std::size_t fileBytes, const DecodedBulletin& decoded) {
  const Picture& picture = decoded.picture;
  std::size_t warnings = picture.warnings.size() + picture.moreWarnings;
  std::size_t screens = picture.screens.size();
  int rows = picture.rowCount();
  std::printf("%s: %s, %zu bytes, %zu drawn, %zu screen%s, %d row%s, %zu warning%s\n", path.c_str(),
              FormatTitle(format), fileBytes, decoded.picture.end, screens, screens == 1 ? "" : "s", rows,
              rows == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s");
  for (const std::string& line : SauceLines(decoded.sauce)) std::printf("%s: %s\n", path.c_str(), Utf8(line).c_str());
}

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// Where the default fonts come from, for a sysop who lacks them.
std::string DefaultFontsHint() {
  std::string names;
  for (std::size_t i = 0; i < std::size(kDefaultFontPaths); ++i) {
    std::string_view path = kDefaultFontPaths[i];
    names += i == 0 ? "" : i + 1 == std::size(kDefaultFontPaths) ? " and " : ", ";
    names += path.substr(path.rfind('/') + 1);
  }
  return " (Debian's console-setup-linux package installs the default fonts, " + names + "; --font chooses others)";
}

int ViewMain(const std::vector<std::string>& args) {
  ViewOptions options;
  std::string error;
  if (!ParseViewOptions(args, &options, &error)) {
    std::fputs(UsageErrorLines("bulletix-view", error).c_str(), stderr);
    return kFailed;
  }
  if (options.help) {
    std::fputs(kViewUsage, stdout);
    return kClean;
  }
  if (options.version) {
    std::fputs(VersionLine("bulletix-view").c_str(), stdout);
    return kClean;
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

  bool onTerminal = ::isatty(STDOUT_FILENO) != 0;
  bool drawOnTerminal = options.pngPath.empty() && options.htmlPath.empty() && !options.info;
  Pager pager;
  pager.onTerminal = onTerminal;
  pager.inputEchoes = ::isatty(STDIN_FILENO) != 0;
  pager.pause = options.pause == Choice::kOn || (options.pause == Choice::kAuto && onTerminal);
  pager.colour =
      options.colour == Choice::kOn || (options.colour == Choice::kAuto && onTerminal && !EnvironmentSet("NO_COLOR"));
  gColoursSent = drawOnTerminal && pager.colour ? 1 : 0;
  // While standard input holds a bulletin, the answers to the pauses come
  // from the terminal; without one there is nothing to pause for.
  bool readsStandardInput =
      std::find(options.files.begin(), options.files.end(), kStandardInputFile) != options.files.end();
  std::FILE* terminal = nullptr;
  if (readsStandardInput && pager.pause && drawOnTerminal) {
    terminal = std::fopen("/dev/tty", "re");
    pager.in = terminal;
    pager.inputEchoes = true;
    pager.pause = terminal != nullptr;
  }

  int status = kClean;
  for (const std::string& file : options.files) {
    if (pager.quit) break;
    bool standardInput = file == kStandardInputFile;
    // The name every message and the page title give the file.
    std::string path = standardInput ? "standard input" : file;
    std::string bytes;
    if (!(standardInput ? ReadStandardInput(&bytes, &error) : ReadWholeFile(path, &bytes, &error))) {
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
    }
  }
  if (terminal != nullptr) std::fclose(terminal);
  std::fflush(stdout);
  return status;
}

}  // namespace

}  // namespace bulletix::view

int main(int argc, char** argv) {
  bulletix::StartProcess();
  bulletix::view::InstallSignalHandlers();
  return bulletix::view::ViewMain(std::vector<std::string>(argv + 1, argv + argc));
}
