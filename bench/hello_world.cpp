// What the typical run of bench/whole_program.sh is measured against: the
// smallest C++ program, built with the same compiler, flags and C++ run-time
// linking as the programs, so that the ratio is what bulletix costs beyond
// starting a C++ program at all.
#include <iostream>

int main() { std::cout << "Hello, world\n"; }
