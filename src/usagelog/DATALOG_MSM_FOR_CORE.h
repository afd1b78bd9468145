#pragma once

namespace tobbel {

// The kind of a usage-log record.
enum class DATALOG_MSM_FOR_CORE {
  APP_VISIT = 0,  // device and app facts; takes no parameters
  EVENT = 1,      // built from the parameters: event id, module, info
};

}  // namespace tobbel
