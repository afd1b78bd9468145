/*
 * Supplies the local time for log records, and its text and seconds forms.
 */
#include "usagelog/LogTime.h"

#include <cstdio>

#include "platform/core/LocalTimeMath.h"
#include "platform/core/SystemClock.h"
#include "platform/frame/Engine.h"

namespace tobbel {

LocalDateTime LogTime::Now() {
  if (Engine* engine = Engine::CurrentOrNull()) return engine->Time().LocalNow();
  // Built once, at the first call made without an engine.
  static const SystemClock system;
  return system.LocalNow();
}

std::string LogTime::Format(const LocalDateTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::int64_t LogTime::SecondsSinceYearOne(const LocalDateTime& t) {
  // Taking the millisecond part off first leaves whole seconds, so the division has no remainder.
  return (LocalTimeMath::Milliseconds(t) - t.millisecond) / 1000;
}

}  // namespace tobbel
