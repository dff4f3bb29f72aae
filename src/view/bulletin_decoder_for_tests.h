// DecodeBulletin for a file whose SAUCE record the caller has not read, for
// the tests that decode bytes as they stand.
#pragma once

#include <string_view>

namespace bulletix::view {

enum class ViewFormat;
struct DecodedBulletin;

// Reads the SAUCE record too.
DecodedBulletin DecodeBulletin(ViewFormat format, std::string_view file);

}  // namespace bulletix::view
