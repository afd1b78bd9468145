#include "app/Singletons.h"

#include <vector>

namespace tobbel {
namespace {

std::vector<void (*)()>& Made() {
  static std::vector<void (*)()> made;
  return made;
}

}  // namespace

void Singletons::Track(void (*forget)()) {
  Made().push_back(forget);
}

void Singletons::ResetForTests() {
  // Newest first: a later instance may refer to an earlier one while it goes.
  std::vector<void (*)()> made;
  made.swap(Made());
  for (auto it = made.rbegin(); it != made.rend(); ++it)
    (*it)();
}

}  // namespace tobbel
