// Each writer per news item, and the four together: the run reads the item's
// header and the writers draw it and read its body into the bulletins' write
// buffers, which are emptied in place before they fill, so the figure is the
// program's own work per item with no write to the disk. The news file is read over and over; it
// is opened again whenever a pass ends.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "bench_news.h"
#include "dos/io_sites.h"
#include "files/text_file.h"
#include "files/text_file_for_tests.h"
#include "news/news_reader.h"
#include "writers/bulletin_writer.h"

namespace bulletix::bench {
namespace {

constexpr std::size_t kItems = 4000;

const std::string& ItemsFile() {
  static const std::string path = NewsFile("news-items.txt", kItems);
  return path;
}

void WriteItems(benchmark::State& state, BulletinFormat format) {
  RunSettings settings = BenchSettings();
  settings.STYLE = static_cast<std::uint8_t>(state.range(0));
  const std::string& path = ItemsFile();
  TextFile bulletin;
  CreateFile(bulletin, FileWith("bulletin.out", ""), io_site::kAnsRowWrite);
  BulletinWriter writer = StartBulletinWriter(settings, format, bulletin);
  NewsReader news(settings.SEPARATOR);
  news.openPass(path, kBulletinPassSites);
  NewsItem item;
  for (auto _ : state) {
    if (news.onlyEmptyLinesRemain()) news.openPass(path, kBulletinPassSites);
    // No item writes half a buffer: what was written is dropped unwritten.
    if (bulletin.end > kTextFileBufferSize / 2) bulletin.end = 0;
    news.readHeader(item);
    WriteBulletinItem({&writer, 1}, item, news);
  }
  news.close(io_site::kNewsCloseAtEnd);
  CloseFile(bulletin, io_site::kAnsRowWrite);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  // The news file's bytes per item, as a reading rate.
  state.SetBytesProcessed(Times(state.iterations(), FileSize(path) / kItems));
}

void BM_WriteAnsiItem(benchmark::State& state) { WriteItems(state, BulletinFormat::ANS); }
void BM_WriteAsciiItem(benchmark::State& state) { WriteItems(state, BulletinFormat::ASC); }
void BM_WriteAslItem(benchmark::State& state) { WriteItems(state, BulletinFormat::ASL); }
void BM_WriteAvatarItem(benchmark::State& state) { WriteItems(state, BulletinFormat::AVT); }

// Style 1 (tractor feed) and the folder tabs 2 (single lines) and 5 (double).
BENCHMARK(BM_WriteAnsiItem)->ArgName("style")->Arg(1)->Arg(2)->Arg(5);
BENCHMARK(BM_WriteAsciiItem)->ArgName("style")->Arg(1)->Arg(2)->Arg(5);
BENCHMARK(BM_WriteAslItem)->ArgName("style")->Arg(1)->Arg(2)->Arg(5);
BENCHMARK(BM_WriteAvatarItem)->ArgName("style")->Arg(1)->Arg(2)->Arg(5);

// The four writers of a run fed by one reading of each item, as the run's
// pass does.
void BM_WriteItemInAllFormats(benchmark::State& state) {
  RunSettings settings = BenchSettings();
  settings.STYLE = static_cast<std::uint8_t>(state.range(0));
  const std::string& path = ItemsFile();
  std::array<TextFile, 4> bulletins;
  std::vector<BulletinWriter> writers;
  const BulletinFormat formats[] = {BulletinFormat::ANS, BulletinFormat::ASC, BulletinFormat::ASL, BulletinFormat::AVT};
  for (std::size_t i = 0; i < bulletins.size(); ++i) {
    CreateFile(bulletins[i], FileWith("bulletin" + std::to_string(i) + ".out", ""), io_site::kAnsRowWrite);
    writers.push_back(StartBulletinWriter(settings, formats[i], bulletins[i]));
  }
  NewsReader news(settings.SEPARATOR);
  news.openPass(path, kBulletinPassSites);
  NewsItem item;
  for (auto _ : state) {
    if (news.onlyEmptyLinesRemain()) news.openPass(path, kBulletinPassSites);
    for (TextFile& bulletin : bulletins) {
      if (bulletin.end > kTextFileBufferSize / 2) bulletin.end = 0;
    }
    news.readHeader(item);
    WriteBulletinItem(writers, item, news);
  }
  news.close(io_site::kNewsCloseAtEnd);
  for (TextFile& bulletin : bulletins) CloseFile(bulletin, io_site::kAnsRowWrite);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetBytesProcessed(Times(state.iterations(), FileSize(path) / kItems));
}
BENCHMARK(BM_WriteItemInAllFormats)->ArgName("style")->Arg(1)->Arg(2)->Arg(5);

}  // namespace
}  // namespace bulletix::bench
