/*
 * Defines the process record; constinit rejects any initializer that needs run-time code.
 */
#include "os/process_state.h"

namespace bulletix {

constinit ProcessState processState;

}  // namespace bulletix
