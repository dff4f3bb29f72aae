#include <string>
#include <vector>

#include "news_tool/news_tool.h"
#include "runtime/run_state.h"
#include "runtime/signals.h"

int main(int argc, char** argv) {
  bulletix::StartProcess();
  bulletix::EndProcessOnStopSignals();
  bulletix::news_tool::NewsToolMain(bulletix::Utf8ArgumentsOf(argc, argv));
}
