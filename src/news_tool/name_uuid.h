// Name-based identifiers (UUID version 5, RFC 4122): the same name in the
// same namespace gives the same identifier on every machine and in every run,
// and different names practically never share one. The feed names its
// entries so, for a feed reader to know an item again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bulletix::news_tool {

using Sha1Digest = std::array<std::uint8_t, 20>;
using Uuid = std::array<std::uint8_t, 16>;

// The SHA-1 digest of the bytes (FIPS 180-4).
Sha1Digest Sha1(std::string_view bytes);

// The version 5 identifier of `name` in `space`.
Uuid NameBasedUuid(const Uuid& space, std::string_view name);

// "urn:uuid:6ba7b810-9dad-11d1-80b4-00c04fd430c8", lower case.
std::string UuidUrn(const Uuid& uuid);

}  // namespace bulletix::news_tool
