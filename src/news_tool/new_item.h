// The item that `add` writes, made from what the sysop or a script gave: the
// title, the body read from standard input, the dates. UTF-8 text becomes
// code page 437 as bulletix-lint converts a news file (text in code page 437
// already is taken as it is); long body lines are wrapped at word
// boundaries; and whatever would make the item read otherwise than it was
// given (a Ctrl-Z, a body line holding the separator text, a heading that is
// the separator) refuses it. What the bulletins would show otherwise than
// written (a heading longer than the layout shows) is a warning.
#pragma once

#include <string>
#include <vector>

#include "news/date_key.h"
#include "news/news_items.h"
#include "settings/run_settings.h"

namespace bulletix::news_tool {

// The longest body line a bulletin row shows; longer ones are wrapped.
inline constexpr std::size_t kWrapWidth = 69;

// The expiry written for an item that does not expire: the last day the
// news file's dates can express, which never comes.
inline constexpr std::uint16_t kNeverYear = 2107;

struct ItemRequest {
  std::string title;    // as given, UTF-8 or code page 437
  std::string body;     // standard input's bytes
  std::string expires;  // YYYY-MM-DD or never
  bool shownGiven = false;
  std::string shown;
  bool replace = false;  // the converter's stand-ins for characters code page 437 lacks
  bool noWrap = false;
};

struct MadeItem {
  NewItem item;
  std::vector<std::string> warnings;  // each a sentence without the program's name
  std::string refusal;                // non-empty: the item is refused, and why
};

MadeItem MakeItem(const ItemRequest& request, const RunSettings& settings, DateKey today);

// "2027-01-31" from an expiry date text, or "" when it gives no date that
// ever comes: such an item never expires, and the last day of the dates
// (what add writes for never) is taken for one that does not either.
std::string IsoExpiryDate(std::string_view expiryDate, bool usDate);

}  // namespace bulletix::news_tool
