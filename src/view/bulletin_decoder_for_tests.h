// DecodeBulletin for a file whose SAUCE record the caller has not read, for
// the tests that decode bytes as they stand.
#pragma once

#include <string_view>

#include "view/bulletin_decoder.h"

namespace bulletix::view {

// Reads the SAUCE record too.
DecodedBulletin DecodeBulletin(ViewFormat format, std::string_view file);

}  // namespace bulletix::view
