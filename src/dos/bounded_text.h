// A text of at most 255 single-byte characters, stored in place. Every field of
// the program (settings, news lines, file names) is one of these with a bound
// of its own; storing a longer text cuts it, and nothing reports the cut.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace bulletix {

class BoundedText {
 public:
  static constexpr std::size_t kMaxLength = 255;

  BoundedText() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): texts are built from literals everywhere.
  BoundedText(std::string_view text, std::size_t bound = kMaxLength) { assign(text, bound); }
  // A copy takes the characters of the text only: the rest of the place is
  // never read, and copying it would read bytes that were never written.
  BoundedText(const BoundedText& other) : length_(other.length_) {
    std::memcpy(chars_.data(), other.chars_.data(), length_);
  }
  BoundedText& operator=(const BoundedText& other) {
    length_ = other.length_;
    std::memmove(chars_.data(), other.chars_.data(), length_);
    return *this;
  }

  void assign(std::string_view text, std::size_t bound = kMaxLength);
  // Appends as much of `text` as fits below 255 characters.
  void append(std::string_view text);
  void append(char c, std::size_t count = 1);
  // Keeps the first `bound` characters.
  void cut(std::size_t bound);
  void clear() { length_ = 0; }

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  const char* data() const { return chars_.data(); }
  char* data() { return chars_.data(); }
  char operator[](std::size_t i) const { return chars_[i]; }
  std::string_view view() const { return {chars_.data(), length_}; }
  // NOLINTNEXTLINE(google-explicit-constructor)
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }

  // For readers that fill the characters themselves.
  void setSize(std::size_t length) { length_ = static_cast<std::uint8_t>(length); }

  friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.view() == b.view(); }
  friend bool operator==(const BoundedText& a, std::string_view b) { return a.view() == b; }

 private:
  std::uint8_t length_ = 0;
  // Only the first length_ characters are ever read, so the rest is left as it
  // is: a text is made for every line, and clearing 255 bytes each time costs.
  std::array<char, kMaxLength> chars_;
};

}  // namespace bulletix
