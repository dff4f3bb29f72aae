/*
 * Carries out one run of the program: the command line, then the control file's settings, then one
 * command, whose result is the exit status. Help, version and usage errors are settled before the
 * control file is read. List and feed read the news file once and print data on standard output,
 * while messages go to the error stream. Add and remove give ChangeNewsFile a callback that works
 * out the new contents from the bytes it is handed, and report success only after that call.
 */
#include "news_tool/news_tool.h"

#include <algorithm>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/shown_text.h"
#include "files/replacement.h"
#include "files/text_file.h"
#include "files/whole_file.h"
#include "news/news_change.h"
#include "news/news_items.h"
#include "news/news_maintenance.h"
#include "news_tool/atom_feed.h"
#include "news_tool/new_item.h"
#include "news_tool/news_command_line.h"
#include "news_tool/news_listing.h"
#include "runtime/run_end.h"
#include "runtime/run_state.h"
#include "runtime/standard_streams.h"
#include "settings/command_line.h"
#include "settings/command_texts.h"
#include "settings/control_file.h"

namespace bulletix::news_tool {

namespace {

constexpr std::string_view kProgram = "bulletix-news";
// A news file that is saved anew in every round of a change: it was busy.
constexpr int kStatusBusy = 5;

// Some facts here are held elsewhere too and must be changed together: the 69 characters are
// kWrapWidth, status 5 is kStatusBusy, and the options are those the command line reader knows.
constexpr const char* kHelp =
    "Usage: bulletix-news [-CFG <file>] add --expires DATE [--shown TEXT] [--end]\n"
    "                     [--replace] [--no-wrap] TITLE\n"
    "       bulletix-news [-CFG <file>] list [--json]\n"
    "       bulletix-news [-CFG <file>] remove NUMBER...\n"
    "       bulletix-news [-CFG <file>] feed [--link URL] [--title TEXT]\n"
    "       bulletix-news --help | --version\n"
    "\n"
    "Posts, lists and retires the items of the board's news file (NEWSPATH of the\n"
    "control file, bulletix.ctl or the -CFG file, read exactly as bulletix reads\n"
    "it), and shows the news as an Atom feed. A change waits for a maintenance run\n"
    "of the same news file, and the file is replaced in one step, keeping its line\n"
    "ends, its mode and its owner.\n"
    "\n"
    "Commands:\n"
    "  add          add an item headed TITLE, its body read from standard input\n"
    "    --expires DATE  the day it expires, YYYY-MM-DD, or never\n"
    "    --shown TEXT    the date line it shows (default: today's date)\n"
    "    --end           put it after the last item (default: first)\n"
    "    --replace       write a character code page 437 lacks as its stand-in\n"
    "                    (default: refuse the item and name the character)\n"
    "    --no-wrap       keep body lines longer than 69 characters whole\n"
    "  list         one line per item: number, date, expiry, live or expired, heading\n"
    "    --json          the same as a JSON array, with the bodies, for scripts\n"
    "  remove       remove the items of those numbers (as list numbers them)\n"
    "  feed         the live items as an Atom feed on standard output\n"
    "    --link URL      the board's web page\n"
    "    --title TEXT    the feed's title (default: BBSNAME and \"News\")\n"
    "\n"
    "Options:\n"
    "  -CFG<file>, -CFG <file>\n"
    "               the control file, as bulletix takes it, anywhere on the line\n"
    "  --help, -h   show this text (-? and /? too)\n"
    "  --version    show the version\n"
    "An option's value is the next argument or follows \"=\"; \"--\" ends the options.\n"
    "\n"
    "Exit status: 0 done; 2 a usage error or an item refused (nothing written);\n"
    "3, 5, 100 to 105 a file operation failed (5 also: the news file was saved\n"
    "anew while it was being changed, again and again); 255 interrupted.\n";

// Adds the program's name and the line end, so the texts passed in carry neither.
void Say(std::string_view text) { WriteStandardError(std::string(kProgram) + ": " + std::string(text) + "\n"); }

// Returns the status so that a command can say the problem and end in one statement.
int Usage(const std::string& problem) {
  WriteStandardError(UsageErrorLines(kProgram, problem));
  return kStatusRefused;
}

// The control file, found and read as bulletix finds and reads it.
bool ReadSettings(RunState& run, const NewsCommandLine& line, RunSettings& settings) {
  // Only the -CFG arguments go in; the command and its options are this program's own. False means
  // the reason has been said, and Run turns it into kStatusRefused.
  BulletixCommandLine control = ReadCommandLine(line.controlFileArguments);
  for (const NotedArgument& noted : control.notes) Say(ShownHostPath(ArgumentNoteText(noted)));
  if (NamesNoControlFile(control)) {
    Usage("-CFG " + ShownHostPath(control.controlFile.view()) +
          " names no control file: the name has no \".\" (bulletix.ctl is the default)");
    return false;
  }
  // ReadControlFile gets only run and the settings to fill, so the arguments are put into run
  // before the call.
  run.arguments = line.controlFileArguments;
  ReadControlFile(run, settings);
  // No command can work without the news file, so this ends the run for all of them.
  if (settings.NEWSPATH.empty()) {
    Say("NEWSPATH is not set in the control file: there is no news file");
    return false;
  }
  return true;
}

// For messages only; the file operations take settings.NEWSPATH itself.
std::string NewsName(const RunSettings& settings) { return ShownText(settings.NEWSPATH.view()); }

// The news file as a command that only reads it finds it: its bytes and its
// time, or none.
struct ReadNews {
  bool exists = false;
  std::string bytes;
  std::int64_t modified = 0;  // seconds since 1970
};
// A missing file is an ordinary result: exists stays false and bytes empty, and the caller goes
// on. Other failures go to FailIo, and the lines after it rely on its not returning.
ReadNews ReadNewsFile(const RunSettings& settings) {
  ReadNews news;
  TextFile file;
  Failure error = TryOpenForReading(file, settings.NEWSPATH);
  if (error.code == kFileNotFound) return news;
  if (error) FailIo(error, io_site::kNewsToolRead, settings.NEWSPATH);
  news.exists = true;
  // Taken from the open file, so that time and bytes belong to the same file even if another is
  // put in its place. The division turns nanoseconds into whole seconds.
  news.modified = VersionOfOpenFile(file).modified / 1'000'000'000;
  // The error is looked at only after TryClose, so the file is closed on the failing path too.
  error = ReadFromStart(file.fd, news.bytes);
  TryClose(file);
  if (error) FailIo(error, io_site::kNewsToolRead, settings.NEWSPATH);
  return news;
}

// Today's date for list and feed; a clock outside the years the dates can
// express is said, as the items' states then are not known.
DateKey TodayForReading(const RunSettings& settings) {
  DateKey today = TodayKey(settings.USEUSDATE);
  // Only a warning: the command goes on with kNoDateKey. It goes to the error stream, so a script
  // reading the JSON or the feed is not disturbed.
  if (today == kNoDateKey)
    Say("warning: today's date " + TodayDateText(settings.USEUSDATE).str() +
        " is outside the years 1980 to 2107 that the news file's dates can express: the clock is wrong, so no "
        "item is known to have expired");
  return today;
}

// The failure's code becomes the exit status, so output that could not be written does not pass
// for a finished run.
int WriteOutput(std::string_view text) {
  if (Failure error = WriteWholeToStandardOutput(text)) {
    Say("cannot write to standard output: " + FailureWords(error));
    return error.code;
  }
  return kStatusDone;
}

// A missing news file is said but is no error: the listing is made from empty text and the status
// is that of the writing.
int List(const RunSettings& settings, bool json) {
  ReadNews news = ReadNewsFile(settings);
  if (!news.exists) Say("there is no news file " + NewsName(settings) + " yet: no items");
  NewsFileItems found = FindNewsItems(news.bytes, settings.SEPARATOR.view());
  DateKey today = TodayForReading(settings);
  return WriteOutput(json ? ItemsAsJson(found, today, settings.USEUSDATE)
                          : ItemsAsLines(found, today, settings.USEUSDATE));
}

int Feed(const RunSettings& settings, const NewsCommandLine& line) {
  // Checked before the news file is read, so a bad link is a usage error with nothing on standard
  // output. Testing linkGiven means that an empty --link= is checked as well.
  if (line.linkGiven) {
    std::string problem = LinkProblem(line.link);
    if (!problem.empty()) return Usage("--link: " + problem);
  }
  ReadNews news = ReadNewsFile(settings);
  NewsFileItems found = FindNewsItems(news.bytes, settings.SEPARATOR.view());
  DateKey today = TodayForReading(settings);
  FeedRequest request;
  for (const FileItem& item : found.items) {
    // With the clock wrong no item is known to have expired: all are shown.
    if (StateOn(item, today, settings.USEUSDATE) == ItemState::kExpired) continue;
    FeedItem entry{std::string(item.shownDate), std::string(item.expiryDate), std::string(item.heading), {}};
    for (std::string_view body : item.body) entry.body.emplace_back(body);
    request.items.push_back(std::move(entry));
  }
  // An option that was not given arrives as an empty title or link. For a missing news file the
  // request has the time 0.
  request.boardName = settings.BBSNAME.str();
  request.title = line.feedTitle;
  request.link = line.link;
  request.usDate = settings.USEUSDATE;
  request.fileModified = news.modified;
  return WriteOutput(AtomFeed(request));
}

// The status of a change that was not made, or -1 when it was: a refusal
// has said why itself; a file saved anew in every round is said here
// ("... each time the item was about to be added, 5 times: nothing was added;
// add it again ...").
int StatusOfUnmade(ChangeOutcome outcome, const RunSettings& settings, std::string_view what, std::string_view done,
                   std::string_view again) {
  if (outcome == ChangeOutcome::kRefused) return kStatusRefused;
  // Any other outcome means the change was made. The -1 cannot be mistaken for an exit status, as
  // the callers act only on values from 0 up.
  if (outcome != ChangeOutcome::kKeptChanging) return -1;
  Say(NewsName(settings) + " was saved anew each time " + std::string(what) + " about to be " + std::string(done) +
      ", " + std::to_string(kChangeRounds) + " times: nothing was " + std::string(done) + "; " + std::string(again) +
      " when the file is left alone");
  return kStatusBusy;
}

int Add(Console& console, const RunSettings& settings, const NewsCommandLine& line) {
  // Filled by position, so the order must be that of ItemRequest's fields; two flags exchanged
  // would still compile. The empty body is filled from standard input below.
  ItemRequest request{line.title, "", line.expires, line.shownGiven, line.shown, line.replace, line.noWrap};
  if (IsTerminal(StandardStream::kInput))
    Say("the item's body is read from the terminal: end it with Ctrl-D on a line of its own");
  // The whole body is read before ChangeNewsFile is called, so nobody has to wait for the news
  // file while it is being typed.
  if (Failure error = ReadStandardInput(request.body)) {
    WriteStandardError(FailureDescription(error, "read the item's body from", "standard input") +
                       "; nothing was added\n");
    return error.code;
  }
  MadeItem made = MakeItem(request, settings, TodayKey(settings.USEUSDATE));
  // Looked at before the warnings, so a refused item is answered with its reason alone.
  if (!made.refusal.empty()) {
    Say(made.refusal + "; nothing was added");
    return kStatusRefused;
  }
  for (const std::string& warning : made.warnings) Say("warning: " + warning);
  std::string_view separator = settings.SEPARATOR.view();
  std::size_t number = 0;
  std::size_t count = 0;
  // The callback can run once for each round, when the file was saved anew meanwhile. It therefore
  // works everything out from the bytes of that round and assigns number and count afresh, so that
  // the closing message fits the last round.
  ChangeOutcome outcome =
      ChangeNewsFile(console, settings.NEWSPATH, [&](std::string_view bytes, bool, std::string& changed) {
        NewsFileItems found = FindNewsItems(bytes, separator);
        // Matters only for --end with items already there: an item put first has none before it.
        // The reason is said here because StatusOfUnmade is silent about a refusal.
        if (line.atEnd && !found.items.empty() && !found.items.back().endsAtSeparator) {
          Say("the last item of " + NewsName(settings) + " has no separator line " + Quoted(separator) +
              ", so an item after it would read as part of it: end that item with the separator line, or add the "
              "item first (without --end); nothing was added");
          return false;
        }
        changed = WithItemAdded(bytes, found, made.item, separator, line.atEnd);
        // Counted from the items before the change: with 3 in the file, --end gives item 4 of 4,
        // and otherwise the new one is item 1 of 4.
        count = found.items.size() + 1;
        number = line.atEnd ? count : 1;
        return true;
      });
  if (int status = StatusOfUnmade(outcome, settings, "the item was", "added", "add it again"); status >= 0)
    return status;
  // Read back from the item made and not from the request, so the message tells what was written.
  // An empty result means that the item does not expire.
  std::string expiry = IsoExpiryDate(made.item.expiryDate, settings.USEUSDATE);
  Say("added " + Quoted(made.item.heading) + " to " + NewsName(settings) + " as item " + std::to_string(number) +
      " of " + std::to_string(count) + (expiry.empty() ? "; it does not expire" : "; it expires on " + expiry));
  return kStatusDone;
}

int Remove(Console& console, const RunSettings& settings, const NewsCommandLine& line) {
  std::string_view separator = settings.SEPARATOR.view();
  // The items as they were first read: a file saved meanwhile must still
  // hold them under those numbers, or nothing is removed.
  std::vector<std::string> chosen;
  // In the order of line.numbers, so headings[i] belongs to line.numbers[i] in the closing
  // messages. These are copies, as they are used after the callback has returned.
  std::vector<std::string> headings;
  ChangeOutcome outcome =
      ChangeNewsFile(console, settings.NEWSPATH, [&](std::string_view bytes, bool exists, std::string& changed) {
        if (!exists) {
          Say("there is no news file " + NewsName(settings) + ": nothing to remove");
          return false;
        }
        NewsFileItems found = FindNewsItems(bytes, separator);
        std::vector<std::string> items;
        // A round before this one may have filled it; without the clearing, the messages would
        // name headings from the older contents.
        headings.clear();
        for (std::size_t number : line.numbers) {
          // The command line reader lets no number below 1 through, so only the upper end is
          // checked before the index is formed. One number too high refuses them all: remove 1 9
          // on a file of 3 items leaves item 1 in place.
          if (number > found.items.size()) {
            Say("there is no item " + std::to_string(number) + ": " + NewsName(settings) + " holds " +
                Counted(found.items.size(), "item", "items") + "; nothing was removed");
            return false;
          }
          const FileItem& item = found.items[number - 1];
          // The item's whole range of bytes is kept, so a change to its body or dates is noticed
          // as well as one to its heading.
          items.emplace_back(bytes.substr(item.begin, item.end - item.begin));
          headings.emplace_back(item.heading);
        }
        // Empty only in the first round, since remove needs at least one number. Suppose item 2 is
        // to go and another program puts a new item first: number 2 is now the former item 1, the
        // texts differ, and nothing is removed. An item put after the last one leaves the texts
        // equal, and the removal goes on.
        if (!chosen.empty() && chosen != items) {
          Say(NewsName(settings) +
              " was saved while the items were being removed, and those numbers are other items now: nothing was "
              "removed; list the items and remove them again");
          return false;
        }
        chosen = std::move(items);
        // All numbers go in together with the same found, so they mean the places before the
        // removal: remove 1 2 takes the items listed as 1 and 2.
        changed = WithItemsRemoved(bytes, found, line.numbers);
        return true;
      });
  // Nothing is reported as removed until the outcome is known, because a round that chose its
  // items may still have to be repeated.
  if (int status = StatusOfUnmade(outcome, settings, "the items were", "removed", "remove them again"); status >= 0)
    return status;
  for (std::size_t i = 0; i < line.numbers.size(); ++i)
    Say("removed item " + std::to_string(line.numbers[i]) + " " + Quoted(headings[i]) + " from " + NewsName(settings));
  return kStatusDone;
}

// The reader stops at help, version or the first problem, so one of them at most is set. All three
// return before the settings are read, and so --help works without a control file.
int Run(RunState& run, const std::vector<std::string>& arguments) {
  NewsCommandLine line = ReadNewsCommandLine(arguments);
  if (line.help) return WriteOutput(kHelp);
  if (line.version) return WriteOutput(VersionLine(kProgram));
  if (!line.problem.empty()) return Usage(line.problem);
  RunSettings settings;
  if (!ReadSettings(run, line, settings)) return kStatusRefused;
  switch (line.command) {
    case Command::kAdd:
      return Add(run.console, settings, line);
    case Command::kList:
      return List(settings, line.json);
    case Command::kRemove:
      return Remove(run.console, settings, line);
    case Command::kFeed:
      return Feed(settings, line);
    // The reader has already turned a missing command into a problem, so this case only completes
    // the switch.
    case Command::kNone:
      break;
  }
  return kStatusRefused;
}

}  // namespace

// The fields of run are set before BeginRun, so they hold from the start of the run. Run returns
// its status instead of ending the program itself, so its local objects are gone by the time
// EndRun receives that status.
void NewsToolMain(const std::vector<std::string>& arguments) {
  RunState run;
  run.programName = std::string(kProgram);
  // Standard output carries list's and feed's data: a failed file operation
  // is said in words on the error stream only.
  run.ioFailureReportOnOutput = false;
  BeginRun(run);
  EndRun(Run(run, arguments));
}

}  // namespace bulletix::news_tool
