// The control code builders: the ANSI foreground builder through every kind
// of transition of bright and blink and the background (which the ANSI pen
// runs when its bulletin starts, for every sequence it can send), and the two
// AVATAR codes (the repeat code is built for every run drawn).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "writers/terminal_codes.h"

namespace bulletix::bench {
namespace {

// In this order the builder goes through every transition: plain to bright,
// bright to blink, blink to both, both to plain, and colours that stay.
constexpr std::uint8_t kForegrounds[] = {7, 15, 9, 135, 128 + 15, 7, 14, 7, 2, 128 + 4, 3, 8 + 6};

void BM_AnsiForeground(benchmark::State& state) {
  AnsiColourState colours;
  std::size_t i = 0;
  for (auto _ : state) {
    RowPiece code = AnsiForeground(colours, kForegrounds[i]);
    benchmark::DoNotOptimize(code);
    i = i + 1 == std::size(kForegrounds) ? 0 : i + 1;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_AnsiForeground);

// The same colour again and again.
void BM_AnsiForeground_Steady(benchmark::State& state) {
  AnsiColourState colours;
  for (auto _ : state) {
    RowPiece code = AnsiForeground(colours, 7);
    benchmark::DoNotOptimize(code);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_AnsiForeground_Steady);

void BM_AnsiBackground(benchmark::State& state) {
  AnsiColourState colours;
  std::uint8_t colour = 0;
  for (auto _ : state) {
    RowPiece code = AnsiBackground(colours, colour);
    benchmark::DoNotOptimize(code);
    colour = static_cast<std::uint8_t>((colour + 1) & 7);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_AnsiBackground);

void BM_AvatarAttribute(benchmark::State& state) {
  std::uint8_t attribute = 0;
  for (auto _ : state) {
    RowPiece code = AvatarAttribute(attribute);
    benchmark::DoNotOptimize(code);
    ++attribute;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_AvatarAttribute);

void BM_AvatarRepeat(benchmark::State& state) {
  std::uint8_t count = 0;
  for (auto _ : state) {
    RowPiece code = AvatarRepeat('-', count);
    benchmark::DoNotOptimize(code);
    ++count;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_AvatarRepeat);

}  // namespace
}  // namespace bulletix::bench
