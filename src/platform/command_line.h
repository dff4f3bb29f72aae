// The program's arguments, numbered from 1 as DOS numbers them. They are taken
// as the shell split them; an argument quoted with blanks in it stays one.
#pragma once

#include <string>
#include <vector>

namespace bulletix {

void SetCommandLine(int argc, const char* const* argv);
void SetCommandLine(std::vector<std::string> list);
// Arguments 1..n (the program's name is not among them).
const std::vector<std::string>& CommandLineArguments();

}  // namespace bulletix
