/*
 * Derives stable identifiers from names: the namespace bytes and the name are hashed with SHA-1,
 * and the start of the digest, with its version and variant bits set, becomes the UUID.
 */
#include "news_tool/name_uuid.h"

#include <cstddef>

namespace bulletix::news_tool {

namespace {

// `bits` must lie between 1 and 31, as a shift by 32 is undefined; the calls here pass 1, 5 and
// 30.
std::uint32_t RotateLeft(std::uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

void CompressBlock(std::array<std::uint32_t, 5>& state, const std::uint8_t* block) {
  std::uint32_t w[80];
  // Builds each word from its bytes, highest first, so the result does not depend on the machine's
  // byte order.
  for (int i = 0; i < 16; ++i)
    w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
           std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
  for (int i = 16; i < 80; ++i) w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int i = 0; i < 80; ++i) {
    std::uint32_t f = 0;
    std::uint32_t k = 0;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    std::uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = RotateLeft(b, 30);
    b = a;
    a = next;
  }
  // Adding to the old state, not replacing it, chains each block to those before it.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

}  // namespace

Sha1Digest Sha1(std::string_view bytes) {
  std::array<std::uint32_t, 5> state = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::size_t whole = bytes.size() - bytes.size() % 64;
  for (std::size_t at = 0; at < whole; at += 64)
    CompressBlock(state, reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
  // The last bytes, a 1 bit, zeros and the length in bits fill one or two
  // blocks more.
  std::uint8_t tail[128] = {};
  std::size_t rest = bytes.size() - whole;
  for (std::size_t i = 0; i < rest; ++i) tail[i] = static_cast<std::uint8_t>(bytes[whole + i]);
  tail[rest] = 0x80;
  // The 1 bit's byte and the eight length bytes must fit behind the rest: 55 bytes fill one block
  // exactly (55 + 1 + 8 = 64), while 56 need a second.
  std::size_t tailLength = rest < 56 ? 64 : 128;
  std::uint64_t bits = std::uint64_t{bytes.size()} * 8;
  for (std::size_t i = 0; i < 8; ++i) tail[tailLength - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  for (std::size_t at = 0; at < tailLength; at += 64) CompressBlock(state, tail + at);
  Sha1Digest digest;
  // Four digest bytes come from each state word, highest first: byte 5 is state[1] shifted right
  // by 16.
  for (std::size_t i = 0; i < 20; ++i) digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

Uuid NameBasedUuid(const Uuid& space, std::string_view name) {
  std::string input(space.begin(), space.end());
  input.append(name);
  Sha1Digest digest = Sha1(input);
  Uuid uuid;
  // The UUID keeps the first 16 of the digest's 20 bytes.
  for (std::size_t i = 0; i < uuid.size(); ++i) uuid[i] = digest[i];
  uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0F) | 0x50);  // version 5
  uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  return uuid;
}

std::string UuidUrn(const Uuid& uuid) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string urn = "urn:uuid:";
  for (std::size_t i = 0; i < uuid.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give the groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) urn.push_back('-');
    urn.push_back(kHex[uuid[i] >> 4]);
    urn.push_back(kHex[uuid[i] & 0x0F]);
  }
  return urn;
}

}  // namespace bulletix::news_tool
