/*
 * Each change works out how many characters fit, writes them, and stores the length last; no sum
 * passes 255, so the casts to one byte lose nothing.
 */
#include "dos/bounded_text.h"

#include <algorithm>
#include <cstring>

namespace bulletix {

void BoundedText::assign(std::string_view text, std::size_t bound) {
  std::size_t n = std::min({text.size(), bound, kMaxLength});
  // The text may be a view into this same object, so the copy must allow overlap.
  if (n != 0) std::memmove(chars_.data(), text.data(), n);
  length_ = static_cast<std::uint8_t>(n);
}

void BoundedText::append(std::string_view text) {
  std::size_t n = std::min(text.size(), kMaxLength - length_);
  if (n != 0) std::memmove(chars_.data() + length_, text.data(), n);
  length_ = static_cast<std::uint8_t>(length_ + n);
}

void BoundedText::append(char c, std::size_t count) {
  std::size_t n = std::min(count, kMaxLength - length_);
  std::memset(chars_.data() + length_, static_cast<unsigned char>(c), n);
  length_ = static_cast<std::uint8_t>(length_ + n);
}

void BoundedText::cut(std::size_t bound) {
  if (bound < length_) length_ = static_cast<std::uint8_t>(bound);
}

}  // namespace bulletix
