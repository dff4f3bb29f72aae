// The text file's ways of making and extending a file that the programs do not
// take (they write through a replacement or append to a locked archive), kept
// for the tests and benchmarks that set up files with them.
#pragma once

#include <string_view>

#include "dos/io_sites.h"

namespace bulletix {

struct Failure;
struct TextFile;

// Creates the file, emptying an existing one.
Failure TryCreate(TextFile& file, std::string_view name);
// TryOpenForAppending of an existing file, then the Ctrl-Z cut.
Failure TryAppend(TextFile& file, std::string_view name);
// TryCreate, ending the run with a failure report at `site`.
void CreateFile(TextFile& file, std::string_view name, IoSite site);

}  // namespace bulletix
