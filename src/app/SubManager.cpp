/*
 * Logs a manager's class name, demangled and without its namespace.
 */
#include "app/SubManager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/device/Log.h"

namespace tobbel::detail {

void LogManagerMade(const std::type_info& type) {
  int status = 0;
  // The demangled buffer comes from malloc, so it is released with std::free; on failure the raw
  // type name is logged.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  if (const size_t colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  Log::Debug(name);
}

}  // namespace tobbel::detail
