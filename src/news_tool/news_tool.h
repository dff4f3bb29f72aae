// bulletix-news: posts, lists and retires the items of a board's news file,
// and publishes them as a feed.
//
//   bulletix-news [-CFG<file>] add --expires DATE [--shown TEXT] [--end] [--replace] [--no-wrap] TITLE
//   bulletix-news [-CFG<file>] list [--json]
//   bulletix-news [-CFG<file>] remove NUMBER...
//   bulletix-news [-CFG<file>] feed [--link URL] [--title TEXT]
//
// A change of the news file is made under the lock that keeps maintenance
// runs apart and put in place as maintenance puts its copy.
#pragma once

#include <string>
#include <vector>

namespace bulletix::news_tool {

inline constexpr int kStatusDone = 0;
inline constexpr int kStatusRefused = 2;

// Runs the tool with its arguments (the program's name not among them) and
// ends the process with its status.
[[noreturn]] void NewsToolMain(const std::vector<std::string>& arguments);

}  // namespace bulletix::news_tool
