/*
 * Trims, centres, pads, upper-cases and replaces text, and looks up a command-line option, giving
 * each result as a BoundedText. The option lookup and the replacement both search an upper-cased
 * copy and then cut the original text at the same positions, which works because upper-casing
 * never changes a length. No state is kept between calls.
 */
#include "run/string_helpers.h"

#include "platform/command_line.h"

namespace bulletix {

BoundedText TrimLeadingBlanks(std::string_view text) {
  std::size_t blanks = 0;
  while (blanks < text.size() && text[blanks] == ' ') ++blanks;
  return BoundedText(text.substr(blanks));
}

BoundedText CentreText(std::string_view text, std::size_t width) {
  // The full-width case is handled first, since the unsigned width - text.size() below would wrap
  // for a longer text.
  if (text.size() >= width) return BoundedText(text, width);
  BoundedText centred;
  centred.append(' ', (width - text.size()) / 2);
  centred.append(text);
  return centred;
}

BoundedText PadRight(std::string_view text, char fill, std::size_t width) {
  BoundedText padded(text, width);
  if (padded.size() < width) padded.append(fill, width - padded.size());
  return padded;
}

BoundedText UpperCaseAscii(std::string_view text) {
  BoundedText upper(text);
  char* c = upper.data();
  for (std::size_t i = 0; i < upper.size(); ++i)
    if (c[i] >= 'a' && c[i] <= 'z') c[i] = static_cast<char>(c[i] - 32);
  return upper;
}

BoundedText FindOption(std::string_view prefix) {
  for (const std::string& argument : CommandLineArguments()) {
    BoundedText upper = UpperCaseAscii(argument);
    if (upper.view().substr(0, prefix.size()) == prefix)
      return BoundedText(std::string_view(argument).substr(prefix.size()));
  }
  return {};
}

void ReplaceAll(std::string_view pattern, std::string_view replacement, BoundedText& target, std::size_t maxLength) {
  // An empty pattern would be found at 0 on each turn without shortening rest, so the loop would
  // never end.
  if (pattern.empty()) return;
  BoundedText upperPattern = UpperCaseAscii(pattern);
  BoundedText result;
  BoundedText rest = target;
  for (;;) {
    BoundedText upperRest = UpperCaseAscii(rest);
    std::size_t at = upperRest.view().find(upperPattern.view());
    if (at == std::string_view::npos) break;
    result.append(rest.view().substr(0, at));
    result.append(replacement);
    rest = BoundedText(rest.view().substr(at + upperPattern.size()));
  }
  result.append(rest);
  result.cut(maxLength);
  target = result;
}

}  // namespace bulletix
