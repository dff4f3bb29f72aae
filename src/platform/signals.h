// Ctrl-C and its relatives end the run at once with status 255 and no
// message, as a Ctrl-C does on DOS. A console that has gone away (a closed
// pipe) does not end the run.
#pragma once

namespace bulletix {

void InstallSignalHandlers();

}  // namespace bulletix
