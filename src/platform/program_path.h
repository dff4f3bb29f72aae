// The running program's own full path, as the system reports it.
#pragma once

#include <string>

namespace bulletix {

// /proc/self/exe; empty when the system does not tell.
std::string ProgramPath();

}  // namespace bulletix
