/*
 * Looks up template settings by key and logs each failed check through Missing, then returns an
 * empty result instead of throwing. Resolve serves both the required and the optional child
 * lookups, while Text and Number read plain values.
 */
#include "app/ScreenSettings.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

#include "platform/device/Log.h"

namespace tobbel {

Node* ScreenSettings::Resolve(std::string_view key, bool required) const {
  const auto it = settings_.find(key);
  if (it == settings_.end()) {
    // Only absence depends on `required`; the checks further down log for optional settings too.
    if (required) Missing(key, "is not set");
    return nullptr;
  }
  if (!it->is_string()) {
    Missing(key, "is not a child path");
    return nullptr;
  }
  const std::string& path = it->get_ref<const std::string&>();
  if (path.empty()) {
    Missing(key, "is empty");
    return nullptr;
  }
  Node* found = node_.Find(path);
  if (found == nullptr) Missing(key, "names no child \"" + path + "\"");
  return found;
}

std::string ScreenSettings::Text(std::string_view key) const {
  const auto it = settings_.find(key);
  if (it == settings_.end()) {
    Missing(key, "is not set");
    return {};
  }
  if (!it->is_string()) {
    Missing(key, "is not a text");
    return {};
  }
  // Logged, yet still returned: the caller gets the empty string either way.
  if (it->get_ref<const std::string&>().empty()) Missing(key, "is empty");
  return it->get<std::string>();
}

std::optional<float> ScreenSettings::Number(std::string_view key) const {
  const auto it = settings_.find(key);
  if (it == settings_.end()) {
    Missing(key, "is not set");
    return std::nullopt;
  }
  if (!it->is_number()) {
    Missing(key, "is not a number");
    return std::nullopt;
  }
  return it->get<float>();
}

void ScreenSettings::Missing(std::string_view key, std::string_view why) const {
  Log::Error(std::string(owner_) + " at " + node_.Path() + ": setting \"" + std::string(key) +
             "\" " + std::string(why));
}

std::string ScreenSettings::ComponentName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
  // raw type name is used.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // For "tobbel::Node" the last "::" is at 6, so the name starts at 8: "Node".
  const std::size_t scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

}  // namespace tobbel
