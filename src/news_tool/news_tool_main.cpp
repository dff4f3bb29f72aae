#include <string>
#include <vector>

#include "news_tool/news_tool.h"
#include "runtime/signals.h"

int main(int argc, char** argv) {
  bulletix::StartProcess();
  bulletix::EndProcessOnStopSignals();
  bulletix::news_tool::NewsToolMain(std::vector<std::string>(argv + 1, argv + argc));
}
