/*
 * Builds the input that the benchmarks read: text made of words from a fixed table, assembled in
 * memory, written in one go into a shared scratch directory and handed back as a path. The two
 * generators draw line lengths and words from one seeded random sequence, so the order of the
 * draws decides the content. The settings at the end go with the generated news, whose items end
 * in the same separator.
 */
#include "bench_news.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>

namespace bulletix::bench {

namespace {

constexpr std::string_view kWords[] = {
    "the",     "board",   "new",     "file",   "area",    "door",     "game",    "callers", "node",
    "modem",   "sysop",   "message", "base",   "upload",  "download", "contest", "weekend", "validated",
    "members", "access",  "time",    "ratio",  "network", "echo",     "mail",    "points",  "welcome",
    "thanks",  "please",  "offline", "online", "update",  "software", "archive", "library", "tonight",
    "hours",   "minutes", "daily",   "weekly", "drive",   "backup",   "chat",    "request", "files"};

// The scratch directory, made on first use and removed at exit. Its path is
// short, since the program's file names are at most 79 characters.
const std::string& ScratchDirectory() {
  static const std::string path = [] {
    char pattern[] = "/tmp/bulletix-bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      std::perror("bulletix_bench: mkdtemp");
      std::exit(1);
    }
    std::string made = pattern;
    // The exit handler captures nothing, so it needs a static to read. This copy is complete
    // before atexit is called and therefore outlives the handler, whereas `path` finishes
    // initialising later and is destroyed before it runs.
    static const std::string removed = made;
    std::atexit([] { std::filesystem::remove_all(removed); });
    return made;
  }();
  return path;
}

// Adds whole words until `length` is reached, then cuts to it exactly: "the board" at length 6
// becomes "the bo". The text may thus end inside a word or in a space.
std::string Words(std::minstd_rand& random, std::size_t length) {
  std::string text;
  while (text.size() < length) {
    if (!text.empty()) text += ' ';
    text += kWords[random() % std::size(kWords)];
  }
  text.resize(length);
  return text;
}

// Both ends are included: 55 and 79 give a remainder of 0 to 24. `high` must not be below `low`.
std::size_t Between(std::minstd_rand& random, std::size_t low, std::size_t high) {
  return low + random() % (high - low + 1);
}

std::string Write(const std::string& name, const std::string& text) {
  std::string path = ScratchDirectory() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace

std::string LineFile(const std::string& name, std::size_t bytes, std::size_t minLength, std::size_t maxLength,
                     LineEnd lineEnd) {
  std::minstd_rand random(1996);
  std::string text;
  // The last line starts below `bytes` and adds at most `maxLength` plus two line end characters,
  // so the text never has to grow.
  text.reserve(bytes + maxLength + 2);
  while (text.size() < bytes) {
    text += Words(random, Between(random, minLength, maxLength));
    text += lineEnd == LineEnd::kCrLf ? "\r\n" : "\n";
  }
  return Write(name, text);
}

std::string NewsFile(const std::string& name, std::size_t items) {
  std::minstd_rand random(1996);
  std::string text;
  char date[16];
  for (std::size_t i = 0; i < items; ++i) {
    // Twelve characters and the terminator fit the 16 bytes.
    std::snprintf(date, sizeof date, "%02zu-%02zu-20%02zu\r\n", Between(random, 1, 28), Between(random, 1, 12),
                  Between(random, 20, 25));
    text += date;
    text += "31-12-2099\r\n";
    text += Words(random, Between(random, 20, 69)) + "\r\n";
    std::size_t lines = Between(random, 4, 20);
    for (std::size_t l = 0; l < lines; ++l) {
      bool wrapped = random() % 2 == 0;
      text += Words(random, wrapped ? Between(random, 55, 79) : Between(random, 100, 260)) + "\r\n";
    }
    // Must match SEPARATOR in BenchSettings, which the writer benchmarks pass to their reader.
    text += "*****\r\n";
  }
  return Write(name, text);
}

std::string FileWith(const std::string& name, const std::string& text) { return Write(name, text); }

// Gives 0 if stat fails, just as for an empty file.
std::size_t FileSize(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

RunSettings BenchSettings() {
  RunSettings settings;
  for (BulletinFormat format : {BulletinFormat::ANS, BulletinFormat::ASC, BulletinFormat::ASL, BulletinFormat::AVT})
    settings.slot(format) = FormatSlot{BoundedText("/dev/null"), true};
  settings.NEWSPATH = BoundedText("NEWS.TXT");
  settings.TITLESTR = BoundedText("Night Owl News");
  settings.PAUSESTR = BoundedText("Press [ENTER] to continue");
  settings.PAUSECODE = BoundedText("@PAUSE@");
  settings.SEPARATOR = BoundedText("*****");
  // WriteItems overrides this with its benchmark argument.
  settings.STYLE = 2;
  settings.BOXCOLOUR = 9;
  settings.HEADERCOLOUR = 15;
  settings.TITLECOLOUR = 14;
  settings.MAINTEXTCOLOUR = 7;
  settings.PAUSEFGCOLOUR = 12;
  settings.LINE1BGCOLOUR = 1;
  settings.LINE2BGCOLOUR = 0;
  return settings;
}

}  // namespace bulletix::bench
