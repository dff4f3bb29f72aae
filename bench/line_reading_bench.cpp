// Reading the news file: whole passes of ReadLine over a large file with
// typical lines, long lines (cut at the bound, the rest skipped) and LF-only
// lines (a file without a CR is a Unix text file, whose lines end at LF), and
// the look-ahead test for empty lines before every body line.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_news.h"
#include "dos/bounded_text.h"
#include "dos/io_sites.h"
#include "files/text_file.h"

namespace bulletix::bench {
namespace {

constexpr std::size_t kFileBytes = 16 * 1024 * 1024;
constexpr std::size_t kBodyBound = 80;

// Opens, reads every line with the body bound, closes: one pass per iteration.
void ReadPasses(benchmark::State& state, const std::string& path) {
  TextFile file;
  BoundedText line;
  std::size_t lines = 0;
  for (auto _ : state) {
    OpenForReading(file, path, io_site::kPassOpen);
    while (!AtEnd(file, io_site::kPassEnd)) {
      ReadLine(file, line, kBodyBound, io_site::kPassRead);
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
    CloseFile(file, io_site::kNewsCloseAtEnd);
  }
  state.SetBytesProcessed(Times(state.iterations(), FileSize(path)));
  state.SetItemsProcessed(static_cast<std::int64_t>(lines));
}

void BM_ReadLine_TypicalCrLf(benchmark::State& state) {
  static const std::string path = LineFile("typical-crlf.txt", kFileBytes, 55, 79, LineEnd::kCrLf);
  ReadPasses(state, path);
}
BENCHMARK(BM_ReadLine_TypicalCrLf)->Unit(benchmark::kMillisecond);

void BM_ReadLine_LongCrLf(benchmark::State& state) {
  static const std::string path = LineFile("long-crlf.txt", kFileBytes, 100, 260, LineEnd::kCrLf);
  ReadPasses(state, path);
}
BENCHMARK(BM_ReadLine_LongCrLf)->Unit(benchmark::kMillisecond);

void BM_ReadLine_TypicalLfOnly(benchmark::State& state) {
  static const std::string path = LineFile("typical-lf.txt", kFileBytes, 55, 79, LineEnd::kLfOnly);
  ReadPasses(state, path);
}
BENCHMARK(BM_ReadLine_TypicalLfOnly)->Unit(benchmark::kMillisecond);

void BM_ReadLine_News(benchmark::State& state) {
  static const std::string path = NewsFile("news-lines.txt", 12000);
  ReadPasses(state, path);
}
BENCHMARK(BM_ReadLine_News)->Unit(benchmark::kMillisecond);

// The usual case: a line with text comes next, and the test is asked again
// and again without reading on.
void BM_OnlyEmptyLinesRemain_TextAhead(benchmark::State& state) {
  static const std::string path = FileWith("text-ahead.txt", "A line with text\r\n");
  TextFile file;
  OpenForReading(file, path, io_site::kPassOpen);
  for (auto _ : state) benchmark::DoNotOptimize(OnlyEmptyLinesRemain(file, io_site::kPassEnd));
  CloseFile(file, io_site::kNewsCloseAtEnd);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_OnlyEmptyLinesRemain_TextAhead);

std::string EmptyLines(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "\r\n";
  return text;
}

// A body of N empty lines and then a text line, read as a writer reads a
// body: the test before every line. Reported per empty line read.
void BM_OnlyEmptyLinesRemain_EmptyRunThenText(benchmark::State& state) {
  auto count = static_cast<std::size_t>(state.range(0));
  std::string path = FileWith("empty-run-" + std::to_string(count) + ".txt", EmptyLines(count) + "Text\r\n");
  TextFile file;
  BoundedText line;
  for (auto _ : state) {
    OpenForReading(file, path, io_site::kPassOpen);
    while (!OnlyEmptyLinesRemain(file, io_site::kPassEnd)) ReadLine(file, line, kBodyBound, io_site::kPassRead);
    CloseFile(file, io_site::kNewsCloseAtEnd);
  }
  state.SetItemsProcessed(Times(state.iterations(), count + 1));
}
BENCHMARK(BM_OnlyEmptyLinesRemain_EmptyRunThenText)->RangeMultiplier(16)->Range(64, 16384);

// Nothing but N empty lines up to the end of the file: one test reads them all.
void BM_OnlyEmptyLinesRemain_EmptyToEnd(benchmark::State& state) {
  auto count = static_cast<std::size_t>(state.range(0));
  std::string path = FileWith("empty-to-end-" + std::to_string(count) + ".txt", EmptyLines(count));
  TextFile file;
  OpenForReading(file, path, io_site::kPassOpen);
  for (auto _ : state) benchmark::DoNotOptimize(OnlyEmptyLinesRemain(file, io_site::kPassEnd));
  CloseFile(file, io_site::kNewsCloseAtEnd);
  state.SetBytesProcessed(Times(state.iterations(), count * 2));
}
BENCHMARK(BM_OnlyEmptyLinesRemain_EmptyToEnd)->RangeMultiplier(64)->Range(64, 262144);

}  // namespace
}  // namespace bulletix::bench
