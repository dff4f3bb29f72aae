// The bulletin formats, always in this order. RIP has a slot of its own but is
// never enabled, so no .RIP bulletin is ever made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/bounded_text.h"
#include "platform/io_sites.h"

namespace bulletix {

enum class BulletinFormat : std::uint8_t { ANS, ASC, ASL, AVT, RIP };

inline constexpr std::size_t kFormatCount = 5;
inline constexpr std::array<BulletinFormat, kFormatCount> kAllFormats = {
    BulletinFormat::ANS, BulletinFormat::ASC, BulletinFormat::ASL, BulletinFormat::AVT, BulletinFormat::RIP};

inline constexpr std::size_t kPathSettingLength = 79;

// A format's settings: the bulletin's name without its extension, and whether
// the control file enabled it.
struct FormatSlot {
  BoundedText path;
  bool enabled = false;
};

inline std::size_t FormatIndex(BulletinFormat format) { return static_cast<std::size_t>(format); }

// ".ANS", ".ASC", ".ASL", ".AVT", ".RIP": added when the bulletin is created.
std::string_view FormatExtension(BulletinFormat format);

// The closing of each format's bulletin at the end of its pass.
IoSite BulletinCloseSite(BulletinFormat format);
// The operation of putting the finished bulletin of a format in its place.
IoSite BulletinPlaceSite(BulletinFormat format);

}  // namespace bulletix
