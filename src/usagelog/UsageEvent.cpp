/*
 * Passes each usage record to the log manager's single instance as an EVENT.
 */
#include "usagelog/UsageEvent.h"

#include "usagelog/DataLogManagerForCore.h"

namespace tobbel {

void UsageEvent::Send(std::vector<LogValue> record) {
  DataLogManagerForCore::Ins().SendMsm(DATALOG_MSM_FOR_CORE::EVENT, std::move(record));
}

}  // namespace tobbel
