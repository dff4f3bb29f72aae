/*
 * Reads an argument list in one pass from left to right and turns what it could not take as given
 * into sentences. ReadCommandLine fills one record, and a request for help, a request for the
 * version or an unknown double-dash option returns at once, with whatever was gathered before it
 * still in the record. Odd -CFG and -N arguments never stop the pass: they are added as notes in
 * the order they stand, and ArgumentNoteText later words each one.
 */
#include "settings/command_line.h"

#include <algorithm>

#include "settings/text_helpers.h"

namespace bulletix {

namespace {

constexpr std::string_view kControlFilePrefix = "-CFG";
constexpr std::string_view kNodePrefix = "-N";
constexpr std::int32_t kHighestNode = 255;

// Only the argument is raised to upper case, so `upperPrefix` must already be in capitals or
// nothing matches.
bool StartsWithIgnoringCase(std::string_view argument, std::string_view upperPrefix) {
  return argument.size() >= upperPrefix.size() && UpperCaseAscii(argument.substr(0, upperPrefix.size())) == upperPrefix;
}

void Note(BulletixCommandLine& line, ArgumentNote note, std::vector<std::string> arguments, std::uint8_t node = 0) {
  line.notes.push_back(NotedArgument{note, std::move(arguments), node});
}

// `nodeGiven` is set before the value is looked at, so a bare -N still counts as the first: in "-N
// -N5" the 5 is only noted as a second node, and `node` stays 0.
void TakeNode(BulletixCommandLine& line, const std::string& argument) {
  std::string_view value = std::string_view(argument).substr(kNodePrefix.size());
  line.nodeGiven = true;
  line.nodeOption = BoundedText(value);
  if (line.nodeOption.empty()) {
    Note(line, ArgumentNote::kNoNodeNumber, {argument});
    return;
  }
  line.node = NodeOptionNumber(line.nodeOption);
  ParsedNumber number = ParseNumber(line.nodeOption);
  if (!number.ok) {
    Note(line, ArgumentNote::kNotANodeNumber, {argument}, line.node);
  } else if (number.value < 1 || number.value > kHighestNode) {
    Note(line, ArgumentNote::kNodeOutOfRange, {argument}, line.node);
  }
}

std::string Quoted(std::string_view argument) {
  std::string text = "'";
  text += argument;
  text += "'";
  return text;
}

}  // namespace

bool AsksForHelp(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "-H" || argument == "-?" || argument == "/?";
}

// 300 gives 44 (300 - 256), while 256 has low bits of 0 and so gives 1; the result is never 0,
// which the record keeps for no node given.
std::uint8_t NodeOptionNumber(std::string_view value) {
  ParsedNumber number = ParseNumber(value);
  auto low = static_cast<std::uint8_t>(number.value & 0xFF);
  return !number.ok || low == 0 ? 1 : low;
}

BulletixCommandLine ReadCommandLine(const std::vector<std::string>& arguments,
                                    std::span<const std::string_view> ownOptions) {
  BulletixCommandLine line;
  bool controlFileSeen = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (AsksForHelp(argument)) {
      line.answer = CommandLineAnswer::kHelp;
      return line;
    }
    if (argument == "--version") {
      line.answer = CommandLineAnswer::kVersion;
      return line;
    }
    // Looked up before the "--" test below, so that a caller's own option may begin with two
    // dashes without being reported as unknown.
    if (std::find(ownOptions.begin(), ownOptions.end(), argument) != ownOptions.end()) {
      line.ownOptions.push_back(argument);
      continue;
    }
    if (argument.starts_with("--")) {
      line.answer = CommandLineAnswer::kUnknownOption;
      line.unknownOption = argument;
      return line;
    }
    if (StartsWithIgnoringCase(argument, kControlFilePrefix)) {
      bool bare = argument.size() == kControlFilePrefix.size();
      bool valueFollows = bare && i + 1 < arguments.size();
      std::vector<std::string> taken = {argument};
      // Stepping `i` here keeps the value from being read as an argument itself: after a bare -CFG
      // even "--help" is a file name. This holds for a second -CFG too, whose value is noted along
      // with it.
      if (valueFollows) taken.push_back(arguments[++i]);
      if (controlFileSeen) {
        Note(line, ArgumentNote::kSecondControlFile, std::move(taken));
      } else if (bare && !valueFollows) {
        Note(line, ArgumentNote::kNoControlFileName, std::move(taken));
      } else {
        line.controlFileGiven = true;
        line.controlFileApart = bare;
        // `taken[1]` exists here, since a bare -CFG without a value went to the branch above.
        line.controlFile = BoundedText(bare ? std::string_view(taken[1]) : std::string_view(argument).substr(4));
      }
      controlFileSeen = true;
      continue;
    }
    if (StartsWithIgnoringCase(argument, kNodePrefix)) {
      if (line.nodeGiven) {
        Note(line, ArgumentNote::kSecondNode, {argument});
      } else {
        TakeNode(line, argument);
      }
      continue;
    }
    Note(line, ArgumentNote::kIgnored, {argument});
  }
  return line;
}

std::string ArgumentNoteText(const NotedArgument& noted) {
  // Needs at least one argument in the note, which every note made here has.
  std::string named = Quoted(noted.arguments.front());
  if (noted.arguments.size() > 1) named += " and " + Quoted(noted.arguments[1]);
  std::string ignored = (noted.arguments.size() > 1 ? "ignored the arguments " : "ignored the argument ") + named;
  std::string node = std::to_string(noted.node);
  switch (noted.note) {
    case ArgumentNote::kIgnored:
      return ignored;
    case ArgumentNote::kNoControlFileName:
      return ignored + ": no file name follows it, so the run reads " + std::string(kDefaultControlFile);
    case ArgumentNote::kSecondControlFile:
      return ignored + ": only the first -CFG counts";
    case ArgumentNote::kNoNodeNumber:
      return ignored + ": the node number follows -N without a blank, as in -N2";
    case ArgumentNote::kSecondNode:
      return ignored + ": only the first -N counts";
    case ArgumentNote::kNotANodeNumber:
      return "the argument " + named + " gives no node number: the run takes node " + node;
    case ArgumentNote::kNodeOutOfRange:
      return "the node in " + named + " is out of range (1 to 255): the run takes node " + node;
  }
  return ignored;
}

}  // namespace bulletix
