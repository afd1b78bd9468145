/*
 * Demangles a type's name, drops its namespaces and logs the rest; if demangling fails, the
 * mangled name is used.
 */
#include "app/SubManager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "app/LogUtils.h"

namespace tobbel::detail {

void LogManagerMade(const std::type_info& type) {
  int status = 0;
  // The demangler returns memory from malloc, so free must release it.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  if (const size_t colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  LogUtils::Log(name);
}

}  // namespace tobbel::detail
