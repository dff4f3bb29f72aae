#include <string>
#include <vector>

#include "news_tool/news_tool.h"
#include "runtime/run_state.h"
#include "runtime/signals.h"

int main(int argc, char** argv) {
  // A stop ends the run as it ends bulletix's, with 255: what it has not
  // committed undone, its temporaries removed.
  bulletix::InstallSignalHandlers();
  bulletix::news_tool::NewsToolMain(bulletix::Utf8ArgumentsOf(argc, argv));
}
