#include "news_tool/atom_feed.h"

namespace bulletix::news_tool {

std::string AtomFeed(const FeedRequest&) { return {}; }

}  // namespace bulletix::news_tool
