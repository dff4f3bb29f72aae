// What a writer is handed for one news item: the settings, the item's header
// lines as the run read them, the news file standing at the item's first body
// line, and the writer's own bulletin.
#pragma once

#include "news/news_reader.h"
#include "platform/text_file.h"
#include "settings/run_settings.h"

namespace bulletix {

struct ItemContext {
  const RunSettings& settings;
  const NewsItem& item;
  NewsReader& news;
  TextFile& bulletin;
};

}  // namespace bulletix
