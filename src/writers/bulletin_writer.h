// The writing of the bulletins: the one pass over the news file hands each
// item to the writers of all the enabled formats at once. The item's body is
// read once, and each line of it is drawn by every bulletin's pen in turn.
#pragma once

#include <span>

#include "files/text_file.h"
#include "news/news_reader.h"
#include "settings/run_settings.h"
#include "writers/pens.h"

namespace bulletix {

// One bulletin's writer, made when the pass starts and kept through all the
// items: the pen carries what the bulletin has drawn so far from item to item.
struct BulletinWriter {
  const RunSettings& settings;
  BulletinPen pen;
};

// The writer of an enabled format's bulletin (ANS, ASC, ASL or AVT; RIP is
// never enabled), which starts with nothing switched on.
BulletinWriter StartBulletinWriter(const RunSettings& settings, BulletinFormat format, TextFile& bulletin);

// Writes one item, whose header the pass has read, into every writer's
// bulletin in the run's STYLE, reading its body from the news file once. A
// style outside 1 to 7 writes nothing but the clear-screen code and reads no
// body; with no writer nothing is read.
void WriteBulletinItem(std::span<BulletinWriter> writers, const NewsItem& item, NewsReader& news);

}  // namespace bulletix
