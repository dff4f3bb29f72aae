// The writing of one bulletin: the pass over the news file that makes it
// hands each item to the bulletin's writer, which draws the item's rows with
// the format's pen and reads the item's body.
#pragma once

#include "news/news_reader.h"
#include "platform/text_file.h"
#include "settings/run_settings.h"
#include "writers/pens.h"

namespace bulletix {

// One bulletin's writer, made when its pass starts and kept through all the
// items of the pass: the pen carries what the bulletin has drawn so far from
// item to item.
struct BulletinWriter {
  const RunSettings& settings;
  BulletinPen pen;
};

// The writer of an enabled format's bulletin (ANS, ASC, ASL or AVT; RIP is
// never enabled), which starts with nothing switched on.
BulletinWriter StartBulletinWriter(const RunSettings& settings, BulletinFormat format, TextFile& bulletin);

// Writes one item, whose header the pass has read, in the run's STYLE and
// reads its body from the news file. A style outside 1 to 7 writes nothing
// but the clear-screen code and reads no body.
void WriteBulletinItem(BulletinWriter& writer, const NewsItem& item, NewsReader& news);

}  // namespace bulletix
