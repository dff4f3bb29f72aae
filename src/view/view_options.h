// The command line of bulletix-view.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "view/bulletin_decoder.h"

namespace bulletix::view {

enum class Choice { kAuto, kOn, kOff };

// The FILE that stands for standard input.
inline constexpr std::string_view kStandardInputFile = "-";

struct ViewOptions {
  std::vector<std::string> files;      // kStandardInputFile among them at most once
  std::optional<ViewFormat> format;    // --format; else by each file's name
  std::string pngPath;                 // --png
  std::string htmlPath;                // --html
  std::vector<std::string> fontPaths;  // --font, once for each font of the chain; empty for the default chain
  bool info = false;                   // --info
  Choice pause = Choice::kAuto;        // --pause, --no-pause; else on a terminal only
  Choice colour = Choice::kAuto;       // --colour, --no-colour; else on a terminal, unless NO_COLOR
  bool help = false;                   // --help: the rest of the command line is not read
  bool version = false;                // --version: likewise
};

// A failure with a message for the sysop when the arguments make no sense.
Failure ParseViewOptions(const std::vector<std::string>& args, ViewOptions* options);

extern const char* const kViewUsage;

}  // namespace bulletix::view
