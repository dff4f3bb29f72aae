/*
 * Reads a record of known size in one open, read and close, reporting a failure under the site of
 * the step that met it.
 */
#include "host/host_records.h"

#include "platform/dos_error.h"
#include "platform/record_file.h"
#include "platform/run_end.h"
#include "platform/wait.h"

namespace bulletix {

void ReadHostRecord(std::string_view name, std::span<std::uint8_t> record, const HostRecordSites& sites) {
  RecordFile file;
  for (int retries = 0;; ++retries) {
    int error = TryOpenRecordFile(file, name);
    if (error == kDosOk) break;
    // Tested before the wait, so the 21st denial fails at once after 20 waits.
    if (error != kAccessDenied || retries == kDeniedRetryLimit) FailIo(error, sites.open, name);
    WaitMilliseconds(kDeniedRetryWaitMilliseconds);
  }
  int error = TryReadRecord(file, record.data(), record.size());
  if (error != kDosOk) FailIo(error, sites.read, name);
  error = TryCloseRecordFile(file);
  if (error != kDosOk) FailIo(error, sites.close, name);
}

}  // namespace bulletix
