// The words of the DOS error codes and of the causes of a failure (the
// failure value itself is failure.h's).
#pragma once

#include <string>

#include "os/failure.h"

namespace bulletix {

// The words of a failure's cause ("no space left on the disk"); for a
// failure with no cause, "error".
std::string CauseText(const Failure& failure);

// The failure report's words: its cause's ("no space left on the disk"),
// else its code's own meaning ("disk write error").
std::string FailureWords(const Failure& failure);

}  // namespace bulletix
