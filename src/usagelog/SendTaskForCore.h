#pragma once

#include <vector>

#include "platform/core/ClockSource.h"
#include "usagelog/DATALOG_MSM_FOR_CORE.h"
#include "usagelog/LogValue.h"

namespace tobbel {

// One record waiting for the usage log to be unlocked.
struct SendTaskForCore {
  DATALOG_MSM_FOR_CORE msm = DATALOG_MSM_FOR_CORE::EVENT;
  std::vector<LogValue> para;
  LocalDateTime time;  // when it was logged; the record keeps this time when sent later
};

}  // namespace tobbel
