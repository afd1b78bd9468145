#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <typeinfo>

#include "app/Singletons.h"

namespace tobbel {

namespace detail {
// "tobbel::DataManager" -> "DataManager"; logs the made singleton.
void LogManagerMade(const std::type_info& type);
}  // namespace detail

// A lazily made process-wide singleton with an Init step. Instance() makes the object on first
// use with its parameterless constructor, runs Init, writes the class name to the debug log and
// only then hands it to Singletons, which keeps it for the rest of the run. An Init that asks for
// its own class's Instance() is a programming error and stops the program with a message instead
// of recursing.
//
//   class DataManager : public SubManager<DataManager> { ... void Init() override; };
template <class T>
class SubManager {
 public:
  static T& Instance() {
    if (T* made = Singletons::Find<T>()) return *made;
    if (making_) {
      std::fprintf(stderr, "SubManager: %s asked for itself during Init\n", typeid(T).name());
      std::abort();
    }
    making_ = true;
    T* made = new T();
    made->Init();
    detail::LogManagerMade(typeid(T));
    making_ = false;
    Singletons::Adopt(made);
    return *made;
  }

  SubManager(const SubManager&) = delete;
  SubManager& operator=(const SubManager&) = delete;
  virtual ~SubManager() = default;

 protected:
  SubManager() = default;
  virtual void Init() = 0;

 private:
  static inline bool making_ = false;
};

}  // namespace tobbel
