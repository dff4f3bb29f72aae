// bulletix-news's command line: the control file as bulletix takes it
// (-CFG<file>, -CFG <file>, anywhere on the line), one command and its own
// options. An option's value is the next argument or follows "="
// (--expires=2027-01-31); "--" ends the options, so that a title may start
// with "-".
#pragma once

#include <string>
#include <vector>

namespace bulletix::news_tool {

enum class Command { kNone, kAdd, kList, kRemove, kFeed };

struct NewsCommandLine {
  // What the line asks for instead of a command: the help, the version, or a
  // usage error (`problem`, in words).
  bool help = false;
  bool version = false;
  std::string problem;

  // The -CFG arguments as written, for the control file's reading.
  std::vector<std::string> controlFileArguments;
  Command command = Command::kNone;

  // add
  bool expiresGiven = false;
  std::string expires;
  bool shownGiven = false;
  std::string shown;
  bool atEnd = false;
  bool replace = false;
  bool noWrap = false;
  std::string title;
  // list
  bool json = false;
  // remove
  std::vector<std::size_t> numbers;
  // feed
  bool linkGiven = false;
  std::string link;
  bool titleGiven = false;  // --title of the feed
  std::string feedTitle;
};

NewsCommandLine ReadNewsCommandLine(const std::vector<std::string>& arguments);

}  // namespace bulletix::news_tool
