/*
 * Counts file operations and, at the armed one, fails it, stops the run or crashes it. One plan is
 * armed at a time: each arming call replaces it whole, which also sets the counts back to 0, while
 * the registered hooks stay. TakeInjectedFault does the counting and compares the count with the
 * plan; the endings themselves go through the functions given to SetInjectedEndings, and without
 * them a stop or crash does nothing.
 */
#include "os/fault_injector.h"

#ifdef BULLETIX_TESTING

namespace bulletix {

namespace {
struct FaultPlan {
  long failAt = 0;  // 0: never
  int err = 0;
  bool persistent = false;
  long counted = 0;
  long crashAt = 0;  // 0: never
  long stopAt = 0;   // 0: never
  bool stopAtFirstWait = false;
  int stopSignal = 0;  // 0: Ctrl-C
  long listings = 0;
};
// The test builds' one record of their own: the plan armed now, and the hook
// run after a rename.
struct FaultHooks {
  FaultPlan plan;
  void (*afterRename)(const char*) = nullptr;
  void (*stop)(int) = nullptr;
  void (*crash)() = nullptr;
};
FaultHooks hooks;
constexpr FaultPlan& plan = hooks.plan;

void Stop(int signal) {
  if (hooks.stop != nullptr) hooks.stop(signal);
}
}  // namespace

void ArmFaultInjector(long failAt, int err, bool persistent) { plan = FaultPlan{failAt, err, persistent, 0}; }

void ArmCrashInjector(long crashAt) {
  plan = FaultPlan{};
  plan.crashAt = crashAt;
}

void ArmStopInjector(long stopAt, int signal) {
  plan = FaultPlan{};
  plan.stopAt = stopAt;
  plan.stopSignal = signal;
}

void ArmStopAtFirstWait(int signal) {
  plan = FaultPlan{};
  plan.stopAtFirstWait = true;
  plan.stopSignal = signal;
}

void TakeInjectedStopAtWait() {
  if (!plan.stopAtFirstWait) return;
  // Cleared before the stop is delivered, so that a wait reached while the stop is being handled
  // does not raise it again.
  plan.stopAtFirstWait = false;
  Stop(plan.stopSignal);
}

void DisarmFaultInjector() { plan = FaultPlan{}; }

long CountedFileOperations() { return plan.counted; }

long CountedDirectoryListings() { return plan.listings; }

void CountDirectoryListing() { ++plan.listings; }

int TakeInjectedFault() {
  ++plan.counted;
  if (plan.crashAt != 0 && plan.counted == plan.crashAt && hooks.crash != nullptr) hooks.crash();
  if (plan.stopAt != 0 && plan.counted == plan.stopAt) Stop(plan.stopSignal);
  if (plan.failAt == 0) return 0;
  // With failAt 3, operations 1 and 2 go ahead and the third fails; the fourth fails just when
  // `persistent` is set.
  if (plan.counted == plan.failAt || (plan.persistent && plan.counted > plan.failAt)) return plan.err;
  return 0;
}

void SetAfterRenameHook(void (*hook)(const char*)) { hooks.afterRename = hook; }

void SetInjectedEndings(void (*stop)(int), void (*crash)()) {
  hooks.stop = stop;
  hooks.crash = crash;
}

void RunAfterRenameHook(const char* to) {
  if (hooks.afterRename != nullptr) hooks.afterRename(to);
}

}  // namespace bulletix

#endif
