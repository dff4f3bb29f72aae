// The scans of the line reading, inline: they run for every line. Each finds
// a line's end (a `lineEnd` or a Ctrl-Z) 16 or 32 bytes at a step with SSE2
// compares, a byte at a time where the processor has none, and the copy of a
// short line is made in moves the compiler keeps in registers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bulletix {

// The character that ends a DOS text file.
inline constexpr char kCtrlZ = 26;

// The index of the first `lineEnd` or Ctrl-Z among the `size` bytes, or
// `size`: one pass finds both, 32 bytes at a step where the processor has
// the vector compares. Inline, as the copy below: it runs for every line.
[[gnu::always_inline]] inline std::size_t FindLineEndOrCtrlZ(const char* bytes, std::size_t size, char lineEnd) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i ends = _mm_set1_epi8(lineEnd);
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  auto hitsAt = [&](std::size_t at) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, ends), _mm_cmpeq_epi8(chunk, ctrlZ))));
  };
  // 32 bytes a step, as two halves, then the last 16.
  for (; i + 32 <= size; i += 32) {
    unsigned hits = hitsAt(i) | (hitsAt(i + 16) << 16);
    if (hits != 0) return i + static_cast<std::size_t>(std::countr_zero(hits));
  }
  if (i + 16 <= size) {
    if (unsigned hits = hitsAt(i); hits != 0) return i + static_cast<std::size_t>(std::countr_zero(hits));
    i += 16;
  }
#endif
  for (; i < size; ++i) {
    if (bytes[i] == lineEnd || bytes[i] == kCtrlZ) return i;
  }
  return size;
}

// What a scan for the line end found: the index of the first `lineEnd` or
// Ctrl-Z among the bytes (or their count), and the first place at which the
// mark stands, wholly among them and before `markBound` (npos if none).
struct LineScan {
  std::size_t length;
  std::size_t markAt;
};

// FindLineEndOrCtrlZ that looks, in the same pass, for a mark (not empty)
// starting before `markBound`: each place holding its first byte is compared
// with the whole mark until one matches. Only the first match can lie within
// the line and the bound, so the search stops there.
[[gnu::always_inline]] inline LineScan ScanLineForMark(const char* bytes, std::size_t size, char lineEnd,
                                                       std::string_view mark, std::size_t markBound) {
  std::size_t markAt = std::string_view::npos;
  auto matchesAt = [&](std::size_t at) {
    return at + mark.size() <= size && std::memcmp(bytes + at, mark.data(), mark.size()) == 0;
  };
  // The mark is looked for in the first markBound bytes, 16 at a step; the
  // rest of the line is only scanned for its end.
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i ends = _mm_set1_epi8(lineEnd);
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  const __m128i first = _mm_set1_epi8(mark[0]);
  for (; i < markBound && i + 16 <= size; i += 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    auto endHits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, ends), _mm_cmpeq_epi8(chunk, ctrlZ))));
    auto markHits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, first)));
    // Only places before the line end and the bound.
    if (endHits != 0) markHits &= (1U << std::countr_zero(endHits)) - 1;
    for (; markHits != 0; markHits &= markHits - 1) {
      std::size_t at = i + static_cast<std::size_t>(std::countr_zero(markHits));
      if (at >= markBound) break;
      if (matchesAt(at)) {
        markAt = at;
        break;
      }
    }
    if (endHits != 0) return {i + static_cast<std::size_t>(std::countr_zero(endHits)), markAt};
    if (markAt != std::string_view::npos) break;
  }
#endif
  for (; i < markBound && markAt == std::string_view::npos && i < size; ++i) {
    if (bytes[i] == lineEnd || bytes[i] == kCtrlZ) return {i, markAt};
    if (bytes[i] == mark[0] && matchesAt(i)) markAt = i;
  }
  return {i + FindLineEndOrCtrlZ(bytes + i, size - i, lineEnd), markAt};
}

// Copies the `size` bytes of a line (at most a BoundedText's 255) in moves of
// 16, 8, 4 and 1 bytes, inline: a library call costs more than the copy of a
// short line, and a memcpy of a length the compiler knows to be small becomes
// a string instruction, slow to start.
[[gnu::always_inline]] inline void CopyLineBytes(char* out, const char* in, std::size_t size) {
  if (size >= 16) {
    for (std::size_t i = 0; i + 16 < size; i += 16) std::memcpy(out + i, in + i, 16);
    std::memcpy(out + size - 16, in + size - 16, 16);  // the last 16, overlapping
  } else if (size >= 8) {
    std::memcpy(out, in, 8);
    std::memcpy(out + size - 8, in + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(out, in, 4);
    std::memcpy(out + size - 4, in + size - 4, 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) out[i] = in[i];
  }
}

}  // namespace bulletix
