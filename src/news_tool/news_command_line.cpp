/*
 * Turns the argument list into a NewsCommandLine in one pass from left to right, touching no file.
 * The first operand names the command, and later options and operands are checked against it as
 * they come. The first problem, or a request for help or the version, ends the pass, so a caller
 * looks at those fields before it uses the others. Only a pass that ended without them is checked
 * for what the command still lacks.
 */
#include "news_tool/news_command_line.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "settings/command_line.h"
#include "settings/text_helpers.h"

namespace bulletix::news_tool {

namespace {

// option() tests both the command and takesValue before store() puts anything into the result.
struct OptionRule {
  std::string_view name;
  Command command;
  bool takesValue;
};

// store() repeats these names. An option added here but not there would end in its last branch and
// set json.
constexpr OptionRule kOptions[] = {
    {"--expires", Command::kAdd, true},  {"--shown", Command::kAdd, true},    {"--end", Command::kAdd, false},
    {"--replace", Command::kAdd, false}, {"--no-wrap", Command::kAdd, false}, {"--json", Command::kList, false},
    {"--link", Command::kFeed, true},    {"--title", Command::kFeed, true},
};

// Indexed by the value of Command, so the order must be that of the enum; the empty text holds the
// place of kNone.
constexpr std::string_view kCommandNames[] = {"", "add", "list", "remove", "feed"};

std::string_view NameOf(Command command) { return kCommandNames[static_cast<int>(command)]; }

// Case counts here: "Add" is no command. An unknown or empty word gives kNone, which operand()
// reports.
Command CommandNamed(std::string_view word) {
  for (std::size_t i = 1; i < std::size(kCommandNames); ++i)
    if (word == kCommandNames[i]) return static_cast<Command>(i);
  return Command::kNone;
}

// The first four characters decide, in either case: "-cfgnews.ctl" and a bare "-Cfg" both match.
bool IsControlFileOption(std::string_view argument) { return UpperCaseAscii(argument.substr(0, 4)) == "-CFG"; }

// An item number: digits only, from 1.
bool ReadNumber(std::string_view text, std::size_t& number) {
  // Nine digits stay below 1,000,000,000, so the sum below cannot overflow even where size_t has
  // 32 bits.
  if (text.empty() || text.size() > 9) return false;
  number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<std::size_t>(c - '0');
  }
  // "0" and "000" are refused because Remove subtracts 1 to get an index; "007" is read as 7.
  return number > 0;
}

class Reader {
 public:
  explicit Reader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  NewsCommandLine read() {
    // The loop has no step of its own: the body moves next_ past the argument and, where a value
    // follows, past that too.
    for (next_ = 0; next_ < arguments_.size() && line_.problem.empty() && !line_.help && !line_.version;) {
      const std::string& argument = arguments_[next_++];
      // "/?" asks for the help as DOS programs are asked.
      bool isOption = !optionsEnded_ && ((argument.size() > 1 && argument[0] == '-') || argument == "/?");
      // Tested before the options, since "--" would count as one. After it even --help and -CFG
      // are operands: add --expires never -- --end makes "--end" the title.
      if (!optionsEnded_ && argument == "--") {
        optionsEnded_ = true;
      } else if (!isOption) {
        operand(argument);
      } else if (AsksForHelp(argument)) {
        line_.help = true;
      } else if (argument == "--version") {
        line_.version = true;
      } else if (IsControlFileOption(argument)) {
        line_.controlFileArguments.push_back(argument);
        // A bare -CFG takes the next argument as its value, as bulletix does.
        if (argument.size() == 4 && next_ < arguments_.size())
          line_.controlFileArguments.push_back(arguments_[next_++]);
      } else {
        option(argument);
      }
    }
    // Skipped after a problem, which complete() could otherwise replace with a less useful one.
    if (line_.problem.empty() && !line_.help && !line_.version) complete();
    return line_;
  }

