#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <typeinfo>

namespace tobbel {

namespace detail {
// "tobbel::DataManager" -> "DataManager"; logs the made singleton.
void LogManagerMade(const std::type_info& type);
}  // namespace detail

// A lazily made process-wide singleton with an Init step. Instance() makes the object on first
// use with its parameterless constructor, runs Init, writes the class name to the debug log and
// only then stores it. An Init that asks for its own class's Instance() is a programming error
// and stops the program with a message instead of recursing. Instances are never destroyed.
//
//   class DataManager : public SubManager<DataManager> { ... void Init() override; };
template <class T>
class SubManager {
 public:
  static T& Instance() {
    if (instance_ == nullptr) {
      if (making_) {
        std::fprintf(stderr, "SubManager: %s asked for itself during Init\n", typeid(T).name());
        std::abort();
      }
      making_ = true;
      T* made = new T();  // never deleted: lives until the process ends
      made->Init();
      detail::LogManagerMade(typeid(T));
      making_ = false;
      instance_ = made;
    }
    return *instance_;
  }

  // Tests only: forgets the instance so the next Instance() makes a fresh one.
  static void ResetForTests() {
    delete instance_;
    instance_ = nullptr;
  }

  SubManager(const SubManager&) = delete;
  SubManager& operator=(const SubManager&) = delete;
  virtual ~SubManager() = default;

 protected:
  SubManager() = default;
  virtual void Init() = 0;

 private:
  static inline T* instance_ = nullptr;
  static inline bool making_ = false;
};

}  // namespace tobbel
