/*
 * Turns the argument list into a ViewOptions record, and holds the help text. One left-to-right
 * loop sorts each argument into a file name, a switch or an option with a value, and a helper
 * handles both spellings of the latter, moving the loop's index when the value is a separate
 * argument. Rules that concern several arguments together are checked once the loop is done, so
 * options and files may come in any order. The first error ends the parsing.
 */
#include "view/view_options.h"

#include <algorithm>
#include <string_view>

namespace bulletix::view {

// Adjacent literals join into one string, so each line needs its own \n. The defaults and exit
// statuses are repeated here as text and must be changed along with the code that implements them.
const char* const kViewUsage =
    "Usage: bulletix-view [OPTION]... FILE...\n"
    "\n"
    "Shows bulletins (.ANS, .AVT, .ASC, .ASL) as a caller sees them, or draws one\n"
    "as a PNG picture or an HTML page.\n"
    "\n"
    "Options:\n"
    "  --format ans|avt|asc|asl  decode every FILE as this format (default: by\n"
    "                            extension, else by the SAUCE record)\n"
    "  --pause                   wait for Enter at each new screen and every 24 rows\n"
    "  --no-pause                show everything at once (the default unless on a\n"
    "                            terminal)\n"
    "  --colour, --no-colour     send colours or not (default: on a terminal,\n"
    "                            unless NO_COLOR is set)\n"
    "  --info                    show the format, size, screens and SAUCE record\n"
    "                            instead of the picture\n"
    "  --png OUT.png             draw the picture of one FILE into OUT.png\n"
    "  --html OUT.html           write the picture of one FILE as a standalone page\n"
    "  --font FONT.psf[.gz]      the PSF font of the PNG picture; given again, a\n"
    "                            chain: each character is drawn with the first\n"
    "                            font that has it (default: FullGreek-VGA16.psf.gz,\n"
    "                            then Uni2-VGA16.psf.gz, in /usr/share/consolefonts)\n"
    "  --help                    show this help\n"
    "  --version                 show the version\n"
    "\n"
    "A FILE of - is standard input; its format comes from its SAUCE record or\n"
    "--format. Standard input is read once, so - may be given once; it can be one\n"
    "of several FILEs, or the one FILE of --png or --html. While it holds the\n"
    "bulletin, --pause reads its answers from the terminal (no terminal: no pause).\n"
    "\n"
    "Exit status: 0 when every file decoded cleanly, 1 when a file holds codes\n"
    "that were drawn as they stand or cut (each is a warning on standard error),\n"
    "2 when a file, a font or an output cannot be read or written, the fonts\n"
    "are not of one size, or the command line is wrong.\n";

namespace {

// The value of an option given as "--name value" or "--name=value".
Failure TakeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name, std::string* value,
                  bool* matched) {
  const std::string& arg = args[i];
  *matched = false;
  if (arg == name) {
    *matched = true;
    // The next argument is taken whatever it looks like: "--png --info" names a picture "--info".
    // Advancing i here makes the caller's loop skip the value.
    if (i + 1 == args.size()) return FailInWords("option " + std::string(name) + " needs a value");
    *value = args[++i];
  } else if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
    *matched = true;
    *value = arg.substr(name.size() + 1);
  } else {
    // No match leaves *value untouched, so a path stored by an earlier argument survives later
    // calls.
    return {};
  }
  // Catches "--png=" as well as a separate empty argument. An empty path means that no such output
  // was asked for, so it cannot be accepted as a value.
  if (value->empty()) return FailInWords("option " + std::string(name) + " needs a value");
  return {};
}

}  // namespace

// The record is cleared first, so nothing carries over from an earlier call. After a failure it
// holds what was read up to that point.
Failure ParseViewOptions(const std::vector<std::string>& args, ViewOptions* options) {
  *options = ViewOptions{};
  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The empty test must precede arg[0]. An empty argument and a lone "-" count as files, and
    // after "--" so does "--info".
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      options->files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    // --help and --version are answered where they stand: the arguments
    // after them are not read.
    if (arg == "--help" || arg == "-h") {
      options->help = true;
      return {};
    }
    if (arg == "--version") {
      options->version = true;
      return {};
    }
    if (arg == "--info") {
      options->info = true;
      continue;
    }
    if (arg == "--pause" || arg == "--no-pause") {
      // The last one given wins, here and for the colour switches.
      options->pause = arg == "--pause" ? Choice::kOn : Choice::kOff;
      continue;
    }
    if (arg == "--colour" || arg == "--color" || arg == "--no-colour" || arg == "--no-color") {
      options->colour = arg.rfind("--no-", 0) == 0 ? Choice::kOff : Choice::kOn;
      continue;
    }
    bool matched = false;
    std::string format;
    // TakeValue sets matched anew on each call, so one flag serves all four options.
    if (Failure error = TakeValue(args, i, "--format", &format, &matched)) return error;
    if (matched) {
      options->format = FormatByName(format);
      if (!options->format) return FailInWords("unknown format '" + format + "' (use ans, avt, asc or asl)");
      continue;
    }
    if (Failure error = TakeValue(args, i, "--png", &options->pngPath, &matched)) return error;
    if (matched) continue;
    if (Failure error = TakeValue(args, i, "--html", &options->htmlPath, &matched)) return error;
    if (matched) continue;
    std::string font;
    if (Failure error = TakeValue(args, i, "--font", &font, &matched)) return error;
    if (matched) {
      options->fontPaths.push_back(font);
      continue;
    }
    return FailInWords("unknown option '" + arg + "'");
  }
  // Reached only without --help or --version, which therefore need no FILE.
  if (options->files.empty()) return FailInWords("no FILE given");
  if (std::count(options->files.begin(), options->files.end(), kStandardInputFile) > 1)
    return FailInWords("- stands for standard input, which is read once: give it once");
  // Both outputs may be asked for together, but from the same single FILE.
  if ((!options->pngPath.empty() || !options->htmlPath.empty()) && options->files.size() != 1)
    return FailInWords("--png and --html draw one FILE");
  return {};
}

}  // namespace bulletix::view
