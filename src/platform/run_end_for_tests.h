// The failure report's line as FailIo writes it, for the tests that expect
// it of a failed run.
#pragma once

#include <string>

#include "platform/io_sites.h"

namespace bulletix {

// The report line for an error code and a site, with its CR LF.
std::string IoFailureReport(int errorCode, IoSite site);

}  // namespace bulletix