 private:
  void option(std::string_view argument) {
    // Only the first "=" splits, so --title=a=b gives the value "a=b". Without one, equals is npos
    // and the name is the whole argument.
    std::size_t equals = argument.find('=');
    std::string_view name = argument.substr(0, equals);
    const OptionRule* rule = nullptr;
    for (const OptionRule& candidate : kOptions)
      if (candidate.name == name) rule = &candidate;
    if (rule == nullptr) {
      line_.problem = "unknown option '" + std::string(argument) + "'";
      return;
    }
    // The rule names the command the option belongs to, so "--json list" is answered with the
    // right order to type.
    if (line_.command == Command::kNone) {
      line_.problem = "the option '" + std::string(name) + "' goes after the command " +
                      std::string(NameOf(rule->command)) + " (bulletix-news " + std::string(NameOf(rule->command)) +
                      " " + std::string(name) + " ...)";
      return;
    }
    if (rule->command != line_.command) {
      line_.problem = "the option '" + std::string(name) + "' does not go with " + std::string(NameOf(line_.command));
      return;
    }
    std::string value;
    // The value is taken as it stands, even if it looks like an option: --shown --end shows the
    // text "--end". "--shown=" gives an empty value that still counts as given.
    if (rule->takesValue) {
      if (equals != std::string_view::npos) {
        value = argument.substr(equals + 1);
      } else if (next_ < arguments_.size()) {
        value = arguments_[next_++];
      } else {
        line_.problem = "the option '" + std::string(name) + "' needs a value";
        return;
      }
    } else if (equals != std::string_view::npos) {
      line_.problem = "the option '" + std::string(name) + "' takes no value";
      return;
    }
    store(name, std::move(value));
  }

  void store(std::string_view name, std::string value) {
    bool* given = nullptr;
    std::string* field = nullptr;
    if (name == "--expires") {
      given = &line_.expiresGiven;
      field = &line_.expires;
    } else if (name == "--shown") {
      given = &line_.shownGiven;
      field = &line_.shown;
    } else if (name == "--link") {
      given = &line_.linkGiven;
      field = &line_.link;
    } else if (name == "--title") {
      given = &line_.titleGiven;
      field = &line_.feedTitle;
    } else {
      // Only names found in kOptions get here, so the last arm stands for --json. Repeating a flag
      // is harmless, unlike repeating a value.
      bool& flag = name == "--end"       ? line_.atEnd
                   : name == "--replace" ? line_.replace
                   : name == "--no-wrap" ? line_.noWrap
                                         : line_.json;
      flag = true;
      return;
    }
    // Tests the flag and not the text, so a second --expires is noticed even when the first was
    // empty.
    if (*given) {
      line_.problem = "the option '" + std::string(name) + "' is given twice";
      return;
    }
    *given = true;
    *field = std::move(value);
  }

  void operand(const std::string& argument) {
    switch (line_.command) {
      case Command::kNone:
        line_.command = CommandNamed(argument);
        if (line_.command == Command::kNone)
          line_.problem = "unknown command '" + argument + "': the commands are add, list, remove and feed";
        return;
      case Command::kAdd:
        // A title may be the empty string, so titleSeen_ and not the text tells whether one was
        // given.
        if (titleSeen_) {
          line_.problem =
              "add takes one TITLE, and '" + argument + "' is a second one: put a title of several words in quotes";
          return;
        }
        titleSeen_ = true;
        line_.title = argument;
        return;
      case Command::kRemove: {
        std::size_t number = 0;
        if (!ReadNumber(argument, number)) {
          line_.problem = "'" + argument + "' is no item number: remove takes the numbers that list shows (1, 2, ...)";
          return;
        }
        // Compared as numbers: "1" and "01" are the same item. The order typed is kept for
        // Remove's messages.
        if (std::find(line_.numbers.begin(), line_.numbers.end(), number) != line_.numbers.end()) {
          line_.problem = "item " + argument + " is named twice";
          return;
        }
        line_.numbers.push_back(number);
        return;
      }
      case Command::kList:
      case Command::kFeed:
        line_.problem = std::string(NameOf(line_.command)) + " takes no argument '" + argument + "'";
        return;
    }
  }

  void complete() {
    switch (line_.command) {
      case Command::kNone:
        line_.problem = "no command: add, list, remove or feed";
        break;
      case Command::kAdd:
        if (!line_.expiresGiven) {
          line_.problem = "add needs --expires DATE (YYYY-MM-DD, or never)";
        } else if (!titleSeen_) {
          line_.problem = "add needs the item's TITLE";
        }
        break;
      case Command::kRemove:
        if (line_.numbers.empty()) line_.problem = "remove needs the NUMBER of an item (list shows them)";
        break;
      case Command::kList:
      case Command::kFeed:
        break;
    }
  }

  const std::vector<std::string>& arguments_;
  // The first argument not yet used; read() and option() both advance it.
  std::size_t next_ = 0;
  bool optionsEnded_ = false;
  bool titleSeen_ = false;
  NewsCommandLine line_;
};

}  // namespace

NewsCommandLine ReadNewsCommandLine(const std::vector<std::string>& arguments) { return Reader(arguments).read(); }

}  // namespace bulletix::news_tool
